#!/usr/bin/env bash
# The real game's CPU use where a player spends time, as a share of one core
# (user and system time of the whole process): the idle main menu, and a
# one-player match against the computer in each game type, with no keys
# pressed. When the cuyo package is installed, it runs beside the game over
# the same seconds (its menu beside the menu, a game against its computer
# beside each match), so both see the same load, and the ratios are printed.
# Also printed: the game's sound mixing thread on its own, and the resident
# memory of both programs on each screen, the game's split by where it lies.
# Run it under Xvfb with Mesa's software renderer:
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
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Ticks of the game's sound threads (SDL names them SDLAudio...).
sound_ticks() {
  local sum=0 t
  for t in /proc/"$1"/task/*; do
    grep -q '^SDLAudio' "$t/comm" 2>/dev/null && sum=$(( sum + $(awk '{print $14 + $15}' "$t/stat") ))
  done
  echo "$sum"
}
share() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f", t * 100 / (hz * s)}'; }
resident() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo -; }
# Percent of one core each process used over the next $seconds seconds,
# after 2 s for the screens to settle (the first frames of a screen compile
# the software rasterizer's shaders); sets cpu_game, cpu_sound, cpu_peer.
measure() {
  local g0 s0 p0=0 g1 s1 p1=0
  sleep 2
  g0=$(ticks "$pid"); s0=$(sound_ticks "$pid")
  [ -n "$peerPid" ] && p0=$(ticks "$peerPid")
  sleep "$seconds"
  g1=$(ticks "$pid"); s1=$(sound_ticks "$pid")
  [ -n "$peerPid" ] && p1=$(ticks "$peerPid")
  cpu_game=$(share $(( g1 - g0 )))
  cpu_sound=$(share $(( s1 - s0 )))
  cpu_peer=; [ -n "$peerPid" ] && cpu_peer=$(share $(( p1 - p0 )))
  return 0
}
ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then echo "scale=1; $1 / $2" | bc; else echo "-"; fi; }
# The game's resident memory by where it lies, in MB.
memory_split() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { path = $6; group = "heap and anonymous (pictures, textures, sounds, music)"
      if (path ~ /swrast|gallium|LLVM|libGL|libglapi|libEGL|libgbm|libdrm|libxshmfence|libsensors|libelf|libz3|libedit/) group = "OpenGL driver (Mesa, LLVM)"
      else if (path ~ /gtk|gdk|glib|gio|gobject|gmodule|pango|cairo|harfbuzz|fontconfig|freetype|pixman|atk|epoxy|fribidi|thai|graphite|png|xkbcommon|wayland|dbus/) group = "GTK and its libraries"
      else if (path ~ /SDL|dumb|vorbis|ogg|jpeg|asound|pulse|sndfile|FLAC|opus|mpg123|mp3lame|udev|X11|xcb|Xext|Xrandr|Xi|Xcursor|Xfixes|Xss|Xxf86|Xrender|Xinerama|Xau|Xdmcp|enet/) group = "SDL, X, sound and picture libraries"
      else if (path ~ /\/vessa$/) group = "the game'"'"'s own code"
      else if (path ~ /SYSV/) group = "X shared memory (window picture)"
      else if (path ~ /\.so/ || path ~ /\/usr\//) group = "other libraries (C, C++, ...)"
      next }
    /^Rss:/ { kb[group] += $2 }
    END { for (g in kb) printf "  %-54s %6.1f\n", g, kb[g] / 1024 }' "/proc/$1/smaps" | sort
}

# The peer game, fresh each time, with its own preferences: none from the
# player's or an earlier run's games change how it starts. With "game" it
# starts a game against its computer (player against the computer, a new
# game, and Space starts the level), then gives the focus back.
cuyo=$(command -v cuyo || echo /usr/games/cuyo)
peerPid=
trap 'kill $pid $peerPid 2>/dev/null || true; rm -rf "$work"' EXIT
start_peer() {
  [ -x "$cuyo" ] || return 0
  mkdir -p "$work/peer-home"
  HOME="$work/peer-home" "$cuyo" -g 640x480 >/dev/null 2>&1 & peerPid=$!
  peerWindow=
  for _ in $(seq 300); do
    peerWindow=$(xdotool search --onlyvisible --pid "$peerPid" --class cuyo 2>/dev/null | head -n1 || true)
    [ -n "$peerWindow" ] && break
    sleep 0.1
  done
  [ -n "$peerWindow" ] || fail "cuyo's window did not open"
  if [ "$1" = game ]; then
    xdotool windowfocus --sync "$peerWindow"
    for k in c n space; do
      xdotool key "$k"
      sleep 1
    done
  fi
  xdotool windowfocus --sync "$game"
}
stop_peer() {
  [ -n "$peerPid" ] || return 0
  peer_memory=$(resident "$peerPid")
  shot "$peerWindow" "cuyo-$1"
  kill "$peerPid"
  wait "$peerPid" 2>/dev/null || true
  peerPid=
}

# The game-type buttons of the set-up screen.
type_x=(138 331 515)

declare -A vessa sound peer memory peermemory
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The match's score label in place at (19, 445) (scenery 0 draws from the
# first panel picture).
match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }
start_game
reach_menu
wait_for menu_shown
shot "$game" menu
start_peer menu
measure
vessa[menu]=$cpu_game sound[menu]=$cpu_sound peer[menu]=$cpu_peer memory[menu]=$(resident "$pid")
split_menu=$(memory_split "$pid")
stop_peer menu
peermemory[menu]=${peer_memory:-}
for t in $types; do
  press_away 320 170 menu_shown  # one player
  wait_for setup_shown
  click "${type_x[$t]}" 277
  shot "$game" "setup-$t"
  press_away 320 450 setup_shown  # play
  # Fades, loading label and countdown.
  wait_until 120 match_shown || fail "the match did not show"
  shot "$game" "match-$t-start"
  start_peer game
  measure
  vessa[match$t]=$cpu_game sound[match$t]=$cpu_sound peer[match$t]=$cpu_peer memory[match$t]=$(resident "$pid")
  [ -n "${split_match:-}" ] || split_match=$(memory_split "$pid")
  stop_peer "game-$t"
  peermemory[match$t]=${peer_memory:-}
  shot "$game" "match-$t-end"
  kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
  # Escape is read in match frames only: held until the menu is back.
  xdotool windowfocus --sync "$game"
  xdotool keydown Escape
  wait_for menu_shown 180
  xdotool keyup Escape
done
# Quit ends the menu on the press.
point 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-24s %8s %8s %8s %10s %12s %10s\n' "CPU, % of one core" vessa cuyo ratio "of which" "vessa MB" "cuyo MB"
printf '%-24s %8s %8s %8s %10s %12s %10s\n' "" "" "" "" "sound" "resident" "resident"
line() {  # NAME KEY
  local r=-
  [ -n "${peer[$2]:-}" ] && r="$(ratio "${vessa[$2]}" "${peer[$2]}")x"
  printf '%-24s %8s %8s %8s %10s %12s %10s\n' "$1" "${vessa[$2]}" "${peer[$2]:--}" "$r" "${sound[$2]}" \
    "${memory[$2]}" "${peermemory[$2]:--}"
}
line "idle main menu" menu
for t in $types; do line "match, game type $t" "match$t"; done
echo "(over $seconds s each, side by side; 'sound' is the game's mixing thread alone; screenshots in $shots)"
echo "resident memory of the game in the menu, MB:"
echo "$split_menu"
echo "and in the first match, MB:"
echo "$split_match"
