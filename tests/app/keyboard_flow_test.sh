#!/usr/bin/env bash
# Plays the real game with the keyboard alone, as a player without a mouse
# would: Return in the start-up dialog, on past the driver page, the options
# and the controls screen (a key rebound and kept in controls.txt), back, a
# one-player match lost on purpose, "no" to the question after it, and Quit.
# No mouse event is sent. Each step waits for what the game shows; a
# screenshot of each screen, with its focus, goes to the folder given as
# second argument.
set -euo pipefail
fail() { echo "keyboard flow: $*"; exit 1; }
. "$(dirname "$0")/../game_driver.sh" "$1" "${2:-$(dirname "$1")/keyboard_flow_shots}"
. "$(dirname "$0")/flow_checks.sh"

# A key held until the game has drawn a few frames with it, then let go.
tap() {
  xdotool keydown "$1"
  frames 2
  xdotool keyup "$1"
  frames 2
}
# A key that leaves its screen: held until WHAT no longer holds.
tap_away() {  # KEY WHAT
  xdotool keydown "$1"
  wait_until 60 eval "! $2" || fail "$1 was not taken"
  xdotool keyup "$1"
}

launch & pid=$!
dialog=$(find_dialog)
[ -n "$dialog" ] || fail "dialog did not open"
xdotool windowfocus --sync "$dialog"
xdotool key Return
game=$(find_game)
[ -n "$game" ] || fail "game window did not open"
xdotool windowfocus --sync "$game" 2>/dev/null || true

wait_shown first_screen
if picture_shown "$game" page1.jpg; then
  shot 1-driver-page
  tap_away Return 'picture_shown "$game" page1.jpg'
fi
wait_shown menu_shown
shot 2-main-menu

# Options: two steps down, then Return.
tap Down
tap Down
tap_away Return menu_shown
wait_shown options_shown
shot 3-options
# The controls button: three steps down from the music.
tap Down
tap Down
tap Down
tap_away Return options_shown
wait_shown controls_shown
shot 4-controls
# The one player's slide left, focused first: Return, then the new key.
tap Return
shot 5-controls-waiting
tap q
shot 6-controls-rebound
tap_away Escape controls_shown
wait_shown options_shown
tap_away Escape options_shown
wait_shown menu_shown
grep -qx 'one-player.slide-left = Q' "$work/controls.txt" || fail "controls.txt: $(cat "$work/controls.txt" 2>&1)"

# Back up to the one-player game, its set-up, and Return on Play.
tap Up
tap Up
tap_away Return menu_shown
wait_shown setup_shown
shot 7-game-setup
tap_away Return setup_shown
# Dropping every pair fast loses the match soon.
frames 5
shot 8-match
xdotool keydown Down
wait_shown question_shown 300
xdotool keyup Down
frames 2
shot 9-question
tap_away n question_shown
wait_shown menu_shown 120
shot 10-main-menu-again
# Escape takes the focus to Quit; Return quits.
tap Escape
shot 11-quit-focused
xdotool keydown Return
expect_clean_exit
xdotool keyup Return
echo "keyboard flow: ok (screenshots in $shots)"
