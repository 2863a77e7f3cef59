#!/usr/bin/env bash
# Two real game windows play online through the test relay (50 ms each way,
# 2% loss) from the game's own screens: the host's and the joiner's dialogs,
# a whole match that the host loses by dropping every pair, both answering
# yes at the question, the rematch, then the host declining and the joiner
# told so. At each question the two windows must show the same picture, and
# afterwards both recordings must replay to the same trace.
#   two_windows_test.sh VESSA VESSA_SIM UDP_RELAY [SHOTS]
set -euo pipefail
fail() { echo "two windows: $*"; exit 1; }
sim=$2
relay=$3
. "$(dirname "$0")/../game_driver.sh" "$1" "${4:-$(dirname "$1")/two_windows_shots}"
. "$(dirname "$0")/../app/flow_checks.sh"
. "$(dirname "$0")/two_games.sh"

# The joiner's own copy of the game, settings and recordings.
join_work=$(mktemp -d)
cp -r "$work/." "$join_work/"
hostPid= joinPid= relayPid=
cleanup() {
  kill $hostPid $joinPid $relayPid 2>/dev/null || true
  rm -rf "$work" "$join_work"
}
trap cleanup EXIT

base=$((27000 + ($$ % 2000) * 2))
"$relay" "$((base + 1))" "$base" 50 2 11 900 60 > "$shots/relay.txt" 2>&1 & relayPid=$!

online_dialog() {  # TITLE: our game's online dialog showing that step
  local w
  for w in $(xdotool search --name "^Vessa online: $1\$" 2>/dev/null || true); do
    ours "$w" && mapped "$w" && return 0
  done
  return 1
}

start_copy host "$work/vessa" --host "$base"
hostPid=$pid
wait_until 60 online_dialog "waiting for a player" || fail "the host never waited for a player"
start_copy join "$join_work/vessa" --join "127.0.0.1:$((base + 1))"
joinPid=$pid
wait_until 60 online_dialog "the host's match" || fail "the joiner never saw the host's set-up"
for w in $(xdotool search --name "^Vessa online: the host's match\$"); do
  ours "$w" && xdotool windowfocus --sync "$w" && xdotool key Return
done

pid=$hostPid
hostGame=$(find_game)
[ -n "$hostGame" ] || fail "the host's game window did not open"
pid=$joinPid
joinGame=$(find_game)
[ -n "$joinGame" ] || fail "the joiner's game window did not open"
# Side by side, so that neither hides the other.
xdotool windowmove --sync "$hostGame" 0 0
xdotool windowmove --sync "$joinGame" 640 0
xdotool mousemove 1000 900

# The two windows show the same match: the same picture up to a few pixels,
# apart from the answer buttons, which show each player's own focus.
same_pictures() {  # NAME
  import -window "$hostGame" "$shots/$1-host.png"
  import -window "$joinGame" "$shots/$1-join.png"
  local side off
  for side in host join; do
    convert "$shots/$1-$side.png" -fill black -draw "rectangle 220,245 413,296" "$join_work/$side.png"
  done
  off=$(compare -metric AE -fuzz 6% "$join_work/host.png" "$join_work/join.png" null: 2>&1) || true
  echo "$1: $off pixels differ"
  [ "${off%%.*}" -le 300 ] 2>/dev/null || fail "$1: the two windows differ in $off pixels"
}

lose_match
same_pictures 1-first-question
answer $hostPid "$hostGame" y
answer $joinPid "$joinGame" y
use $hostPid "$hostGame"
wait_until 60 eval '! question_shown' || fail "the rematch did not start for the host"

lose_match
same_pictures 2-second-question
answer $hostPid "$hostGame" n
wait_until 120 menu_shown || fail "the host did not return to the menu"
answer $joinPid "$joinGame" y
wait_until 120 menu_shown || fail "the joiner did not return to the menu"
import -window "$joinGame" "$shots/3-join-menu.png"

end_games
same_recordings
echo "two windows: PASS ($(grep -vc '^#' "$shots/host.trace") frames; screenshots in $shots)"
