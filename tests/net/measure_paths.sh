#!/bin/bash
# measure_paths.sh [--delay MS] [--jitter MS] [--loss PERCENT] SOURCE_DIR
#   VESSA_SIM [RUNS]: in the network rig, the time from a player's Join
# (vessa-sim online --join-room) to the match's first frame, and the round
# trip both sides report, on each path (direct: both in one home; punched:
# two homes behind port-preserving routers; random ports: one router with
# random source ports; relayed: UDP between the two routers dropped), RUNS
# times each (default 5), and the bytes a second through the relay during
# a whole paced match. With --delay, the host's router (home 1's) holds the
# UDP it forwards that long either way, give or take the jitter, and loses
# the share of it given (delay_link, beside VESSA_SIM); the direct path
# does not pass it. Prints the figures; root only. Not a test.
set -u
slow=()
while [ $# -gt 2 ] && [ "${1#--}" != "$1" ]; do
  case $1 in
    --delay | --jitter | --loss) slow+=("$1" "$2"); shift 2 ;;
    *) echo "measure_paths.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
src=$1
sim=$2
runs=${3:-5}
. "$src/tests/net/rig.sh"
rig_begin "$src"
[ ${#slow[@]} -eq 0 ] || rig_check_delay
rig_internet && rig_home 1 && rig_home 2 && rig_home 3 "random,fully-random" || exit 1
rv_prepare "$rig_server" > /dev/null || exit 1
rv_start_servers "$(rig_ns inet)" || exit 1
rv_start_relay "$(rig_ns inet)" || exit 1
if [ ${#slow[@]} -gt 0 ]; then
  rig_delay 1 "$(dirname "$sim")/delay_link" "${slow[@]}" --seed 24 || exit 1
  echo "home 1's router: ${slow[*]}"
fi
server=(--server "$rig_server:$rv_port" --server-ca "$work/ca.pem")

# match NAME JOIN_HOME [OPTIONS]: a host in home 1, a player in JOIN_HOME;
# the player's output in $work/NAME.txt.
match() {
  local name=$1 home=$2 hostpid
  shift 2
  timeout -k 5 120 ip netns exec "$(rig_ns home1)" "$sim" online "${server[@]}" --host-room --rule-set 2 --seed 6 \
    --input-seed 6 "$@" > "$work/$name-host.txt" 2>&1 &
  hostpid=$!
  rv_wait_lines "$work/$name-host.txt" 2 > /dev/null || { kill "$hostpid"; return 1; }
  timeout -k 5 120 ip netns exec "$(rig_ns "home$home")" "$sim" online "${server[@]}" \
    --join-room "$(head -1 "$work/$name-host.txt")" --input-seed 16 "$@" > "$work/$name.txt" 2>&1
  wait "$hostpid"
}

# first_frames LABEL JOIN_HOME: RUNS unpaced matches, the times and the
# round trips (host's and player's) sorted.
first_frames() {
  local label=$1 home=$2 i times=() trips=() path
  for i in $(seq "$runs"); do
    match "$label-$i" "$home" || continue
    times+=("$(sed -n 's/^first frame \([0-9]*\) ms after joining$/\1/p' "$work/$label-$i.txt")")
    trips+=($(sed -n 's/^match 1: .*, round trip \([0-9]*\) ms$/\1/p' "$work/$label-$i.txt" "$work/$label-$i-host.txt"))
    path=$(sed -n 's/^connected: path \([a-z]*\),.*/\1/p' "$work/$label-$i.txt")
  done
  echo "$label (path ${path:-none}): Join to first frame, ms: $(printf '%s\n' "${times[@]}" | sort -n | xargs);" \
    "round trip, ms: $(printf '%s\n' "${trips[@]}" | sort -n | xargs)"
}

first_frames direct 1
first_frames punched 2
first_frames "random-ports" 3

ip netns exec "$(rig_ns inet)" nft -f - << 'NFT'
table inet rig {
  chain forward {
    type filter hook forward priority filter;
    ip saddr 198.18.0.0/16 ip daddr 198.18.0.0/16 meta l4proto udp drop
  }
}
NFT
first_frames relayed 2

# The relay's traffic, both ways, during one whole paced match: what
# reaches its listening port and its relay ports, and what leaves them.
ip netns exec "$(rig_ns inet)" nft -f - << NFT
table inet measure {
  chain in {
    type filter hook input priority filter;
    udp dport { $rv_turn_port, 50000-50999 } counter
  }
  chain out {
    type filter hook output priority filter;
    udp sport { $rv_turn_port, 50000-50999 } counter
  }
}
NFT
start=$SECONDS
match relay-match 2 --paced
seconds=$((SECONDS - start))
bytes=$(ip netns exec "$(rig_ns inet)" nft list table inet measure |
  awk '/counter packets/ { for (i = 1; i < NF; ++i) if ($i == "bytes") sum += $(i + 1) } END { print sum + 0 }')
grep "^match 1:\|^sent" "$work/relay-match.txt"
echo "relay: $bytes bytes in and out during a paced match of $seconds s (from the first request): $((bytes / seconds)) bytes/s"
