#!/usr/bin/env bash
# Plays the real game with a pad alone (an SDL virtual pad of the standard
# layout, in a copy of the game that presses it as told): the dialog left out
# as chosen before, the driver page, the options and the controls screen (a
# pad button rebound and kept in controls.txt), back, a one-player match lost
# on purpose, "no" to the question after it, and Quit. No key or mouse event
# is sent. Screenshots of each screen go to the folder given as second
# argument.
set -euo pipefail
fail() { echo "pad flow: $*"; exit 1; }
. "$(dirname "$0")/../game_driver.sh" "$1" "${2:-$(dirname "$1")/pad_flow_shots}"
. "$(dirname "$0")/flow_checks.sh"

# Gamepads on, and no dialog: a pad cannot work it.
printf '\001' > "$work/data/gamepad.stt"
printf '\001' > "$work/data/startup.stt"
mkfifo "$work/pad"
export VESSA_PAD_COMMANDS="$work/pad"
launch & pid=$!
exec 3>"$work/pad"
game=$(find_game)
[ -n "$game" ] || fail "game window did not open"

# A button held until the game has drawn a few frames with it, then let go.
tap() {
  echo "down $1" >&3
  frames 2
  echo "up $1" >&3
  frames 2
}
tap_away() {  # BUTTON WHAT: held until WHAT no longer holds
  echo "down $1" >&3
  wait_until 60 eval "! $2" || fail "$1 was not taken"
  echo "up $1" >&3
}

wait_shown first_screen
if picture_shown "$game" page1.jpg; then
  shot 1-driver-page
  tap_away a 'picture_shown "$game" page1.jpg'
fi
wait_shown menu_shown
shot 2-main-menu
tap dpdown
tap dpdown
tap_away a menu_shown
wait_shown options_shown
shot 3-options
tap dpdown
tap dpdown
tap dpdown
tap_away a options_shown
wait_shown controls_shown
shot 4-controls
# The one player's pad button for slide left: two steps right, south, and
# the new button.
tap dpright
tap dpright
tap a
tap x
shot 5-controls-rebound
tap_away b controls_shown
wait_shown options_shown
tap_away b options_shown
wait_shown menu_shown
grep -qx 'one-player.pad.slide-left = x' "$work/controls.txt" || fail "controls.txt: $(cat "$work/controls.txt" 2>&1)"

tap dpup
tap dpup
tap_away a menu_shown
wait_shown setup_shown
shot 6-game-setup
tap_away a setup_shown
frames 5
shot 7-match
echo "down dpdown" >&3
wait_shown question_shown 300
echo "up dpdown" >&3
frames 2
shot 8-question
tap_away b question_shown
wait_shown menu_shown 120
tap b
shot 9-quit-focused
echo "down a" >&3
expect_clean_exit
echo "pad flow: ok (screenshots in $shots)"
