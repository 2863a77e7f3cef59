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
# The game reads the keys once a frame: hold a key for a few frames.
tap() { xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"; }
# Pixels of the window that differ from screenshot $1 (the menu moves a
# little by itself; a match screen differs almost everywhere).
differs_from() {
  import -window "$game" "$work/now.png" 2>/dev/null
  compare -metric AE -fuzz 15% "$1" "$work/now.png" null: 2>&1 || true
}
# Waits until the window no longer shows the menu (bounded, 20 s).
wait_leaves_menu() {
  local d
  for _ in $(seq 100); do
    d=$(differs_from "$shots/3-menu.png")
    [ "${d%%.*}" -gt 100000 ] 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}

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
tap p; sleep 1; shot 1-paused; tap p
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
tap r
wait_leaves_menu || fail "R in the menu did not start the replay"
sleep 8
shot 4-watching
d=$(differs_from "$shots/3-menu.png")
[ "${d%%.*}" -gt 100000 ] 2>/dev/null || fail "the replay did not show the match"
xdotool keydown Escape; sleep 1; xdotool keyup Escape
sleep 3
shot 5-menu-again
click 302 290
expect_clean_exit

# The same file from the command line, to its end (Escape at its last frame).
"$work/vessa" --replay "${replays[0]}" & pid=$!
game=
for _ in 1 2 3; do
  [ -n "$game" ] || game=$(find_game)
done
if [ -z "$game" ]; then
  kill -0 $pid 2>/dev/null && fail "the replay window did not open (the game is running)"
  wait $pid || fail "vessa --replay ended with code $?"
  fail "vessa --replay ended without a window"
fi
sleep 8
shot 6-command-line
expect_clean_exit_within() { for _ in $(seq "$1"); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done; expect_clean_exit; }
expect_clean_exit_within 300
echo "replay play: ok (screenshots in $shots)"
