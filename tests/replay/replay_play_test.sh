#!/usr/bin/env bash
# A match played in the real game is recorded, watched again from the main
# menu (R) and with `vessa --replay FILE`, and the same file replays headless
# with vessa-sim to its end: same frames, same rounds, every seed and event
# used. Arguments: vessa, vessa-sim, the screenshot folder.
set -euo pipefail
fail() { echo "replay play: $*"; exit 1; }
sim=$2
. "$(dirname "$0")/../game_driver.sh" "$1" "${3:-$(dirname "$1")/replay_play_shots}"
shot() { import -window "$game" "$shots/$1.png" 2>/dev/null || echo "no screenshot $1"; }

# The match's score label in place at (19, 445) (scenery 0 draws from the
# first panel picture).
match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }

start_game
reach_menu
press_away 320 170 menu_shown
wait_for setup_shown
press_away 320 450 setup_shown
wait_until 120 match_shown || fail "the match did not show"
xdotool windowfocus "$game" 2>/dev/null || true
# Each key is held and let go over new frames, so a slow frame misses none.
for k in Left Down space Right Down Control_R Left Down; do
  xdotool keydown "$k"; frames 2; xdotool keyup "$k"; frames 1
done
frames 200   # a match of some length: at least 200 more frames
shot 1-played
# Escape ends the match; it is read between frames, so it is held until the
# menu is back.
xdotool keydown Escape
wait_for menu_shown 180
xdotool keyup Escape
shot 2-menu

replays=("$work"/replays/*.vsr)
[ -f "${replays[0]}" ] || fail "no replay file in $work/replays"
[ ${#replays[@]} = 1 ] || fail "${#replays[@]} replay files for one match"
out=$("$sim" replay "${replays[0]}") || fail "vessa-sim replay: $out"
echo "replay play: headless $(echo "$out" | head -n1)"
frames=$(echo "$out" | sed -n 's/.*frames \([0-9]*\),.*/\1/p' | head -n1)
[ "${frames:-0}" -gt 200 ] || fail "only ${frames:-0} frames recorded"

# R in the menu: the last match again, then Escape back to the menu. The
# menu takes R when it is let go and stops drawing meanwhile: R is held
# until the bouncing title stands still.
standing_still() {
  import -window "$game" "rgb:$work/before.rgb" 2>/dev/null || return 1
  sleep 0.2
  ! window_changed
}
xdotool keydown r
wait_until 60 standing_still || fail "R was not taken"
xdotool keyup r
wait_until 60 eval '! menu_shown' || fail "R in the menu did not start the replay"
wait_until 120 match_shown || fail "the replay did not show the match"
shot 3-watching
xdotool keydown Escape
wait_for menu_shown 180
xdotool keyup Escape
shot 4-menu-again
# Quit ends the menu on the press.
xdotool mousemove --window "$game" 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1

# The same file from the command line, to its end: it ends by itself at the
# recorded Escape.
"$work/vessa" --replay "${replays[0]}" & pid=$!
game=$(find_game)
[ -n "$game" ] || fail "vessa --replay opened no window"
wait_until 120 match_shown || fail "vessa --replay did not show the match"
shot 5-command-line
for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
expect_clean_exit
echo "replay play: ok (screenshots in $shots)"
