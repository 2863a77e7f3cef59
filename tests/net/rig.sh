# Sourced by the network tests: a small internet of Linux network
# namespaces made for one test and removed after it.
#
#   home-N (10.N.0.2) -- router-N (lan 10.N.0.1, wan 198.18.N.2, nftables
#   masquerade) -- inet (198.18.N.1; the servers on 192.0.2.1)
#
# The homes reach each other only through their routers' public sides; the
# internet routes nothing to the homes' private networks; rig_cut takes
# the direct way between two routers away, rig_delay makes a router's link
# slow and lossy. Needs root, ip and nft (and iptables for rig_delay);
# rig_check says why not when they are missing.

rig_prefix="vr$$"
rig_namespaces=()
rig_server=192.0.2.1

rig_ns() { echo "$rig_prefix-$1"; }

# Exit status 77 (skipped) with the reason when the rig cannot be built here.
rig_check() {
  [ "$(id -u)" = 0 ] || { echo "SKIP: the network rig needs root"; exit 77; }
  command -v ip > /dev/null && command -v nft > /dev/null || { echo "SKIP: the rig needs ip and nft"; exit 77; }
  ip netns add "$rig_prefix-probe" 2> /dev/null || { echo "SKIP: cannot make network namespaces"; exit 77; }
  ip netns exec "$rig_prefix-probe" nft list ruleset > /dev/null 2>&1
  local nft=$?
  ip netns del "$rig_prefix-probe"
  [ "$nft" -eq 0 ] || { echo "SKIP: nftables does not work in a network namespace"; exit 77; }
}

rig_add_ns() {
  ip netns add "$(rig_ns "$1")" || return 1
  rig_namespaces+=("$(rig_ns "$1")")
  ip -n "$(rig_ns "$1")" link set lo up
}

# rig_link A IFA B IFB: a cable between namespaces A and B.
rig_link() {
  ip link add "$rig_prefix-t" type veth peer name "$rig_prefix-u" || return 1
  ip link set "$rig_prefix-t" netns "$(rig_ns "$1")" name "$2" up
  ip link set "$rig_prefix-u" netns "$(rig_ns "$3")" name "$4" up
}

rig_internet() {
  rig_add_ns inet || return 1
  ip -n "$(rig_ns inet)" addr add "$rig_server/32" dev lo
  ip netns exec "$(rig_ns inet)" sysctl -qw net.ipv4.ip_forward=1
}

# rig_home N [MASQUERADE_OPTIONS]: home N behind router N, whose nftables
# rule is "masquerade MASQUERADE_OPTIONS" (for example "random,fully-random")
# and which, as home routers do, drops what comes from outside unasked
# (which also keeps an early packet of a peer from taking the port a punched
# hole needs).
rig_home() {
  local n=$1 options=${2:-}
  local router home
  router=$(rig_ns "router$n")
  home=$(rig_ns "home$n")
  rig_add_ns "router$n" && rig_add_ns "home$n" || return 1
  rig_link inet "r$n" "router$n" wan && rig_link "router$n" lan "home$n" eth0 || return 1
  ip -n "$(rig_ns inet)" addr add "198.18.$n.1/24" dev "r$n"
  ip -n "$router" addr add "198.18.$n.2/24" dev wan
  ip -n "$router" addr add "10.$n.0.1/24" dev lan
  ip -n "$router" route add default via "198.18.$n.1"
  ip -n "$home" addr add "10.$n.0.2/24" dev eth0
  ip -n "$home" route add default via "10.$n.0.1"
  ip netns exec "$router" sysctl -qw net.ipv4.ip_forward=1
  ip netns exec "$router" nft -f - << NFT || return 1
table ip nat {
  chain postrouting {
    type nat hook postrouting priority srcnat;
    oifname "wan" masquerade $options
  }
}
table inet filter {
  chain input {
    type filter hook input priority filter;
    iifname "wan" ct state new drop
  }
  chain forward {
    type filter hook forward priority filter;
    iifname "wan" ct state new drop
  }
}
NFT
}

