#!/bin/bash
# Runs a command alone in a network namespace of its own, whose loopback
# also carries multicast (a router's search answers there), with a cable
# between 10.99.0.1 and 10.99.0.2 for ICE (which leaves the loopback out);
# the namespace goes with the command. Exit 77 (skipped) without root.
#   in_own_netns.sh COMMAND [ARGUMENT...]
if [ -z "${VESSA_OWN_NETNS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root for a network namespace of its own"; exit 77; }
  exec unshare --net env VESSA_OWN_NETNS=1 "$0" "$@"
fi
ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo || exit 1
ip link add cable0 type veth peer name cable1 && ip addr add 10.99.0.1/24 dev cable0 &&
  ip addr add 10.99.0.2/24 dev cable1 && ip link set cable0 up && ip link set cable1 up || exit 1
exec "$@"
