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
sleep 1.5
# The driver page's continue button (software OpenGL under Xvfb).
click 400 420
sleep 1.5
shot 1-menu
# One player, then the set-up screen's play button.
click 320 170
sleep 1.5
shot 2-setup
click 320 450
# Fades, loading label, countdown: about 7 seconds.
sleep 5
shot 3-countdown
sleep 4
shot 4-playing

# CPU use of the running match at the paced frame rate: 10 seconds of the
# process's user and system time, with the computer playing and no keys.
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
keys=(Left Down Down space Down Down Control_R Down)
won=0
for i in $(seq 300); do
  k=${keys[$((i % ${#keys[@]}))]}
  xdotool keydown "$k"; sleep 0.12; xdotool keyup "$k"; sleep 0.05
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
sleep 3
shot 7-next-round

# Escape ends the match: fade out, the menu comes back; Quit ends the game.
# The round's closing animation and the next countdown (about 5 s together)
# do not read Escape, so it is held until the first match frame after them.
xdotool keydown Escape; sleep 6; xdotool keyup Escape
sleep 2
shot 8-menu-again
click 302 290
expect_clean_exit
echo "match play: ok (screenshots in $shots)"
