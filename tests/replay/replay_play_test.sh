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
# Mean brightness of the game window, 0..100.
brightness() { import -window "$game" "$work/b.png" 2>/dev/null; convert "$work/b.png" -colorspace Gray -format '%[fx:round(100*mean)]' info:; }
# Waits until the match's panel is up: the match screens are brighter than
# the fade between them (bounded, 20 s).
wait_bright() { for _ in $(seq 100); do [ "$(brightness)" -ge "$1" ] && return 0; sleep 0.2; done; return 1; }

start_game
sleep 1.5
click 400 420   # the driver page (software OpenGL under Xvfb)
sleep 1.5
click 320 170   # one player
sleep 1.5
click 320 450   # the set-up screen's play button
sleep 10        # fades, loading label and the countdown
xdotool windowfocus "$game" 2>/dev/null || true
for k in Left Down space Right Down Control_R Left Down; do
  xdotool keydown "$k"; sleep 0.3; xdotool keyup "$k"; sleep 0.1
done
xdotool key p; sleep 1; shot 1-paused; xdotool key p
sleep 1
shot 2-played
xdotool keydown Escape; sleep 1; xdotool keyup Escape
sleep 3
shot 3-menu

replays=("$work"/replays/*.vsr)
[ -f "${replays[0]}" ] || fail "no replay file in $work/replays"
[ ${#replays[@]} = 1 ] || fail "${#replays[@]} replay files for one match"
out=$("$sim" replay "${replays[0]}") || fail "vessa-sim replay: $out"
echo "replay play: headless $(echo "$out" | head -n1)"
frames=$(echo "$out" | sed -n 's/.*frames \([0-9]*\),.*/\1/p' | head -n1)
[ "${frames:-0}" -gt 200 ] || fail "only ${frames:-0} frames recorded"

# R in the menu: the last match again, then Escape back to the menu.
xdotool key r
sleep 9
shot 4-watching
wait_bright 10 || fail "the replay did not show the match"
xdotool keydown Escape; sleep 1; xdotool keyup Escape
sleep 3
shot 5-menu-again
click 302 290
expect_clean_exit

# The same file from the command line, to its end (Escape at its last frame).
"$work/vessa" --replay "${replays[0]}" & pid=$!
game=$(find_game)
[ -n "$game" ] || fail "the replay window did not open"
sleep 8
shot 6-command-line
expect_clean_exit_within() { for _ in $(seq "$1"); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done; expect_clean_exit; }
expect_clean_exit_within 300
echo "replay play: ok (screenshots in $shots)"