# rig_cut N M: the internet drops UDP between routers N and M, so their
# homes reach each other only through the servers: the relay.
rig_cut() {
  ip netns exec "$(rig_ns inet)" nft -f - << NFT
table inet rig {
  chain forward {
    type filter hook forward priority filter;
    ip saddr { 198.18.$1.2, 198.18.$2.2 } ip daddr { 198.18.$1.2, 198.18.$2.2 } meta l4proto udp drop
  }
}
NFT
}

# Removes every namespace the rig made (their links go with them).
rig_remove() {
  local ns
  for ns in "${rig_namespaces[@]}"; do ip netns del "$ns" 2> /dev/null; done
  rig_namespaces=()
}

# rig_begin SOURCE_DIR: checks the rig can be built here (or exits 77), makes
# the test's folder $work, and arranges that the servers, the namespaces and
# the folder go when the script ends. The servers use the ports a real
# server uses.
rig_begin() {
  src=$1
  rig_check
  work=$(mktemp -d)
  . "$src/tests/rendezvous/servers.sh"
  trap 'rv_stop_all; rig_remove; [ -n "${VESSA_KEEP:-}" ] || rm -rf "$work"' EXIT
  rv_port=8883
  rv_service_port=1884
  rv_turn_port=3478
}

# Exit status 77 (skipped) with the reason when a router cannot hand its
# packets to a program here (rig_delay's way; run after rig_check).
rig_check_delay() {
  command -v iptables > /dev/null || { echo "SKIP: a slow link needs iptables"; exit 77; }
  ip netns add "$rig_prefix-probe" || exit 1
  ip netns exec "$rig_prefix-probe" iptables -A FORWARD -p udp -j NFQUEUE --queue-num 0 > /dev/null 2>&1
  local queue=$?
  ip netns del "$rig_prefix-probe"
  [ "$queue" -eq 0 ] || { echo "SKIP: this kernel cannot queue packets to a program (NFQUEUE)"; exit 77; }
}

# rig_delay N PROGRAM [OPTIONS]: router N's link becomes slow and lossy.
# Every UDP packet it forwards, either way, waits in PROGRAM (delay_link,
# given OPTIONS such as --delay MS --jitter MS --loss PERCENT --seed S)
# before it goes on: an iptables NFQUEUE rule hands the packets over
# whatever their addresses and ports, which ICE changes as it likes (the
# kernels have no netem). rig_delay_stop N ends it; its summary is then in
# $work/delay-N.log.
rig_delay() {
  local n=$1 program=$2
  shift 2
  rv_start "$(rig_ns "router$n")" "delay-$n" "$program" --queue "$n" "$@"
  eval "rig_delay_pid_$n=$!"
  rv_wait_lines "$work/delay-$n.log" 1 > /dev/null && [ "$(head -1 "$work/delay-$n.log")" = ready ] ||
    { echo "FAIL: the slow link in router $n:"; cat "$work/delay-$n.log"; return 1; }
  ip netns exec "$(rig_ns "router$n")" iptables -A FORWARD -p udp -j NFQUEUE --queue-num "$n"
}

# rig_running PID: PID has not ended (a zombie, waiting for its parent's
# wait, has).
rig_running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2> /dev/null)
  [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# rig_delay_stop N: router N's link is as before, and the program ends (a
# signal: it lets go what it holds and writes its summary); fails when the
# program did not end well within 5 s.
rig_delay_stop() {
  local pid p status kept=() tries=0
  eval "pid=\$rig_delay_pid_$1"
  ip netns exec "$(rig_ns "router$1")" iptables -D FORWARD -p udp -j NFQUEUE --queue-num "$1"
  kill -TERM "$pid" 2> /dev/null
  while rig_running "$pid" && [ "$tries" -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  if rig_running "$pid"; then
    echo "FAIL: the slow link in router $1 did not end on a signal"
    kill -KILL "$pid"
    status=1
  fi
  wait "$pid" || status=1
  for p in "${rv_pids[@]}"; do [ "$p" = "$pid" ] || kept+=("$p"); done
  rv_pids=("${kept[@]}")
  [ -z "${status:-}" ]
}
