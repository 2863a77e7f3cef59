#!/bin/bash
# Runs a command alone in a network namespace of its own, whose loopback
# also carries multicast (a router's search answers there); the namespace
# goes with the command. Exit 77 (skipped) without root.
#   in_own_netns.sh COMMAND [ARGUMENT...]
if [ -z "${VESSA_OWN_NETNS:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root for a network namespace of its own"; exit 77; }
  exec unshare --net env VESSA_OWN_NETNS=1 "$0" "$@"
fi
ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo || exit 1
exec "$@"
