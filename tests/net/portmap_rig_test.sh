#!/bin/bash
# Debian's miniupnpd (UPnP IGD and NAT-PMP) on the router of a home in the
# rig, and the host's port mapper in the home. The mapper finds the router
# through both protocols; miniupnpd, whose own public side lies in a
# reserved range as every address of the rig does, gives no public address
# and refuses to map, and the mapper says so within its time. With the
# service stopped the mapper says no router answered.
#   portmap_rig_test.sh SOURCE_DIR PORTMAP_PROBE
set -u
src=$1
probe=$2
. "$src/tests/net/rig.sh"
rig_begin "$src"
[ -x /usr/sbin/miniupnpd ] || { echo "SKIP: miniupnpd is not installed"; exit 77; }

rig_internet && rig_home 1 || { echo "FAIL: the rig"; exit 1; }
router=(ip netns exec "$(rig_ns router1)")
home=(ip netns exec "$(rig_ns home1)")
cat > "$work/miniupnpd.conf" << CONF
ext_ifname=wan
listening_ip=lan
enable_natpmp=yes
enable_upnp=yes
secure_mode=yes
lease_file=$work/miniupnpd.leases
uuid=6c3f1e0a-2b7d-4c1e-9a55-0d2f3b4c5d6e
allow 1024-65535 10.1.0.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
"${router[@]}" /usr/sbin/miniupnpd -f "$work/miniupnpd.conf" -d -P "$work/miniupnpd.pid" > "$work/miniupnpd.log" 2>&1 &
rv_pids+=($!)
for i in $(seq 50); do
  "${router[@]}" ss -lun | grep -q ":5351 " && "${router[@]}" ss -lun | grep -q ":1900 " && break
  sleep 0.1
done

refusal="UPnP: the router at 10.1.0.1 gives no public address; NAT-PMP: the router at 10.1.0.1 refused: network failure"
rv_expect "the mapper finds miniupnpd by UPnP and NAT-PMP and reports its refusal" 1 "mapped: none ($refusal)" \
  "${home[@]}" "$probe" 10.1.0.2
cat "$work/out.txt"
grep -q "SSDP M-SEARCH from 10.1.0.2" "$work/miniupnpd.log" && grep -q "GetExternalIPAddress" "$work/miniupnpd.log" &&
  grep -q "NAT-PMP public address request" "$work/miniupnpd.log" ||
  { echo "FAIL: miniupnpd saw no search, description or NAT-PMP request:"; cat "$work/miniupnpd.log"; rv_fail=1; }
grep -q "private/reserved address 198.18.1.2" "$work/miniupnpd.log" ||
  { echo "FAIL: miniupnpd did not refuse for its reserved public address"; rv_fail=1; }

rv_stop_all
rv_expect "with no mapping service on the router, no router answers" 1 \
  "mapped: none (UPnP: no router answered; NAT-PMP: the router at 10.1.0.1 does not speak it)" \
  "${home[@]}" "$probe" 10.1.0.2
cat "$work/out.txt"

rig_remove
[ -z "$(ip netns list | grep "^$rig_prefix-")" ] || { echo "FAIL: namespaces left behind"; rv_fail=1; }
[ "$rv_fail" -eq 0 ] && echo "port mapping through the rig: PASS"
exit "$rv_fail"
