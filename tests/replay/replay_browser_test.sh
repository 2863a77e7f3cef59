#!/usr/bin/env bash
# The replays screen in the real game: opened from the main menu's replay
# line, a recording kept with K, a delete refused and then confirmed with
# the keys, a recording watched and left with Escape back to the screen,
# and Escape back to the menu. Arguments: vessa, vessa-sim, the screenshot
# folder.
set -euo pipefail
fail() { echo "replay browser: $*"; exit 1; }
sim=$2
. "$(dirname "$0")/../game_driver.sh" "$1" "${3:-$(dirname "$1")/replay_browser_shots}"
shot() { import -window "$game" "$shots/$1.png" 2>/dev/null || echo "no screenshot $1"; }
mkdir -p "$work/replays"
for n in 1 2 3; do
  "$sim" match --rule-set $(( n % 3 )) --seed $n --record "$work/m.vsr" >/dev/null || fail "vessa-sim match"
  mv "$work/m.vsr" "$work/replays/2026-12-0${n}_10-00-00.vsr"
  touch -d "2026-12-0$n 10:00" "$work/replays/2026-12-0${n}_10-00-00.vsr"
done
count() { ls "$work/replays" | wc -l; }
# The screen's title tab in place, and the delete question over the list.
browser_shown() { sprite_shown "$game" gfx/controls.tga 2 346 226 374 208 112; }
question_shown() { sprite_shown "$game" gfx/controls.tga 538 418 898 446 140 200 2000; }
match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }
# A key held over new frames, so a slow frame misses none.
tap() { xdotool keydown "$1"; frames 2; xdotool keyup "$1"; frames 2; }
start_game
reach_menu
press_away 60 474 menu_shown
wait_for browser_shown
shot 1-browser
# The newest first: the second row is the recording of 2 December.
tap Down
tap k
[ -f "$work/replays/2026-12-02_10-00-00.kept.vsr" ] || fail "K did not keep the recording: $(ls "$work/replays")"
tap BackSpace
wait_for question_shown
shot 2-question
tap Return
wait_for '! question_shown'
[ "$(count)" = 3 ] || fail "No deleted a recording"
tap Down
tap BackSpace
wait_for question_shown
tap Left
tap Return
wait_for '! question_shown'
[ "$(count)" = 2 ] || fail "Yes did not delete the recording"
[ -f "$work/replays/2026-12-01_10-00-00.vsr" ] && fail "the wrong recording went"
[ -f "$work/replays/2026-12-02_10-00-00.kept.vsr" ] || fail "the kept recording went"
shot 3-deleted
# Watching the newest, then back to the screen and the menu.
tap Up
tap Up
tap Return
wait_until 120 match_shown || fail "the recording did not show"
shot 4-watching
xdotool keydown Escape
wait_for browser_shown 180
xdotool keyup Escape
frames 2
tap Escape
wait_for menu_shown
shot 5-menu
# Quit ends the menu on the press.
point 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1
echo "replay browser: ok (screenshots in $shots)"
