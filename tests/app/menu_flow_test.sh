#!/usr/bin/env bash
# Plays the real game from outside with xdotool, as a new player would: "Play"
# in the start-up dialog, on past the driver page (software OpenGL under
# Xvfb), options, music one step up, back, the set-up screen, back, quit. Checks the files the game
# leaves and its exit code, and keeps a screenshot of each screen in the
# folder given as second argument.
set -euo pipefail
exe=$1
shots=${2:-$(dirname "$exe")/menu_flow_shots}
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
pid=
mkdir -p "$shots" "$work/data"
rm -f "$shots"/*.png
cp "$exe" "$work/vessa"
# The generated pictures, sounds and music, when the build has made them.
[ -d "$(dirname "$exe")/data" ] && cp -r "$(dirname "$exe")/data/." "$work/data/"
rm -f "$work/data/fullscreen.stt" "$work/data/gamepad.stt" "$work/prefs.raw"

fail() { echo "menu flow: $*"; exit 1; }
shot() { import -window "$1" "$shots/$2.png" 2>/dev/null || echo "no screenshot $2"; }
# Waits for the dialog's window.
find_dialog() {
  local w
  for _ in $(seq 150); do
    w=$(xdotool search --name "Welcome to Vessa !" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
# Waits for the 640 x 480 game window titled "Vessa".
find_game() {
  local w
  for _ in $(seq 150); do
    w=$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Vessa\":" && / 640x480\+/ {print $1; exit}')
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
# The game reads the button state once a frame: hold it for a few frames.
click() {
  xdotool mousemove --window "$game" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.1
}

"$work/vessa" & pid=$!
dialog=$(find_dialog)
[ -n "$dialog" ] || fail "dialog did not open"
sleep 0.5
xdotool windowfocus --sync "$dialog"
shot "$dialog" 1-dialog
xdotool key Return

game=$(find_game)
[ -n "$game" ] || fail "game window did not open"
sleep 1.5
shot "$game" 2-first-screen
# Without hardware OpenGL the driver page waits for a click: its own
# continue button plays on. With it, this click lands on the menu's
# background, where it does nothing.
click 400 420
sleep 1.5
shot "$game" 3-main-menu

# Options (centred at y 230; the menu's cursor tip is 8, 10 off its hotspot).
click 300 250
sleep 1.5
shot "$game" 4-options
# Music plus: one click raises the level by one, on the release.
click 312 217
sleep 0.3
shot "$game" 5-options-music-up
# Back, bottom left; the buttons slide in again.
click 50 470
sleep 1.5
shot "$game" 6-main-menu-again
# Two players: the set-up screen. Game type 2 acts on the press, its group
# size 3 on the release; back without playing.
click 300 210
sleep 1.5
click 500 275
click 450 343
sleep 0.3
shot "$game" 7-game-setup
click 50 470
sleep 1.5
# Quit ends the menu on the press.
click 302 290

for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "game still running after quit"
rc=0; wait $pid || rc=$?
pid=
[ $rc -eq 0 ] || fail "exit code $rc"

byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' \n'; }
[ "$(byte "$work/data/fullscreen.stt" 0)" = 1 ] || fail "fullscreen.stt is not 1"
[ "$(byte "$work/data/gamepad.stt" 0)" = 0 ] || fail "gamepad.stt is not 0"
[ -f "$work/prefs.raw" ] || fail "prefs.raw not written"
[ "$(stat -c %s "$work/prefs.raw")" = 28 ] || fail "prefs.raw is not 28 bytes"
# sfxLevel 7, musicLevel 9 + 1, group sizes 3 and 4, scenery 0, game type 2, difficulty 0.
fields=$(od -An -t d4 -v "$work/prefs.raw" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
[ "$fields" = "7 10 3 4 0 2 0" ] || fail "prefs.raw holds $fields"
echo "menu flow: ok (screenshots in $shots)"
