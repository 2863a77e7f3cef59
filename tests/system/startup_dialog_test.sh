#!/usr/bin/env bash
# Drives the real start-up dialog with xdotool and checks the settings files
# it leaves behind for "Play", "Quit" and quit signals.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cp "$exe" "$work/vessa"

byte() { od -An -tu1 "$1" | tr -d ' \n'; }

# Starts the game, waits for the dialog's window to be mapped and gives it
# the keyboard focus. Started as from a terminal: a script's background job
# would ignore Ctrl-C.
open_dialog() {
  env --default-signal=INT ${launch_env:-} "$work/vessa" & pid=$!
  win=
  for _ in $(seq 300); do
    # Only this run's own dialog: other tests' windows may share the display.
    for win in $(xdotool search --name "Welcome to Vessa !" 2>/dev/null || true); do
      xprop -id "$win" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" &&
        xwininfo -id "$win" 2>/dev/null | grep -q 'Map State: IsViewable' && break 2
    done
    win=
    sleep 0.1
  done
  # A game stuck in a system call may not hear a polite signal.
  [ -n "$win" ] || { echo "dialog did not open"; kill -KILL $pid; exit 1; }
  xdotool windowfocus --sync "$win"
}

expect_exit() {  # STEP [STATUS, default 0]
  for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "$1: game still running"; kill $pid; exit 1; fi
  local rc=0
  wait $pid || rc=$?
  [ $rc -eq "${2:-0}" ] || { echo "$1: exit code $rc, expected ${2:-0}"; exit 1; }
}

# "Play": a fullscreen.stt holding 7 shows the box unchecked and is written back as 1.
printf '\007' > "$work/data/fullscreen.stt"
open_dialog
# Escape does nothing: had it closed the dialog, Return would find none and
# the files would be written back as read, which the checks below tell.
xdotool key Escape
xdotool key Return
# The files are written as the dialog closes, before the game window opens.
# This copy has no pictures, so the game stops at a missing-file box; a
# desktop asking it to end there still ends it, with the preferences saved
# and the failing exit status of a missing data file.
for _ in $(seq 300); do [ "$(byte "$work/data/fullscreen.stt")" = 1 ] && break; sleep 0.1; done
for _ in $(seq 300); do xdotool search --name "^file not found$" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "^file not found$" >/dev/null 2>&1 || { echo "Play: no missing-file box"; kill $pid; exit 1; }
kill -TERM $pid
expect_exit Play 1
[ "$(byte "$work/data/fullscreen.stt")" = 1 ] || { echo "Play: fullscreen.stt is $(byte "$work/data/fullscreen.stt")"; exit 1; }
[ "$(byte "$work/data/gamepad.stt")" = 0 ] || { echo "Play: gamepad.stt wrong"; exit 1; }
[ -s "$work/prefs.raw" ] || { echo "Play: preferences not saved after SIGTERM at the box"; exit 1; }

# Ctrl-C or SIGTERM in the dialog ends it as "Quit": the files are written
# back as read (a missing one with its default), and no game follows.
for sig in INT TERM; do
  printf '\007' > "$work/data/fullscreen.stt"
  rm -f "$work/data/gamepad.stt" "$work/prefs.raw"
  open_dialog
  xdotool key space   # toggles "Play Full Screen"; the signal keeps the stored value
  kill -$sig $pid
  expect_exit "SIG$sig"
  [ "$(byte "$work/data/fullscreen.stt")" = 7 ] || { echo "SIG$sig: fullscreen.stt changed"; exit 1; }
  [ "$(byte "$work/data/gamepad.stt")" = 0 ] || { echo "SIG$sig: gamepad.stt not written"; exit 1; }
  [ ! -e "$work/prefs.raw" ] || { echo "SIG$sig: the game started after the dialog"; exit 1; }
done

# "Quit" (fourth in the tab order) writes back what was read, untouched.
printf '\000' > "$work/data/fullscreen.stt"
printf '\001' > "$work/data/gamepad.stt"
open_dialog
xdotool key space   # toggles "Play Full Screen", but Quit keeps the stored values
xdotool key Tab Tab Tab space
expect_exit Quit
[ "$(byte "$work/data/fullscreen.stt")" = 0 ] || { echo "Quit: fullscreen.stt changed"; exit 1; }
[ "$(byte "$work/data/gamepad.stt")" = 1 ] || { echo "Quit: gamepad.stt changed"; exit 1; }
# "Help" where no browser can open the page (xdg-open gives up): a box
# names the page's file. It is no failure: ending the game afterwards
# gives exit status 0.
mkdir -p "$work/no-browser"
printf '#!/bin/sh\nexit 3\n' > "$work/no-browser/xdg-open"
chmod +x "$work/no-browser/xdg-open"
launch_env="PATH=$work/no-browser" open_dialog
xdotool key Tab Tab Tab Tab Tab space   # "Help", last in the tab order
for _ in $(seq 300); do xdotool search --name "^Help$" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "^Help$" >/dev/null 2>&1 || { echo "Help: no box without a browser"; kill $pid; exit 1; }
kill -TERM $pid
expect_exit Help 0
# FIFOs in the settings files' places would hold an open for reading until
# something wrote to them: they are passed over, the dialog opens at once
# and a quit signal ends the game; the values go back as real files.
rm -f "$work/data/fullscreen.stt" "$work/data/gamepad.stt"
mkfifo "$work/data/fullscreen.stt" "$work/data/gamepad.stt"
open_dialog
kill -TERM $pid
expect_exit FIFO
[ -f "$work/data/fullscreen.stt" ] && [ "$(byte "$work/data/fullscreen.stt")" = 1 ] ||
  { echo "FIFO: fullscreen.stt not written back as a file"; exit 1; }
echo "startup dialog: ok"
