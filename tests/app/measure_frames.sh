#!/usr/bin/env bash
# What one frame costs the game and the X server, in processor time per
# frame, which other work on the machine hardly moves (a share of the wall
# clock does): build/frame_cost on an Xvfb of its own with Mesa's software
# renderer, for the idle main menu, running match frames of each game type
# and the countdown. With --instructions, each scene also runs under
# valgrind's callgrind and the instructions the game executed per frame are
# printed: the same count on a busy machine as on a quiet one (slow: about
# a minute a scene). With --draws, each scene's figures are followed by the
# draws its frames redrew most, with the pixels each filled per frame.
#   tests/app/measure_frames.sh build/frame_cost [--instructions | --draws] [frames] [scene...]
# Scenes: menu match0 match1 match2 countdown0 countdown2 empty (default: all).
set -euo pipefail
exe=$1
shift
instructions=0
draws=()
if [ "${1:-}" = --instructions ]; then instructions=1; shift; fi
if [ "${1:-}" = --draws ]; then draws=(--draws); shift; fi
frames=${1:-700}
[ $# -gt 0 ] && shift
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(empty menu match0 match1 match2 countdown0 countdown2)

work=$(mktemp -d)
xpid=
trap 'kill $xpid 2>/dev/null || true; rm -rf "$work"' EXIT
# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "measure frames: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy VESSA_X_PID=$xpid

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$exe" "${draws[@]}" "$frames" "${scenes[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "game ms: the game's main thread (drawing, presenting, events, pacing); others: its other threads"
echo "(the sound's mixing, silent here); X ms: the X server's time for the same frames."
[ "$instructions" = 1 ] || exit 0

# Instructions of the measured frames only (the warm-up and set-up left out).
echo
printf '%-12s %12s\n' scene "instructions per frame"
for s in "${scenes[@]}"; do
  out=$work/callgrind.$s
  count=$(valgrind --tool=callgrind --smc-check=all-non-file --toggle-collect='*measureFrames*' \
    --callgrind-out-file="$out" "$exe" 100 "$s" 2>/dev/null | awk -v s="$s" '$1 == s {print $2}')
  total=$(awk '/^summary:/ {print $2}' "$out")
  awk -v s="$s" -v t="$total" -v n="$count" 'BEGIN {printf "%-12s %12.0f\n", s, (n > 0 ? t / n : 0)}'
done
