#!/usr/bin/env bash
# The real game's sound output as a player hears it, measured with a
# loudness meter: SDL's disk audio driver writes everything the game plays
# into a file while the script goes through the start-up dialog, waits on
# the main menu, and plays a one-player match with no keys pressed. Prints
# the integrated loudness, loudness range and true peak of each screen.
#   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" env LIBGL_ALWAYS_SOFTWARE=1 \
#     tests/audio/measure_loudness.sh build/vessa build/vessa-loudness [seconds] [levels] [shots]
# Seconds default to 60 per screen. Levels are "default" (the options
# screen's defaults: the target is -23 LUFS +-2 LU with a true peak at most
# -1 dBTP), "top" (both sliders at the top: only the true peak is held) or
# "off" (both sliders at 0, saved before the game starts: nothing may sound).
# With --check before the other arguments the script fails when a figure
# is off its target. KEEP_CAPTURE=FILE keeps the whole capture (raw 16-bit
# stereo at 44.1 kHz) for listening, e.g. with sox or play.
set -euo pipefail
fail() { echo "measure loudness: $*"; exit 1; }
check=
if [ "${1:-}" = --check ]; then check=1; shift; fi
meter=$2
seconds=${3:-60}
levels=${4:-default}
. "$(dirname "$0")/../game_driver.sh" "$1" "${5:-$(dirname "$1")/measure_loudness_shots}"
shot() { import -window "$1" "$shots/$2.png" 2>/dev/null || echo "no screenshot $2"; }

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/capture.raw"
# sfxLevel, musicLevel, then the other preferences at their defaults.
save_levels() { for v in "$1" "$1" 2 4 0 1 0; do printf "\\x$(printf %02x "$v")\\0\\0\\0"; done > "$work/prefs.raw"; }
case $levels in
  default) expect=(--expect -23,2,-1) ;;
  top) save_levels 14; expect=(--expect -23,100,-1) ;;
  # Digital silence: no loudness passes the meter's gate.
  off) save_levels 0; expect=(--expect -200,0,-200) ;;
  *) fail "levels must be default, top or off" ;;
esac
[ -n "$check" ] || expect=()

rate=44100
frame_bytes=4
captured() { stat -c %s "$work/capture.raw" 2>/dev/null || echo 0; }
# The capture grows as the device plays: each screen is measured over the
# next $seconds seconds of sound, whatever the machine's speed.
grown_to() { [ "$(captured)" -ge "$1" ]; }
segment() {  # NAME: sets NAME_from to where the next $seconds start
  local from=$(( $(captured) / frame_bytes ))
  wait_until $(( seconds * 3 + 60 )) grown_to $(( (from + seconds * rate) * frame_bytes )) ||
    fail "the sound stopped during the $1"
  printf -v "$1_from" '%s' "$from"
}

match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }
start_game
reach_menu
wait_for menu_shown
shot "$game" menu
segment menu
press_away 320 170 menu_shown  # one player
wait_for setup_shown
press_away 320 450 setup_shown  # play
wait_until 120 match_shown || fail "the match did not show"
shot "$game" match-start
segment match
shot "$game" match-end
kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
xdotool keydown Escape
wait_for menu_shown 180
xdotool keyup Escape
xdotool mousemove --window "$game" 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1

[ -n "${KEEP_CAPTURE:-}" ] && cp "$work/capture.raw" "$KEEP_CAPTURE"
status=0
for screen in menu match; do
  from=${screen}_from
  "$meter" --rate $rate --channels 2 --from "$(echo "scale=3; ${!from} / $rate" | bc)" --seconds "$seconds" \
    --label "$screen, $levels levels" "${expect[@]}" "$work/capture.raw" || status=1
done
exit $status
