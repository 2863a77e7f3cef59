#!/bin/sh
# Two vessa-sim peers play a whole online match, paced, over ENet on
# loopback through a relay that holds every packet 50 ms and loses 2%.
# Both traces must be equal, neither side may report a desync, and the
# host's recording must replay offline to the same trace. With JOIN_STALL_MS
# the joiner pauses that long between the handshake and loading its match,
# as a busy machine opening its window does; the host must wait for it.
#   online_loopback_test.sh VESSA_SIM UDP_RELAY OUT_DIR [JOIN_STALL_MS]
set -u
sim=$1
relay=$2
out=$3
stall=${4:-0}
mkdir -p "$out"
rm -f "$out"/*

# Ports of our own, away from the game's 7345 and from other runs.
base=$((21000 + ($$ % 4000) * 2))
hostPort=$base
relayPort=$((base + 1))

"$relay" "$relayPort" "$hostPort" 50 2 7 240 > "$out/relay.txt" 2>&1 &
relayPid=$!
"$sim" online --host "$hostPort" --paced --rule-set 2 --seed 6 --input-seed 6 \
  --trace "$out/host.trace" --record "$out/host.replay" > "$out/host.txt" 2>&1 &
hostPid=$!
"$sim" online --join "127.0.0.1:$relayPort" --paced --input-seed 16 --trace "$out/join.trace" \
  --start-delay "$stall" > "$out/join.txt" 2>&1
joinCode=$?
wait "$hostPid"
hostCode=$?
kill "$relayPid" 2> /dev/null
wait "$relayPid" 2> /dev/null

fail=0
for side in host join; do
  echo "--- $side"
  cat "$out/$side.txt"
done
cat "$out/relay.txt"
[ "$hostCode" -eq 0 ] && [ "$joinCode" -eq 0 ] || { echo "FAIL: exit codes host $hostCode, join $joinCode"; fail=1; }
[ -s "$out/host.trace" ] || { echo "FAIL: empty host trace"; fail=1; }
cmp "$out/host.trace" "$out/join.trace" || { echo "FAIL: the two traces differ"; fail=1; }
grep -q "winner none" "$out/host.txt" && { echo "FAIL: the match was not decided"; fail=1; }
hostResult=$(grep '^match 1:' "$out/host.txt" | cut -d, -f1-4)
joinResult=$(grep '^match 1:' "$out/join.txt" | cut -d, -f1-4)
[ -n "$hostResult" ] && [ "$hostResult" = "$joinResult" ] || { echo "FAIL: results differ"; fail=1; }
"$sim" replay "$out/host.replay" --trace "$out/replay.trace" > /dev/null || { echo "FAIL: replay"; fail=1; }
grep -v '^#' "$out/replay.trace" | cmp - "$out/host.trace" || { echo "FAIL: the replay's trace differs"; fail=1; }
[ "$fail" -eq 0 ] && echo "online loopback: PASS"
exit "$fail"
