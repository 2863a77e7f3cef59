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
rm -f "$work/data/fullscreen.stt" "$work/data/gamepad.stt" "$work/data/window.stt" "$work/prefs.raw"
# VESSA_WINDOW=WxH (a whole multiple of 640 x 480) opens the game's window at
# that size; the helpers below still take and compare picture coordinates.
window=${VESSA_WINDOW:-640x480}
scale=$(( ${window%x*} / 640 ))
[ "$scale" -eq 1 ] || printf '%s %s 0\n' "${window%x*}" "${window#*x}" >"$work/data/window.stt"
# Window $1's picture at 640 x 480 into file $2, then the options after it.
grab() {
  local id=$1 file=$2
  shift 2
  if [ "$scale" -eq 1 ]; then import -window "$id" "$@" "$file" 2>/dev/null; return; fi
  import -window "$id" "$file" 2>/dev/null && convert "$file" -sample 640x480 "$@" "$file"
}
# The pointer to picture point ($1, $2) of the game window.
point() { xdotool mousemove --window "$game" $(( $1 * scale )) $(( $2 * scale )); }

# Nothing below waits a fixed time for the game: each step waits for what
# it can see (a window mapped, a sprite in place, a file written), polling
# up to a bound generous enough for a loaded machine.
wait_until() {  # SECONDS COMMAND...: true once the command succeeds
  local end=$(( SECONDS + $1 )); shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# True when window $1 shows the sprite ($3, $4)-($5, $6) of the data picture
# $2 with its top-left corner at ($7, $8): drawing the sprite once more over
# that part of the window changes at most a fifth of it (the soft edges
# blend twice; an absent sprite changes most of its pixels). The sprite is cut
# from the game's own data, so this holds whatever the art looks like. The
# data's TGAs say their rows' order in the header, as ImageMagick reads it.
# A sparse sprite (a line of text) gives a smaller share as $9, in pixels.
sprite_shown() {
  local w=$(( $5 - $3 )) h=$(( $6 - $4 )) off
  grab "$1" "$work/region.png" -crop "${w}x${h}+$7+$8" +repage || return 1
  convert "$work/data/$2" -crop "${w}x${h}+$3+$4" +repage "$work/sprite.png" || return 1
  convert "$work/region.png" "$work/sprite.png" -composite "$work/again.png" || return 1
  off=$(compare -metric AE -fuzz 8% "$work/region.png" "$work/again.png" null: 2>&1) || true
  [ -n "$off" ] && [ "${off%%.*}" -le "${9:-$(( w * h / 5 ))}" ] 2>/dev/null
}

# True when window $1 shows the 640 x 480 data picture $2 whole (a fiftieth
# of its pixels may differ).
picture_shown() {
  local off
  grab "$1" "$work/window.png" || return 1
  off=$(compare -metric AE -fuzz 8% "$work/window.png" "$work/data/$2" null: 2>&1) || true
  [ -n "$off" ] && [ "${off%%.*}" -le 6144 ] 2>/dev/null
}

# The main menu's buttons in place: Quit, centred, at y 270.
menu_shown() { sprite_shown "$game" gfx/crops.tga 829 177 921 204 274 270; }
# The game set-up screen slid in: its title at (200, 126).
setup_shown() { sprite_shown "$game" gfx/crops.tga 2 281 225 308 200 126; }

# True when window $1 belongs to the game's own process: other tests'
# windows may share the display.
ours() { xprop -id "$1" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$"; }

# Waits for the start-up dialog's window, mapped.
find_dialog() {
  local w
  for _ in $(seq 300); do
    for w in $(xdotool search --name "Welcome to Vessa !" 2>/dev/null || true); do
      ours "$w" && mapped "$w" && { echo "$w"; return; }
    done
    sleep 0.1
  done
}

# Waits for the game's window titled "Vessa" (640 x 480 or $VESSA_WINDOW), mapped.
find_game() {
  local w
  for _ in $(seq 300); do
    for w in $(xwininfo -root -tree 2>/dev/null | awk -v size=" $window+" '$2 == "\"Vessa\":" && index($0, size) {print $1}'); do
      ours "$w" && mapped "$w" && { echo "$w"; return; }
    done
    sleep 0.1
  done
}

# The game reads the mouse and the keys once a frame, and a frame can take
# long on a busy machine: each step of a click waits until the game has drawn
# new frames. Something moves on every frame of the menus (the title) and of
# a match (the falling pairs), so a new frame shows as a changed window.
window_changed() {
  import -window "$game" "rgb:$work/now.rgb" 2>/dev/null || return 1
  ! cmp -s "$work/before.rgb" "$work/now.rgb"
}
frames() {  # N: waits until at least N new frames were drawn
  for _ in $(seq "$1"); do
    import -window "$game" "rgb:$work/before.rgb" 2>/dev/null || fail "no window to watch"
    wait_until 30 window_changed || fail "the game stopped drawing"
  done
}
# Press and release, each seen by the game.
click() {
  point "$1" "$2"
  frames 2
  xdotool mousedown 1
  frames 2
  xdotool mouseup 1
  frames 2
}
# A button that acts on the press and leaves its screen: held until the
# screen has gone (WHAT no longer holds), then released.
press_away() {  # X Y WHAT
  point "$1" "$2"
  xdotool mousedown 1
  wait_until 60 eval "! $3" || fail "the press at $1, $2 was not taken"
  xdotool mouseup 1
}

# Starts the game: the copy in $work unless the sourcing script defines
# launch_game (which should exec the game, so that $pid is the game's).
launch() {
  if declare -F launch_game >/dev/null; then launch_game; else exec "$work/vessa"; fi
}

# Presses "Play" in the start-up dialog of the game just started; NAME
# tells which game in a failure.
pass_dialog() {  # [NAME]
  local dialog
  dialog=$(find_dialog)
  [ -n "$dialog" ] || fail "${1:+$1: }dialog did not open"
  xdotool windowfocus --sync "$dialog"
  if declare -F on_dialog >/dev/null; then on_dialog "$dialog"; fi
  xdotool key Return
}

# Starts the game, presses "Play" in the dialog and waits for the game
# window ($game).
start_game() {
  launch & pid=$!
  pass_dialog
  game=$(find_game)
  [ -n "$game" ] || fail "game window did not open"
}

# Moves the pointer (and the game's cursor) out of the way, then waits for
# WHAT, up to SECONDS (60).
wait_for() {  # WHAT [SECONDS]
  point 630 470
  wait_until "${2:-60}" eval "$1" || fail "$1 never held"
}

# Past the first screen to the main menu: without hardware OpenGL the driver
# page (the picture page1.jpg) waits for a click on its continue button.
reach_menu() {
  point 630 470
  wait_until 60 eval 'picture_shown "$game" page1.jpg || menu_shown' || fail "no first screen"
  if [ -n "${1:-}" ]; then "$1"; fi
  if ! menu_shown; then
    press_away 400 420 'picture_shown "$game" page1.jpg'
    point 630 470
  fi
  wait_until 60 menu_shown || fail "main menu did not show"
}

# Waits for the game to end by itself and checks its exit code.
expect_clean_exit() {
  for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "game still running after quit"
  local rc=0
  wait $pid || rc=$?
  pid=
  [ $rc -eq 0 ] || fail "exit code $rc"
}
