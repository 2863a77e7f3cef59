# Shared by the tests that play one online match between two real game
# windows. Source it after game_driver.sh and flow_checks.sh; the script
# sets hostPid, hostGame, joinPid and joinGame, keeps the joiner's copy of
# the game in $join_work and has vessa-sim in $sim.

# Starts a copy of the game by COMMAND, its output in $shots/NAME.txt, and
# takes it past the start-up dialog; $pid is its.
start_copy() {  # NAME COMMAND...
  local name=$1
  shift
  "$@" > "$shots/$name.txt" 2>&1 &
  pid=$!
  pass_dialog "$name"
}

use() {  # PID WINDOW: the game the helpers act on
  pid=$1
  game=$2
}

# The host drops every pair: its well fills and it loses both rounds.
lose_match() {
  use $hostPid "$hostGame"
  xdotool windowfocus --sync "$hostGame"
  xdotool keydown Down
  wait_until 300 question_shown || { xdotool keyup Down; fail "the host's question never came"; }
  xdotool keyup Down
  use $joinPid "$joinGame"
  wait_until 60 question_shown || fail "the joiner's question never came"
}

# The question stands still until answered: the key is held until the
# window shows the answer taken.
answer() {  # PID WINDOW KEY
  use "$1" "$2"
  xdotool windowfocus --sync "$2"
  import -window "$game" "rgb:$work/before.rgb" 2>/dev/null || fail "no window to answer in"
  xdotool keydown "$3"
  wait_until 30 window_changed || { xdotool keyup "$3"; fail "the answer $3 was not taken"; }
  xdotool keyup "$3"
}

# Both games end on a TERM signal with exit code 0.
end_games() {
  local p rc
  for p in $hostPid $joinPid; do kill -TERM $p; done
  for p in $hostPid $joinPid; do
    rc=0
    wait $p || rc=$?
    [ $rc -eq 0 ] || fail "a game ended with exit code $rc"
  done
  hostPid= joinPid=
}

# Both sides kept the match, and the recordings replay alike.
same_recordings() {
  local host_replay join_replay
  host_replay=$(ls "$work"/replays/*.vsr 2>/dev/null | head -1)
  join_replay=$(ls "$join_work"/replays/*.vsr 2>/dev/null | head -1)
  [ -f "$host_replay" ] && [ -f "$join_replay" ] || fail "a recording is missing"
  "$sim" replay "$host_replay" --trace "$shots/host.trace" > /dev/null || fail "the host's recording does not replay"
  "$sim" replay "$join_replay" --trace "$shots/join.trace" > /dev/null || fail "the joiner's recording does not replay"
  cmp "$shots/host.trace" "$shots/join.trace" || fail "the two recordings differ"
}
