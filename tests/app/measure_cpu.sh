#!/usr/bin/env bash
# The real game's CPU use where a player spends time, as a share of one core
# (user and system time of the whole process): the idle main menu, and a
# one-player match against the computer in each game type, with no keys
# pressed. When the cuyo package is installed, its menu and a game against
# its computer are measured in the same run and the ratios printed. Run it
# under Xvfb with Mesa's software renderer:
#   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" env LIBGL_ALWAYS_SOFTWARE=1 \
#     SDL_AUDIODRIVER=dummy tests/app/measure_cpu.sh build/vessa [seconds] [game types] [shots]
# Seconds default to 20 per figure and the game types to "0 1 2"; a
# screenshot of each measured screen lands in the shots folder. With
# VESSA_WINDOW=1280x960 the game is measured in a window twice its picture's
# size (the peer game keeps its own window). The machine's
# load average is printed with the figures: other work on it adds noise.
set -euo pipefail
fail() { echo "measure cpu: $*"; exit 1; }
seconds=${2:-20}
types=${3:-0 1 2}
. "$(dirname "$0")/../game_driver.sh" "$1" "${4:-$(dirname "$1")/measure_cpu_shots}"
shot() { import -window "$1" "$shots/$2.png" 2>/dev/null || echo "no screenshot $2"; }

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Percent of one core the process used over the next $seconds seconds,
# after 2 s for the screen to settle (both games get them: the first frames
# of a screen compile the software rasterizer's shaders).
cpu_share() {
  local t0 t1
  sleep 2
  t0=$(ticks "$1")
  sleep "$seconds"
  t1=$(ticks "$1")
  echo "scale=1; ($t1 - $t0) * 100 / ($hz * $seconds)" | bc
}
ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then echo "scale=1; $1 / $2" | bc; else echo "-"; fi; }

# The game-type buttons of the set-up screen.
type_x=(138 331 515)

declare -A vessa peer
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The match's score label in place at (19, 445) (scenery 0 draws from the
# first panel picture).
match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }
start_game
reach_menu
wait_for menu_shown
shot "$game" menu
vessa[menu]=$(cpu_share "$pid")
for t in $types; do
  press_away 320 170 menu_shown  # one player
  wait_for setup_shown
  click "${type_x[$t]}" 277
  shot "$game" "setup-$t"
  press_away 320 450 setup_shown  # play
  # Fades, loading label and countdown.
  wait_until 120 match_shown || fail "the match did not show"
  shot "$game" "match-$t-start"
  vessa[match$t]=$(cpu_share "$pid")
  shot "$game" "match-$t-end"
  kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
  # Escape is read in match frames only: held until the menu is back.
  xdotool keydown Escape
  wait_for menu_shown 180
  xdotool keyup Escape
done
# Quit ends the menu on the press.
point 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1

cuyo=$(command -v cuyo || echo /usr/games/cuyo)
if [ -x "$cuyo" ]; then
  # Its own preferences, fresh each run: none from the player's or an earlier
  # run's games change how it starts.
  mkdir -p "$work/peer-home"
  HOME="$work/peer-home" "$cuyo" -g 640x480 >/dev/null 2>&1 & pid=$!
  peerWindow=
  for _ in $(seq 300); do
    peerWindow=$(xdotool search --pid "$pid" --class cuyo 2>/dev/null | head -n1 || true)
    [ -n "$peerWindow" ] && break
    sleep 0.1
  done
  [ -n "$peerWindow" ] || fail "cuyo's window did not open"
  peer[menu]=$(cpu_share "$pid")
  shot "$peerWindow" cuyo-menu
  # Player against the computer, a new game, and Space starts the level.
  xdotool windowfocus --sync "$peerWindow"
  for k in c n space; do
    xdotool key "$k"
    sleep 1
  done
  peer[game]=$(cpu_share "$pid")
  shot "$peerWindow" cuyo-game
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
fi

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %8s %8s %8s\n' "CPU, % of one core" vessa cuyo ratio
line() {
  if [ -n "${3:-}" ]; then
    printf '%-26s %8s %8s %7sx\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"
  else
    printf '%-26s %8s %8s %8s\n' "$1" "$2" - -
  fi
}
line "idle main menu" "${vessa[menu]}" "${peer[menu]:-}"
for t in $types; do line "match, game type $t" "${vessa[match$t]}" "${peer[game]:-}"; done
echo "(over $seconds s each; screenshots in $shots)"
