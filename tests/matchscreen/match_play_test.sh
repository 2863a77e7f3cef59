#!/usr/bin/env bash
# Plays a one-player match in the real game from outside with xdotool: "Play"
# in the start-up dialog, past the driver page, "One player" and the set-up
# screen's play button, then the left Board is steered with held and turned
# keys until the computer has won a round; Escape ends the match and Quit the
# program. Screenshots of the match are kept in the folder given second.
set -euo pipefail
fail() { echo "match play: $*"; exit 1; }
. "$(dirname "$0")/../game_driver.sh" "$1" "${2:-$(dirname "$1")/match_play_shots}"
shot() { import -window "$game" "$shots/$1.png" 2>/dev/null || echo "no screenshot $1"; }

start_game
# Past the driver page (software OpenGL under Xvfb) to the menu.
reach_menu
shot 1-menu
# One player, then the set-up screen's play button (both act on the press).
press_away 320 170 menu_shown
wait_for setup_shown
shot 2-setup
press_away 320 450 setup_shown
# Fades and the loading label, then the match's score label in place at
# (19, 445) (scenery 0 draws from the first panel picture).
wait_until 120 sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445 || fail "the match did not show"
shot 3-match-start

# CPU use of the running match at the paced frame rate: 10 seconds of the
# process's user and system time, with the computer playing and no keys
# (on a busy machine the window may still hold the end of the countdown).
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
hz=$(getconf CLK_TCK)
echo "match play: CPU use $(( (t1 - t0) * 100 / (hz * 10) ))% of one core over 10 s"
shot 5-ten-seconds

# The computer's first win star, at (270, 394) beside its face.
star() { convert "$1" -crop 30x28+268+392 +repage "$2"; }
star "$shots/5-ten-seconds.png" "$work/star-before.png"
xdotool windowfocus "$game" 2>/dev/null || true
# Slide left, turn and drop: the pairs pile up against the left wall, the
# well tops out fast and the computer wins a round.
# Each key is held and let go over new frames, so a slow frame misses none.
keys=(Left Down Down space Down Down Control_R Down)
won=0
i=0
end=$(( SECONDS + 240 ))
while [ $SECONDS -lt $end ]; do
  i=$(( i + 1 ))
  k=${keys[$((i % ${#keys[@]}))]}
  xdotool keydown "$k"; frames 2; xdotool keyup "$k"; frames 1
  if (( i % 6 == 0 )); then
    kill -0 $pid 2>/dev/null || fail "game ended during the match"
    shot now
    star "$shots/now.png" "$work/star-now.png"
    diff=$(compare -metric AE -fuzz 25% "$work/star-before.png" "$work/star-now.png" null: 2>&1 || true)
    if [ "${diff%%.*}" -gt 150 ] 2>/dev/null; then won=1; break; fi
  fi
done
rm -f "$shots/now.png"
[ $won = 1 ] || fail "the computer did not win a round"
shot 6-computer-won-a-round
frames 30
shot 7-next-round

# Escape ends the match: fade out, the menu comes back; Quit ends the game.
# The round's closing animation and the next countdown do not read Escape,
# so it is held until the menu is back.
xdotool keydown Escape
wait_for menu_shown 180
xdotool keyup Escape
shot 8-menu-again
# Quit ends the menu on the press.
xdotool mousemove --window "$game" 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1
echo "match play: ok (screenshots in $shots)"
