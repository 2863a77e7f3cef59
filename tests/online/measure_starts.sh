#!/bin/sh
# Online starts in a row through the test relay (50 ms each way, 2% loss),
# each side in turn loading its match late by up to 6 s as a busy machine
# does: prints how many reached their first frame and finished with equal
# traces. Run it beside a build to see it on a loaded machine.
#   measure_starts.sh VESSA_SIM UDP_RELAY [STARTS]
set -u
sim=$1
relay=$2
starts=${3:-10}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ok=0
for i in $(seq "$starts"); do
  base=$((23000 + ($$ % 1000) * 4 + (i % 2) * 2))
  delay=$(( (i * 1700) % 6000 ))
  hostDelay=0 joinDelay=0
  if [ $((i % 2)) -eq 0 ]; then hostDelay=$delay; else joinDelay=$delay; fi
  "$relay" "$((base + 1))" "$base" 50 2 "$i" 120 10 > /dev/null 2>&1 &
  relayPid=$!
  start=$(date +%s%N)
  "$sim" online --host "$base" --seed "$i" --input-seed "$i" --start-delay "$hostDelay" \
    --trace "$out/host.trace" > "$out/host.txt" 2>&1 &
  hostPid=$!
  "$sim" online --join "127.0.0.1:$((base + 1))" --input-seed "$((i + 50))" --start-delay "$joinDelay" \
    --trace "$out/join.trace" > "$out/join.txt" 2>&1
  joinCode=$?
  wait "$hostPid"
  hostCode=$?
  kill "$relayPid" 2>/dev/null
  wait "$relayPid" 2>/dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ "$hostCode" -eq 0 ] && [ "$joinCode" -eq 0 ] && [ -s "$out/host.trace" ] &&
     cmp -s "$out/host.trace" "$out/join.trace"; then
    ok=$((ok + 1))
    echo "start $i (host late ${hostDelay} ms, joiner late ${joinDelay} ms): played, $(wc -l < "$out/host.trace") frames, ${ms} ms"
  else
    echo "start $i (host late ${hostDelay} ms, joiner late ${joinDelay} ms): FAILED (host $hostCode, join $joinCode)"
    tail -2 "$out/host.txt" "$out/join.txt"
  fi
done
echo "$ok of $starts online starts reached their first frame and played to the end alike (load: $(cut -d' ' -f1-3 /proc/loadavg))"
