#!/usr/bin/env bash
# Two real game windows, each in its own home behind its own router (the
# network rig), meet by room code from the game's own screens: each opens
# the online dialog from the main menu, the host opens a room and its dialog
# shows the code, the joiner types that code into its dialog, the host's
# dialog shows the path found (holes punched in both routers) and the round
# trip, and the joiner starts the host's match. A third game, in a third
# home, chooses Watch with the same code and follows the match in its own
# window. The host loses the match by dropping every pair, declines the
# rematch; the watcher is told the match is over and returns to the menu,
# and all three recordings replay to the same trace. The dialogs are
# photographed along the way.
#   room_windows_test.sh SOURCE_DIR VESSA VESSA_SIM [SHOTS]
set -uo pipefail
fail() {
  echo "room windows: $*"
  import -window root "$shots/failed.png" 2>/dev/null
  exit 1
}
src=$1
sim=$3
. "$src/tests/net/rig.sh"
rig_check
. "$src/tests/game_driver.sh" "$2" "${4:-$(dirname "$2")/room_windows_shots}"
. "$src/tests/app/flow_checks.sh"
. "$src/tests/rendezvous/servers.sh"
. "$src/tests/online/two_games.sh"
rv_port=8883
rv_service_port=1884
rv_turn_port=3478

# The joiner's own copy of the game, settings and recordings.
join_work=$(mktemp -d)
cp -r "$work/." "$join_work/"
watch_work=$(mktemp -d)
cp -r "$work/." "$watch_work/"
hostPid= joinPid= watchPid=
# A game still running at the end gets ten seconds to quit.
stop_game() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  stop_game "$hostPid"
  stop_game "$joinPid"
  stop_game "$watchPid"
  rv_stop_all
  rig_remove
  rm -rf "$work" "$join_work" "$watch_work"
}
trap cleanup EXIT

