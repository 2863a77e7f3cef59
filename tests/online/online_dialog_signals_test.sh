#!/usr/bin/env bash
# Ctrl-C, `kill` and a hang-up end the game from each step of the online
# dialog within a second, before any game window opens: the host waiting for
# a player, the joiner connecting to nobody, and the joiner reading the
# host's set-up (from a vessa-sim host).
#   online_dialog_signals_test.sh VESSA VESSA_SIM
set -euo pipefail
fail() { echo "online dialog signals: $*"; exit 1; }
sim=$2
. "$(dirname "$0")/../game_driver.sh" "$1" "$(mktemp -d)"
simPid=
trap 'kill $pid $simPid 2>/dev/null || true; rm -rf "$work" "$shots"' EXIT

base=$((25000 + ($$ % 2000) * 3))
online_args=()
launch_game() { exec "$work/vessa" "${online_args[@]}"; }

# Waits for the online dialog of our game titled TITLE, mapped.
online_dialog() {
  local w
  for w in $(xdotool search --name "^Vessa online: $1\$" 2>/dev/null || true); do
    ours "$w" && mapped "$w" && return 0
  done
  return 1
}

# ARGS... then: the title to wait for, the signal.
signal_at() {
  local title=$1 signal=$2
  shift 2
  online_args=("$@")
  launch & pid=$!
  local dialog
  dialog=$(find_dialog)
  [ -n "$dialog" ] || fail "$title: no start-up dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key Return
  wait_until 60 online_dialog "$title" || fail "$title: the online dialog never showed it"
  kill -s "$signal" $pid
  local start=$(date +%s%N)
  while kill -0 $pid 2>/dev/null; do
    [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 1000 ] || fail "$title: still running a second after SIG$signal"
    sleep 0.02
  done
  local rc=0
  wait $pid || rc=$?
  pid=
  [ $rc -eq 0 ] || fail "$title: exit code $rc after SIG$signal"
  echo "$title: SIG$signal ended the game in $(( ($(date +%s%N) - start) / 1000000 )) ms"
}

signal_at "waiting for a player" INT --host "$base"
signal_at "connecting" TERM --join "127.0.0.1:$((base + 1))"
"$sim" online --host "$((base + 2))" > /dev/null 2>&1 & simPid=$!
signal_at "the host's match" HUP --join "127.0.0.1:$((base + 2))"
kill $simPid 2>/dev/null || true
wait $simPid 2>/dev/null || true
simPid=
echo "online dialog signals: PASS"
