#!/bin/bash
# Three homes behind three routers (nftables masquerade; the third with
# random source ports) and an internet namespace that runs the rendezvous
# server and the relay as vessa-server-setup configures them. A host in
# home 1 opens a room, a player in home 2 and a watcher in home 3 join it by
# its code through their routers and reach the host by ICE (the player
# through holes punched in both routers; the path of the watcher, behind
# random ports, is printed), a second player is refused. With UDP between
# the routers blocked a player gets through the relay. Each home's router
# is seen by the relay (STUN), and credentials from the server's service
# open a relay allocation while made-up ones do not.
#   rig_rendezvous_test.sh SOURCE_DIR VESSA_SIM
set -u
src=$1
sim=$2
. "$src/tests/net/rig.sh"
rig_begin "$src"

rig_internet && rig_home 1 && rig_home 2 && rig_home 3 "random,fully-random" || { echo "FAIL: the rig"; exit 1; }
rv_prepare "$rig_server" || exit 1
rv_start_servers "$(rig_ns inet)" || { cat "$work"/*.log; exit 1; }
rv_start_relay "$(rig_ns inet)" || exit 1
server=(--server "$rig_server:$rv_port" --server-ca "$work/ca.pem")
home1=(ip netns exec "$(rig_ns home1)")
home2=(ip netns exec "$(rig_ns home2)")
home3=(ip netns exec "$(rig_ns home3)")

# STUN: each home is seen at its router's public address.
for n in 1 2 3; do
  rv_expect "home $n is seen at its router's address" 0 "198.18.$n.2" \
    ip netns exec "$(rig_ns "home$n")" turnutils_stunclient -p "$rv_turn_port" "$rig_server"
done

timeout 60 "${home1[@]}" "$sim" online "${server[@]}" --host-room --watchers 1 > "$work/host.txt" 2> "$work/host.err" &
host=$!
rv_pids+=($host)
rv_wait_lines "$work/host.txt" 2 || { cat "$work/host.err" "$work"/*.log; exit 1; }
code=$(head -1 "$work/host.txt")
grep -qx "relay: port $rv_turn_port, credentials for 3600 s" "$work/host.txt" ||
  { echo "FAIL: the host got no relay credentials"; rv_fail=1; }

rv_expect "a player in home 2 joins by the code, through a hole punched in both routers" 0 "path: punched" \
  "${home2[@]}" "$sim" online "${server[@]}" --join-room "$code"
grep "^path:" "$work/out.txt"
rv_expect "a second player in home 3 is refused" 1 "already has two players" \
  "${home3[@]}" "$sim" online "${server[@]}" --join-room "$code"
rv_expect "a watcher in home 3, behind random ports, joins" 0 "joined room $code as watcher" \
  "${home3[@]}" "$sim" online "${server[@]}" --join-room "$code" --watch
grep "^path:" "$work/out.txt"
for i in $(seq 100); do kill -0 "$host" 2> /dev/null || break; sleep 0.1; done
wait "$host"
status=$?
grep -q "player candidate: host 10.2.0.2:" "$work/host.txt" && [ "$status" -eq 0 ] ||
  { echo "FAIL: the host ended with $status:"; cat "$work/host.txt" "$work/host.err"; rv_fail=1; }

# Nothing passes between the routers but through the servers: the relay.
ip netns exec "$(rig_ns inet)" nft -f - << 'NFT'
table inet rig {
  chain forward {
    type filter hook forward priority filter;
    ip saddr 198.18.0.0/16 ip daddr 198.18.0.0/16 meta l4proto udp drop
  }
}
NFT
timeout 60 "${home1[@]}" "$sim" online "${server[@]}" --host-room > "$work/host.txt" 2> "$work/host.err" &
host=$!
rv_pids+=($host)
rv_wait_lines "$work/host.txt" 2 || { cat "$work/host.err"; exit 1; }
rv_expect "with UDP between the homes blocked, the player gets through the relay" 0 "path: relayed" \
  "${home2[@]}" "$sim" online "${server[@]}" --join-room "$(head -1 "$work/host.txt")"
grep "^path:" "$work/out.txt"
wait "$host" || { echo "FAIL: the host of the relayed match:"; cat "$work/host.txt" "$work/host.err"; rv_fail=1; }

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
[ "$rv_fail" -eq 0 ] && echo "rendezvous through the rig: PASS"
exit "$rv_fail"
