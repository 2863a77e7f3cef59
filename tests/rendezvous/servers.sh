# Sourced by the rendezvous tests: the project's own server configuration
# (server/vessa-server-setup --render) stood up for a test, optionally
# inside a network namespace, and every process it starts stopped again.
# Needs: src (the source tree), work (a folder of the test's own).

rv_pids=()

# rv_prepare NAME_OR_ADDRESS...: certificates for the names, a relay secret,
# and the rendered configuration in $work/conf. Ports: $rv_port (TLS),
# $rv_service_port (local listener), $rv_turn_port.
rv_prepare() {
  chmod 755 "$work"  # the broker reads its certificate as user mosquitto
  "$src/tests/rendezvous/test_certificates.sh" "$work" "$@"
  openssl rand -hex 32 > "$work/secret"
  mkdir -p "$work/conf"
  chmod 755 "$work/conf"
  "$src/server/vessa-server-setup" --render "$work/conf" --name "$1" --cert "$work/server.pem" \
    --key "$work/server.key" --secret-file "$work/secret" --port "$rv_port" --service-port "$rv_service_port" \
    --turn-port "$rv_turn_port" --relay-ports 50000-50999 --log stderr
}

# rv_in NETNS COMMAND...: runs COMMAND in NETNS, or here when NETNS is "-".
rv_in() {
  local ns=$1
  shift
  if [ "$ns" = - ]; then "$@"; else ip netns exec "$ns" "$@"; fi
}

# rv_start NETNS NAME COMMAND...: a server in the background, its output
# in $work/NAME.log.
rv_start() {
  local ns=$1 name=$2
  shift 2
  # exec, so that the pid is the server's own.
  if [ "$ns" = - ]; then
    exec "$@" > "$work/$name.log" 2>&1 &
  else
    exec ip netns exec "$ns" "$@" > "$work/$name.log" 2>&1 &
  fi
  rv_pids+=($!)
}

# rv_wait_tcp NETNS PORT: until something listens on PORT (at most 10 s).
rv_wait_tcp() {
  local i
  for i in $(seq 100); do
    rv_in "$1" ss -Hltn "sport = :$2" | grep -q LISTEN && return 0
    sleep 0.1
  done
  echo "FAIL: nothing listens on TCP port $2"
  return 1
}

rv_start_servers() {  # rv_start_servers NETNS
  rv_start "$1" broker mosquitto -c "$work/conf/mosquitto.conf"
  rv_wait_tcp "$1" "$rv_port" || return 1
  rv_wait_tcp "$1" "$rv_service_port" || return 1
  rv_start "$1" credentials "$src/server/vessa-turn-credentials" --secret-file "$work/secret" \
    --port "$rv_service_port" --relay-port "$rv_turn_port"
  rv_wait_lines "$work/credentials.log" 1
}

# rv_start_relay NETNS: coturn, until it listens (at most 10 s).
rv_start_relay() {
  local i
  rv_start "$1" relay turnserver -c "$work/conf/turnserver.conf"
  for i in $(seq 100); do
    rv_in "$1" ss -Hlun "sport = :$rv_turn_port" | grep -q . && return 0
    sleep 0.1
  done
  echo "FAIL: the relay does not listen"
  return 1
}

rv_stop_all() {
  local pid
  for pid in "${rv_pids[@]}"; do kill "$pid" 2> /dev/null; done
  for pid in "${rv_pids[@]}"; do wait "$pid" 2> /dev/null; done
  rv_pids=()
}

# rv_wait_lines FILE N: until FILE has N lines (at most 20 s).
rv_wait_lines() {
  local i
  for i in $(seq 200); do
    [ "$(wc -l < "$1" 2> /dev/null || echo 0)" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "FAIL: $1 has not $2 lines:"
  cat "$1"
  return 1
}

rv_fail=0
# rv_expect WHAT STATUS TEXT COMMAND...: COMMAND ends with STATUS within
# 30 s and prints TEXT (on either stream).
rv_expect() {
  local what=$1 status=$2 text=$3 got started=$SECONDS
  shift 3
  timeout -k 5 30 "$@" > "$work/out.txt" 2>&1
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" "$work/out.txt"; then
    echo "FAIL: $what: status $got (expected $status), output:"
    cat "$work/out.txt"
    rv_fail=1
  else
    echo "ok: $what ($((SECONDS - started)) s)"
  fi
}

# Ports of our own, away from other runs.
rv_ports_from() {
  rv_port=$1
  rv_service_port=$(($1 + 1))
  rv_turn_port=$(($1 + 2))
}
