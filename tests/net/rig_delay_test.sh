#!/bin/bash
# Homes 1, 2 and 3 behind port-preserving routers, router 1's link slow and
# lossy: every UDP packet it forwards, either way, held 40 ms give or take
# 10 ms, and 3% of them lost. The internet drops UDP between routers 1 and
# 3 (only the servers are reachable there). Two whole paced matches at once,
# a host in home 1 each time, every side's trace the same as the host's: a
# player in home 2 through holes punched in both routers, and a player in
# home 3 through the relay. The round trip both sides of each match report
# holds the 80 ms the link adds, and the link lost its share of packets.
#   rig_delay_test.sh SOURCE_DIR VESSA_SIM DELAY_LINK
set -u
src=$1
sim=$2
delay_link=$3
. "$src/tests/net/rig.sh"
rig_begin "$src"
rig_check_delay

rig_internet && rig_home 1 && rig_home 2 && rig_home 3 && rig_cut 1 3 || { echo "FAIL: the rig"; exit 1; }
rv_prepare "$rig_server" || exit 1
rv_start_servers "$(rig_ns inet)" || { cat "$work"/*.log; exit 1; }
rv_start_relay "$(rig_ns inet)" || exit 1
server=(--server "$rig_server:$rv_port" --server-ca "$work/ca.pem")
. "$src/tests/net/rig_matches.sh"
rig_delay 1 "$delay_link" --delay 40 --jitter 10 --loss 3 --seed 24 --max-seconds 280 || exit 1

host a || exit 1
guest a player 2 --input-seed 16
host b || exit 1
guest b player 3 --input-seed 16
finish a "through the slow link, a whole match through holes punched in both routers" punched
finish b "through the slow link, a whole match through the relay" relayed

# round_trip ROOM: both sides report a smoothed round trip between 60 ms
# (the link's 80 ms less its jitter) and a second.
round_trip() {
  local side ms
  for side in host player; do
    ms=$(sed -n 's/^match 1: .*, round trip \([0-9]*\) ms$/\1/p' "$work/$1-$side.txt")
    if [ -n "$ms" ] && [ "$ms" -ge 60 ] && [ "$ms" -le 1000 ]; then
      echo "ok: room $1's $side measured a round trip of $ms ms"
    else
      echo "FAIL: room $1's $side measured a round trip of ${ms:-nothing}, not the link's 80 ms"
      rv_fail=1
    fi
  done
}
round_trip a
round_trip b

# The link ended on its signal and lost about its share: 3% of thousands
# of packets, none refused for want of room.
rig_delay_stop 1 || rv_fail=1
cat "$work/delay-1.log"
read -r packets lost refused < <(sed -n \
  's/^delay_link: \([0-9]*\) packets, [0-9]* passed, \([0-9]*\) lost (.*), \([0-9]*\) refused,.*/\1 \2 \3/p' \
  "$work/delay-1.log")
if [ "${packets:-0}" -ge 2000 ] && [ $((lost * 1000)) -ge $((packets * 15)) ] &&
  [ $((lost * 1000)) -le $((packets * 45)) ] && [ "$refused" -eq 0 ]; then
  echo "ok: the slow link lost $lost of $packets packets"
else
  echo "FAIL: the slow link's count"
  rv_fail=1
fi

rv_stop_all
rig_remove
[ -z "$(ip netns list | grep "^$rig_prefix-")" ] || { echo "FAIL: namespaces left behind"; rv_fail=1; }
[ "$rv_fail" -eq 0 ] && echo "matches through a slow, lossy router: PASS"
exit "$rv_fail"