rig_internet && rig_home 1 && rig_home 2 && rig_home 3 || fail "the rig"
rv_prepare "$rig_server" > "$shots/servers.txt" 2>&1 || fail "the servers' configuration"
rv_start_servers "$(rig_ns inet)" || { cat "$work"/*.log; fail "the rendezvous server"; }
rv_start_relay "$(rig_ns inet)" || fail "the relay"

online_dialog() {  # TITLE_PATTERN: prints our game's online dialog whose title matches "Vessa online$1"
  local w
  for w in $(xdotool search --name "^Vessa online$1\$" 2>/dev/null || true); do
    ours "$w" && mapped "$w" && { echo "$w"; return 0; }
  done
  return 1
}
wait_dialog() {  # TITLE_PATTERN: waits for it (60 s) and prints it
  local end=$((SECONDS + 60)) w
  until w=$(online_dialog "$1"); do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
  echo "$w"
}

# True once two pictures of the game window in a row are the same.
drawing_stopped() {
  import -window "$game" "rgb:$work/now.rgb" 2>/dev/null || return 1
  cmp -s "$work/before.rgb" "$work/now.rgb" && return 0
  mv "$work/now.rgb" "$work/before.rgb"
  return 1
}

# Starts a copy of the game in home N with the room server given on its
# command line (kept as its setting), takes it past the start-up dialog to
# the main menu and opens the online dialog with O; $pid and $game are its.
open_online() {  # FOLDER HOME NAME
  local folder=$1 home=$2 name=$3
  start_copy "$name" ip netns exec "$(rig_ns "$home")" "$folder/vessa" --server "$rig_server:$rv_port" \
    --server-ca "$work/ca.pem"
  game=$(find_game)
  [ -n "$game" ] || fail "$name: the game window did not open"
  reach_menu
  xdotool windowfocus --sync "$game"
  # The menu takes the key and stops drawing until it is let go, then opens
  # the dialog.
  xdotool keydown o
  import -window "$game" "rgb:$work/before.rgb" 2>/dev/null
  wait_until 30 drawing_stopped || { xdotool keyup o; fail "$name: the menu did not take O"; }
  xdotool keyup o
  wait_until 60 eval 'online_dialog "" > /dev/null' || fail "$name: O opened no online dialog"
}

# Photographs dialog window $1 as $2.png once it is drawn: a dialog that
# has just grown shows black until it is drawn again (its top left corner
# is the light background then).
shoot_dialog() {
  local file=$shots/$2.png mean
  # The other game's window may cover it: both open in the middle.
  xdotool windowraise "$1"
  for _ in $(seq 50); do
    import -window "$1" "$file" 2>/dev/null &&
      mean=$(convert "$file" -crop 40x8+0+0 +repage -format '%[fx:int(100*mean)]' info: 2>/dev/null) &&
      [ "${mean:-0}" -gt 50 ] && return 0
    sleep 0.1
  done
  echo "room windows: dialog $2 was never drawn whole"
}

open_online "$work" home1 host
hostPid=$pid hostGame=$game
dialog=$(online_dialog "")
xdotool windowfocus --sync "$dialog"
xdotool key alt+r Return
dialog=$(wait_dialog ": room [0-9A-Z-]*") || fail "the host's dialog showed no room code"
code=$(xdotool getwindowname "$dialog")
code=${code#Vessa online: room }
echo "room code: $code"
shoot_dialog "$dialog" 1-host-room-code

# The watcher comes first and waits in its window for the match.
open_online "$watch_work" home3 watch
watchPid=$pid watchGame=$game
dialog=$(online_dialog "")
xdotool windowfocus --sync "$dialog"
xdotool key alt+w
xdotool type --delay 40 "$code"
shoot_dialog "$dialog" 0-watch-code
watched=$(date +%s%N)
xdotool key Return
wait_until 60 eval '! online_dialog ".*" > /dev/null' || {
  shoot_dialog "$dialog" 0-watch-stuck
  fail "the watcher's dialog did not connect: $(xdotool getwindowname "$dialog")"
}
echo "from Connect to the watcher's path found: $(( ($(date +%s%N) - watched) / 1000000 )) ms"

open_online "$join_work" home2 join
joinPid=$pid joinGame=$game
dialog=$(online_dialog "")
xdotool windowfocus --sync "$dialog"
# First a slip (one symbol changed): the dialog says so and stays open.
xdotool key alt+j
slip=$( [ "${code:0:1}" = 7 ] && echo 8 || echo 7 )${code:1}
xdotool type --delay 40 "$slip"
import -window "$dialog" "rgb:$work/typed.rgb" 2>/dev/null
xdotool key Return
dialog_changed() {
  import -window "$dialog" "rgb:$work/now.rgb" 2>/dev/null && ! cmp -s "$work/typed.rgb" "$work/now.rgb"
}
wait_until 30 dialog_changed || fail "the joiner's dialog did not answer the slip"
[ "$(xdotool getwindowname "$dialog")" = "Vessa online" ] || fail "the slip started a connection"
shoot_dialog "$dialog" 0-join-mistyped
# Then as a player might type it: small letters, no dashes.
xdotool key ctrl+a
xdotool type --delay 40 "$(echo "${code//-/}" | tr 'A-Z' 'a-z')"
joined=$(date +%s%N)
xdotool key Return
dialog=$(wait_dialog ": the host's match") || fail "the joiner never saw the host's set-up"
echo "from Connect to the host's set-up shown: $(( ($(date +%s%N) - joined) / 1000000 )) ms"
pid=$hostPid
hostDialog=$(wait_dialog ": room $code, a player came \(path: .*, round trip [0-9]* ms\)") ||
  fail "the host's dialog showed no path and round trip"
title=$(xdotool getwindowname "$hostDialog")
echo "host: $title"
case $title in *"path: punched"*) ;; *) fail "the path is not punched: $title" ;; esac
shoot_dialog "$hostDialog" 2-host-connected
shoot_dialog "$dialog" 3-join-set-up
xdotool windowfocus --sync "$dialog"
xdotool key Return

# The match in both windows, side by side.
xdotool windowmove --sync "$hostGame" 0 0
xdotool windowmove --sync "$joinGame" 640 0
xdotool windowmove --sync "$watchGame" 0 480
xdotool mousemove 1000 900
lose_match
import -window "$joinGame" "$shots/4-join-question.png" 2>/dev/null
import -window "$watchGame" "$shots/4-watch-match.png" 2>/dev/null
answer $hostPid "$hostGame" n
wait_until 120 menu_shown || fail "the host did not return to the menu"
answer $joinPid "$joinGame" y
wait_until 120 menu_shown || fail "the joiner did not return to the menu"
# The watcher is told once, and goes back to the menu.
pid=$watchPid
box=$(wait_dialog "") || fail "the watcher was not told the match is over"
shoot_dialog "$box" 5-watch-over
xdotool windowfocus --sync "$box"
xdotool key Return
use $watchPid "$watchGame"
wait_until 120 menu_shown || fail "the watcher did not return to the menu"

end_games
kill -TERM $watchPid
rc=0
wait $watchPid || rc=$?
watchPid=
[ $rc -eq 0 ] || fail "the watcher's game ended with exit code $rc"
same_recordings
watch_replay=$(ls "$watch_work"/replays/*.vsr 2>/dev/null | head -1)
[ -f "$watch_replay" ] || fail "the watcher kept no recording"
"$sim" replay "$watch_replay" --trace "$shots/watch.trace" > /dev/null || fail "the watcher's recording does not replay"
cmp "$shots/host.trace" "$shots/watch.trace" || fail "the watcher's recording differs from the players'"

cleanup
trap - EXIT
[ -z "$(ip netns list | grep "^$rig_prefix-")" ] || fail "namespaces left behind"
echo "room windows: PASS ($(grep -vc '^#' "$shots/host.trace") frames; screenshots in $shots)"
