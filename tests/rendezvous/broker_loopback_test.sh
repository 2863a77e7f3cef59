#!/bin/bash
# The rendezvous server as vessa-server-setup configures it (mosquitto over
# TLS, the room access rules, the credentials service) and the relay, in a
# network namespace of its own, with
# vessa-sim's rooms: a player (who then reaches the host by ICE and plays
# a whole match with it) and a watcher (who follows that match, trace for
# trace) get in, a second player, a wrong code and a mistyped one are told
# why, a room closes with its host (gracefully or not), an offer expires,
# and a client sees no other room.
#   broker_loopback_test.sh SOURCE_DIR VESSA_SIM
set -u
src=$1
sim=$2
# Everything runs in a network namespace of its own, the servers on one
# end of a cable inside it, the players on both.
if [ -z "${VESSA_OWN_NETNS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root for a network namespace of its own"; exit 77; }
  exec unshare --net env VESSA_OWN_NETNS=1 "$0" "$@"
fi
ip link set lo up
ip link add cable0 type veth peer name cable1
ip addr add 10.99.0.1/24 dev cable0
ip addr add 10.99.0.2/24 dev cable1
ip addr add fd99::1/64 dev cable0 nodad
ip addr add fd99::2/64 dev cable1 nodad
ip link set cable0 up
ip link set cable1 up
work=$(mktemp -d)
. "$src/tests/rendezvous/servers.sh"
trap 'rv_stop_all; [ -n "${VESSA_KEEP:-}" ] || rm -rf "$work"' EXIT
rv_ports_from $((30000 + ($$ % 3000) * 3))

rv_prepare 10.99.0.1 fd99::1 || exit 1
rv_start_servers - && rv_start_relay - || { cat "$work"/*.log; exit 1; }
server=(--server "10.99.0.1:$rv_port" --server-ca "$work/ca.pem")

"$sim" online "${server[@]}" --host-room --watchers 1 --rule-set 2 --seed 6 --input-seed 6 \
  --trace "$work/host.trace" > "$work/host.txt" 2> "$work/host.err" &
host=$!
rv_pids+=($host)
rv_wait_lines "$work/host.txt" 2 || { cat "$work/host.err" "$work"/*.log; exit 1; }
code=$(head -1 "$work/host.txt")
bare=${code//-/}
sed -n 2p "$work/host.txt" | grep -qx "relay: port $rv_turn_port, credentials for 3600 s" ||
  { echo "FAIL: the host got no relay credentials"; rv_fail=1; }

sub=(mosquitto_sub -V 5 -h 10.99.0.1 -p "$rv_port" --cafile "$work/ca.pem" -C 1 -W 2)
"${sub[@]}" -u "$bare" -t "vessa/room/$bare/offer" > "$work/own.txt" 2>&1
[ -s "$work/own.txt" ] && echo "ok: a client of the room reads its offer" ||
  { echo "FAIL: the room's own client cannot read the offer"; rv_fail=1; }
for t in "vessa/room/$bare/offer" "vessa/room/+/offer" "vessa/#" "#"; do
  "${sub[@]}" -u 000000000 -t "$t" > "$work/spy.txt" 2>&1
  grep -q "VR" "$work/spy.txt" && { echo "FAIL: another room's client read $t"; rv_fail=1; }
done
"${sub[@]}" -t "vessa/room/$bare/offer" > "$work/spy.txt" 2>&1
grep -q "VR" "$work/spy.txt" && { echo "FAIL: a client without a room read the offer"; rv_fail=1; }
echo "ok: no other client reads the room"

# The player waits in the match until the host starts it: once the
# watcher is in too.
timeout -k 5 60 "$sim" online --server "[fd99::1]:$rv_port" --server-ca "$work/ca.pem" --join-room "${code,,}" \
  --input-seed 16 --trace "$work/player.trace" > "$work/player.txt" 2>&1 &
player=$!
rv_pids+=($player)
for i in $(seq 200); do grep -q "^connected:" "$work/player.txt" && break; sleep 0.1; done
grep -q "^connected: path direct" "$work/player.txt" && echo "ok: the player joins over IPv6 and reaches the host straight" ||
  { echo "FAIL: the player did not reach the host:"; cat "$work/player.txt"; rv_fail=1; }
rv_expect "a second player is refused" 1 "already has two players" "$sim" online "${server[@]}" --join-room "$code"
rv_expect "a wrong code names no room" 1 "No room has the code" "$sim" online "${server[@]}" --join-room 000000000
wrong=${bare:0:8}$( [ "${bare:8:1}" = 0 ] && echo 1 || echo 0)
rv_expect "a mistyped code is caught before asking" 2 "mistyped" "$sim" online "${server[@]}" --join-room "$wrong"
rv_expect "an untrusted server is refused" 1 "certificate" "$sim" online --server "10.99.0.1:$rv_port" --join-room "$code"
rv_expect "a watcher joins and follows the whole match" 0 ", watched, path: direct" \
  "$sim" online "${server[@]}" --join-room "$code" --watch --trace "$work/watcher.trace"
wait "$player"
status=$?
[ "$status" -eq 0 ] && grep -q "^match 1: winner .*, path: direct, round trip" "$work/player.txt" ||
  { echo "FAIL: the player's match ended with $status:"; cat "$work/player.txt"; rv_fail=1; }
for i in $(seq 100); do kill -0 "$host" 2> /dev/null || break; sleep 0.1; done
wait "$host"
status=$?
[ "$status" -eq 0 ] && grep -q "room closed; watchers: 1" "$work/host.txt" && grep -q "watcher joined" "$work/host.txt" ||
  { echo "FAIL: the host ended with $status:"; cat "$work/host.txt" "$work/host.err"; rv_fail=1; }
[ -s "$work/host.trace" ] && cmp "$work/host.trace" "$work/player.trace" && cmp "$work/host.trace" "$work/watcher.trace" &&
  echo "ok: the host's, the player's and the watcher's traces are the same" ||
  { echo "FAIL: the traces differ"; rv_fail=1; }
rv_expect "a closed room is gone" 1 "No room has the code" "$sim" online "${server[@]}" --join-room "$code"

# A host that dies: the server publishes its last message, and the room goes.
"$sim" online "${server[@]}" --host-room > "$work/host2.txt" 2>&1 &
host=$!
rv_pids+=($host)
rv_wait_lines "$work/host2.txt" 2 || exit 1
kill -KILL "$host"
wait "$host" 2> /dev/null
rv_expect "the room of a host that died is gone" 1 "No room has the code" \
  "$sim" online "${server[@]}" --join-room "$(head -1 "$work/host2.txt")"

# An offer nobody refreshes expires on the server.
printf 'VR\001\001\000\000\000\000\000\000\000\007\000\000' > "$work/offer.bin"
pub=(mosquitto_pub -V 5 -h 10.99.0.1 -p "$rv_port" --cafile "$work/ca.pem" -u 00000005W)
"${pub[@]}" -r -t vessa/room/00000005W/offer -f "$work/offer.bin" -D publish message-expiry-interval 1
"${sub[@]}" -u 00000005W -t vessa/room/00000005W/offer > "$work/kept.txt" 2>&1
[ -s "$work/kept.txt" ] || { echo "FAIL: the offer was not kept"; rv_fail=1; }
sleep 2
rv_expect "an expired offer names no room" 1 "No room has the code" \
  "$sim" online "${server[@]}" --join-room 00000005W

rv_stop_all
[ "$rv_fail" -eq 0 ] && echo "rendezvous in a namespace: PASS"
exit "$rv_fail"
