#!/usr/bin/env bash
# Measures by hand (not part of the test suite) the time from a mouse click
# on "Play" in the start-up dialog to the first menu frame (the CPU use of the
# idle menu and of matches is measure_cpu.sh's). Run under Xvfb:
#   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 \
#     SDL_AUDIODRIVER=dummy tests/app/measure_menu.sh build/vessa
# Software OpenGL brings up the driver page; the time it waits for its click
# is left out. Times come from the moments the game opens its files (strace):
# the settings files end the dialog, page1.jpg follows the window, crops.tga
# is the last picture the first menu frame needs.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
pid=
cp "$exe" "$work/vessa"
cp -r "$(dirname "$exe")/data" "$work/"
rm -f "$work/data/"*.stt "$work/prefs.raw"
log=$work/open.log

strace --seccomp-bpf -f -ttt -e trace=openat -o "$log" "$work/vessa" 2>/dev/null & pid=$!
for _ in $(seq 100); do
  dialog=$(xdotool search --name "Welcome to Vessa !" 2>/dev/null | head -n1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
sleep 1
# "Play" sits at the dialog's bottom right.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove --window "$dialog" $((WIDTH - 61)) $((HEIGHT - 17))
sleep 0.3
play=$(date +%s.%N)
xdotool click 1
sleep 3
game=$(xwininfo -root -tree | awk '$2 == "\"Vessa\":" && / 640x480\+/ {print $1; exit}')
xdotool mousemove --window "$game" 400 420
sleep 0.3
page=$(date +%s.%N)
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
xdotool mousemove --window "$game" 600 100
sleep 3

opened() { awk -v f="$1" 'index($0, f) {print $2; exit}' "$log"; }
after() { awk -v f="$1" -v t="$2" 'index($0, f) && $2 > t {print $2; exit}' "$log"; }
dialogEnd=$(after fullscreen.stt "$play")
pageOpen=$(opened page1.jpg)
menuPictures=$(opened crops.tga)
music=$(opened vessa.xm)
echo "click on Play -> dialog closed:        $(echo "$dialogEnd - $play" | bc) s"
echo "dialog closed -> driver page loading:  $(echo "$pageOpen - $dialogEnd" | bc) s"
echo "driver page click -> music loading:    $(echo "$music - $page" | bc) s"
echo "driver page click -> menu pictures:    $(echo "$menuPictures - $page" | bc) s"
echo "Play -> menu, without the page's wait: $(echo "$pageOpen - $play + $menuPictures - $page" | bc) s"

xdotool mousemove --window "$game" 302 290 mousedown 1
sleep 0.2
xdotool mouseup 1
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
