#!/bin/bash
# Runs a command alone in a network namespace of its own, whose loopback
# also carries multicast (a router's search answers there), and one more
# address, 10.99.0.1 on a cable, for ICE (which leaves the loopback out):
# one address and no IPv6, so that each ICE agent has a single socket. The
# namespace goes with the command. Exit 77 (skipped) without root.
#   in_own_netns.sh COMMAND [ARGUMENT...]
if [ -z "${VESSA_OWN_NETNS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root for a network namespace of its own"; exit 77; }
  exec unshare --net env VESSA_OWN_NETNS=1 "$0" "$@"
fi
ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo || exit 1
sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
ip link add cable0 type veth peer name cable1 && ip addr add 10.99.0.1/24 dev cable0 &&
  ip link set cable0 up && ip link set cable1 up || exit 1
exec "$@"
