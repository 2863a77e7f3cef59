# Shared by the end-to-end tests that play the real game from outside with
# xdotool. Source it with the game executable and the screenshot folder:
#   . game_driver.sh EXE SHOTS
# It copies the game and its data into a fresh folder ($work), with no
# settings or preferences, and gives the helpers below.
exe=$1
shots=$2
work=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/data"
rm -f "$shots"/*.png
cp "$exe" "$work/vessa"
# The generated pictures, sounds and music, when the build has made them.
[ -d "$(dirname "$exe")/data" ] && cp -r "$(dirname "$exe")/data/." "$work/data/"
rm -f "$work/data/fullscreen.stt" "$work/data/gamepad.stt" "$work/prefs.raw"

# Waits for the start-up dialog's window.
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

# Starts the game: the copy in $work unless the sourcing script defines
# launch_game (which should exec the game, so that $pid is the game's).
launch() {
  if declare -F launch_game >/dev/null; then launch_game; else exec "$work/vessa"; fi
}

# Starts the game, presses "Play" in the dialog and waits for the game
# window ($game).
start_game() {
  launch & pid=$!
  local dialog
  dialog=$(find_dialog)
  [ -n "$dialog" ] || fail "dialog did not open"
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  if declare -F on_dialog >/dev/null; then on_dialog "$dialog"; fi
  xdotool key Return
  game=$(find_game)
  [ -n "$game" ] || fail "game window did not open"
}

# Waits for the game to end by itself and checks its exit code.
expect_clean_exit() {
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "game still running after quit"
  local rc=0
  wait $pid || rc=$?
  pid=
  [ $rc -eq 0 ] || fail "exit code $rc"
}
