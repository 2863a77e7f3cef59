#!/bin/bash
# measure_rooms.sh SOURCE_DIR: the memory the rendezvous server (mosquitto)
# and the relay (coturn) take for 100 idle rooms, in the network rig: each
# room a host's TLS connection with its retained offer, and a relay
# allocation. Prints the figures; root only. Not a test.
set -u
src=$1
. "$src/tests/net/rig.sh"
rig_begin "$src"
rooms=100
rig_internet && rig_home 1 || exit 1
rv_prepare "$rig_server" > /dev/null || exit 1
# One measuring user makes every allocation here: lift its quota.
sed -i "s/^user-quota=.*/user-quota=$((rooms * 2))/; s/^total-quota=.*/total-quota=$((rooms * 4))/" \
  "$work/conf/turnserver.conf"
rv_start_servers "$(rig_ns inet)" || exit 1
rv_start_relay "$(rig_ns inet)" || exit 1
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
broker=$(pgrep -f "mosquitto -c $work/conf/mosquitto.conf")
relay=$(pgrep -f "turnserver -c $work/conf/turnserver.conf")
b0=$(rss "$broker")
r0=$(rss "$relay")
home1=(ip netns exec "$(rig_ns home1)")
timeout 120 "${home1[@]}" "$src/tests/net/idle_rooms.py" "$rig_server" "$rv_port" "$work/ca.pem" "$rooms" 8 \
  > "$work/rooms.txt" 2>&1 &
rooms_pid=$!
timeout 60 "${home1[@]}" turnutils_uclient -y -m "$rooms" -n 1 -h -W "$(cat "$work/secret")" -u measure \
  -p "$rv_turn_port" "$rig_server" > "$work/uclient.txt" 2>&1 &
uclient=$!
sleep 6
b1=$(rss "$broker")
r1=$(rss "$relay")
kill "$uclient" 2> /dev/null
wait "$rooms_pid"
wait "$uclient" 2> /dev/null
cat "$work/rooms.txt"
echo "rendezvous (mosquitto): $b0 KiB idle, $b1 KiB with $rooms rooms: $(((b1 - b0) * 1024 / rooms)) bytes a room"
echo "relay (coturn): $r0 KiB idle, $r1 KiB with $rooms clients holding an allocation each: $(((r1 - r0) * 1024 / rooms)) bytes each"
