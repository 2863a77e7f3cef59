# Sourced by the rig's tests after rig_begin: whole paced matches between
# homes of the rig, met by room code. Needs: sim (vessa-sim), server (its
# --server options).

# A short match (two rounds of about 1700 running frames), paced.
match=(--paced --rule-set 2 --seed 6 --input-seed 6)

# host ROOM [OPTIONS]: a host in home 1 opens room ROOM; its code in $code.
host() {
  local room=$1
  shift
  timeout -k 5 150 ip netns exec "$(rig_ns home1)" "$sim" online "${server[@]}" --host-room "${match[@]}" \
    --trace "$work/$room-host.trace" "$@" > "$work/$room-host.txt" 2> "$work/$room-host.err" &
  rv_pids+=($!)
  eval "${room}_pids=($!)"
  rv_wait_lines "$work/$room-host.txt" 2 || { cat "$work/$room-host.err"; return 1; }
  code=$(head -1 "$work/$room-host.txt")
}

# guest ROOM NAME HOME [OPTIONS]: NAME in home HOME joins room ROOM ($code).
guest() {
  local room=$1 name=$2 home=$3
  shift 3
  timeout -k 5 150 ip netns exec "$(rig_ns "home$home")" "$sim" online "${server[@]}" --join-room "$code" --paced \
    --trace "$work/$room-$name.trace" "$@" > "$work/$room-$name.txt" 2>&1 &
  rv_pids+=($!)
  eval "${room}_pids+=($!)"
}

# finish ROOM WHAT PATH: every side of ROOM ended well, all traces equal,
# and the player's result line names PATH (any when empty).
finish() {
  local room=$1 what=$2 path=$3 pids pid name bad=0
  eval "pids=(\"\${${room}_pids[@]}\")"
  for pid in "${pids[@]}"; do wait "$pid" || bad=1; done
  for name in "$work/$room"-*.trace; do
    [ "${name%leaver.trace}" = "$name" ] || continue
    cmp -s "$work/$room-host.trace" "$name" || { echo "FAIL: $what: $name differs from the host's trace"; bad=1; }
  done
  [ -s "$work/$room-host.trace" ] || bad=1
  grep -q "^match 1: winner \(left\|right\), .*, path: $path" "$work/$room-player.txt" || bad=1
  for name in "$work/$room"-*.txt; do grep -H "path\|first frame\|^room closed" "$name" | grep -v candidate; done
  if [ "$bad" -ne 0 ]; then
    echo "FAIL: $what"
    tail -n 5 "$work/$room"-*.txt "$work/$room-host.err"
    rv_fail=1
  else
    echo "ok: $what"
  fi
}
