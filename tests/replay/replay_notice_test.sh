#!/usr/bin/env bash
# A match that cannot be recorded (a file stands where the replays folder
# belongs) ends on a notice in the game window that names the reason, and
# the terminal gets the system's words for it; the next match that fails for
# the same reason goes straight back to the menu. Arguments: vessa, the
# screenshot folder.
set -euo pipefail
fail() { echo "replay notice: $*"; exit 1; }
. "$(dirname "$0")/../game_driver.sh" "$1" "${2:-$(dirname "$1")/replay_notice_shots}"
shot() { import -window "$game" "$shots/$1.png" 2>/dev/null || echo "no screenshot $1"; }
launch_game() { exec "$work/vessa" 2>"$work/stderr.txt"; }

match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }
# The notice's panel with its headline at (80, 130), and the line of reason
# $1 at (80, 214): a line of text covers little of its sprite, so a few
# changed pixels tell one line from another.
notice_shown() { sprite_shown "$game" gfx/notice.tga 0 0 480 64 80 130; }
reason_shown() { sprite_shown "$game" gfx/notice.tga 0 $(( 200 + 40 * $1 )) 480 $(( 240 + 40 * $1 )) 80 214 200; }

# A match from the menu, left with Escape after a few frames. Escape is
# held until the match has gone: it is read between frames.
play_and_leave() {
  press_away 320 170 menu_shown
  wait_for setup_shown
  press_away 320 450 setup_shown
  wait_until 120 match_shown || fail "the match did not show"
  frames 20
  xdotool keydown Escape
  wait_until 120 eval '! match_shown' || fail "Escape did not end the match"
  xdotool keyup Escape
}

echo "in the way" > "$work/replays"
start_game
reach_menu
play_and_leave
wait_for notice_shown 60
shot 1-notice
# Not a directory: the folder cannot be made (the fifth line).
reason_shown 4 || fail "the notice names another reason"
grep -q "replays: Not a directory" "$work/stderr.txt" || fail "no reason on the terminal: $(cat "$work/stderr.txt")"
# Any key goes on; the notice lets go only once the key is up again.
xdotool keydown Return
wait_until 60 eval '! notice_shown' || fail "Return did not close the notice"
xdotool keyup Return
wait_for menu_shown 60
shot 2-menu

play_and_leave
wait_for menu_shown 60
notice_shown && fail "the same reason was told twice"
[ "$(grep -c "not recorded" "$work/stderr.txt")" = 2 ] || fail "the second failure is not on the terminal"
[ -f "$work/replays" ] || fail "the file in the folder's place was touched"
# Quit ends the menu on the press.
xdotool mousemove --window "$game" 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1
echo "replay notice: ok (screenshots in $shots)"
