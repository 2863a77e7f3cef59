#!/bin/bash
# Four homes behind four routers (nftables masquerade; the third with
# random source ports) and an internet namespace that runs the rendezvous
# server and the relay as vessa-server-setup configures them, and drops
# UDP between the routers of homes 1 and 2 (only the servers are
# reachable there). Three whole paced matches at once, each side's trace
# the same, a host in home 1 each time:
# - a player in home 4 meets the host by room code and plays through holes
#   punched in both routers, while two watchers, in home 3 (behind random
#   ports) and home 2 (cut off from home 1), follow the match, a third (in
#   home 4) leaves it after 300 frames, and a second player is refused;
# - a player in home 3, behind random ports (the path ICE takes printed);
# - a player in home 2, through the relay.
# Each home's router is seen by the relay (STUN), and credentials from the
# server's service open a relay allocation while made-up ones do not.
#   rig_rendezvous_test.sh SOURCE_DIR VESSA_SIM
set -u
src=$1
sim=$2
. "$src/tests/net/rig.sh"
rig_begin "$src"

rig_internet && rig_home 1 && rig_home 2 && rig_home 3 "random,fully-random" && rig_home 4 ||
  { echo "FAIL: the rig"; exit 1; }
rv_prepare "$rig_server" || exit 1
rv_start_servers "$(rig_ns inet)" || { cat "$work"/*.log; exit 1; }
rv_start_relay "$(rig_ns inet)" || exit 1
server=(--server "$rig_server:$rv_port" --server-ca "$work/ca.pem")
home2=(ip netns exec "$(rig_ns home2)")
home3=(ip netns exec "$(rig_ns home3)")

# STUN: each home is seen at its router's public address.
for n in 1 2 3 4; do
  rv_expect "home $n is seen at its router's address" 0 "198.18.$n.2" \
    ip netns exec "$(rig_ns "home$n")" turnutils_stunclient -p "$rv_turn_port" "$rig_server"
done

. "$src/tests/net/rig_matches.sh"

# Nothing passes between the routers of homes 1 and 2 but through the
# servers: the relay.
rig_cut 1 2
host a --watchers 2 || exit 1
guest a player 4 --input-seed 16
guest a watcher3 3 --watch
guest a watcher2 2 --watch
guest a leaver 4 --watch --max-frames 300
# Once the player is in, another is refused.
for i in $(seq 200); do grep -q "^player path:" "$work/a-host.txt" && break; sleep 0.1; done
rv_expect "a second player in home 3 is refused" 1 "already has two players" \
  "${home3[@]}" "$sim" online "${server[@]}" --join-room "$code"
host b || exit 1
guest b player 3 --input-seed 16
host c || exit 1
guest c player 2 --input-seed 16
finish a "a whole match through holes punched in both routers, two watchers following it" punched
grep -q "player candidate: host 10.4.0.2:" "$work/a-host.txt" || { echo "FAIL: the player's candidates"; rv_fail=1; }
[ "$(grep -c "^watcher path: [a-z]*ed$" "$work/a-host.txt")" = 3 ] || { echo "FAIL: the watchers' paths"; rv_fail=1; }
grep -q "^left after 300 frames" "$work/a-leaver.txt" && head -n 300 "$work/a-host.trace" | cmp -s - "$work/a-leaver.trace" &&
  echo "ok: a watcher left after 300 frames, the match went on" ||
  { echo "FAIL: the watcher who left:"; cat "$work/a-leaver.txt"; rv_fail=1; }
finish b "a whole match with a player behind random ports" ""
finish c "with UDP between homes 1 and 2 dropped, a whole match through the relay" relayed

# The relay takes the credentials the server's service makes, and refuses
# made-up ones.
read -r port lifetime user password < <(timeout 20 "${home2[@]}" "$src/tests/net/relay_credentials.py" "$rig_server" \
  "$rv_port" "$work/ca.pem" "${code//-/}")
[ "$port" = "$rv_turn_port" ] && [ "$lifetime" = 3600 ] || { echo "FAIL: relay credentials: $port $lifetime"; rv_fail=1; }
rv_expect "a relay allocation with the service's credentials" 0 "Total lost packets 0" \
  "${home2[@]}" turnutils_uclient -y -n 10 -u "$user" -w "$password" -p "$rv_turn_port" "$rig_server"
timeout 20 "${home2[@]}" turnutils_uclient -y -n 3 -u "$user" -w "x$password" -p "$rv_turn_port" "$rig_server" > "$work/bad.txt" 2>&1
grep -q "Total lost packets 0" "$work/bad.txt" && { echo "FAIL: the relay took a made-up password"; rv_fail=1; }

rv_stop_all
rig_remove
[ -z "$(ip netns list | grep "^$rig_prefix-")" ] || { echo "FAIL: namespaces left behind"; rv_fail=1; }
[ "$rv_fail" -eq 0 ] && echo "matches through the rig: PASS"
exit "$rv_fail"
