#!/usr/bin/env bash
# The Debian packages end to end: builds vessa and vessa-data from this
# build tree, checks them with lintian (no error, no warning) and the
# executables with hardening-check, installs them with apt-get, and plays
# the installed game as an ordinary user
# on its own Xvfb, starting it with the desktop entry's command: the dialog's
# Quit, then music one step up in the options screen, then again to find the
# setting kept. The settings must land in that user's ~/.config/vessa/ and
# nothing under /usr; after apt-get remove nothing of the package is left.
# It changes the machine, so it runs in CI (CI=true) or when asked for with
# VESSA_PACKAGE_TEST=1, and is skipped otherwise.
set -euo pipefail
build=$1
shots=${2:-$build/tests/install/package_shots}
user=vessa-player
fail() {
  echo "package: $*"
  [ -s "${work:-}/game.log" ] && cat "$work/game.log"
  [ -s "${work:-}/xvfb.log" ] && tail -5 "$work/xvfb.log"
  exit 1
}

if [ "${CI:-}" != true ] && [ "${VESSA_PACKAGE_TEST:-}" != 1 ]; then
  echo "package: skipped; it installs the game system-wide (CI=true or VESSA_PACKAGE_TEST=1 runs it)"
  exit 77
fi
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi; }
as_root true 2>/dev/null || { echo "package: skipped; needs root or sudo without a password"; exit 77; }
for package in vessa vessa-data; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    fail "the package $package is installed already; remove it first"
  fi
done

. "$(dirname "$0")/../game_driver.sh" "$build/vessa" "$shots"
xvfb=
installed=0
cleanup() {
  set +e
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ "$installed" = 1 ] && as_root apt-get remove -y -q -o DPkg::Lock::Timeout=300 vessa vessa-data >/dev/null 2>&1
  rm -rf "$work"
}
step() { echo "package: $* (${SECONDS} s)"; }
trap cleanup EXIT

# The packages, from what this build holds.
step "building the packages"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/vessa_*_"$(dpkg --print-architecture)".deb)
data=$(ls "$work"/package/vessa-data_*_all.deb)
info() { dpkg-deb -f "$deb" "$1"; }
[ "$(info Package)" = vessa ] || fail "package name $(info Package)"
[ "$(info Section)" = games ] || fail "section $(info Section)"
case "$(info Depends)" in *libsdl2-2.0-0*libvorbisfile3*) ;; *) fail "Depends misses the libraries: $(info Depends)" ;; esac
case "$(info Depends)" in *"vessa-data (= $(info Version))"*) ;; *) fail "Depends misses vessa-data: $(info Depends)" ;; esac
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "vessa-data is not Architecture: all"
dpkg-deb -x "$deb" "$work/unpacked"
dpkg-deb -x "$data" "$work/unpacked"
! grep -qi 'vessa-game\.org' <(dpkg-deb -f "$deb"; dpkg-deb -f "$data"; grep -r -a -i -o 'vessa-game\.org' "$work/unpacked") ||
  fail "an address at a domain the project does not hold"
for package in "$deb" "$data"; do
  dpkg-deb -c "$package" | awk '{print $6}' | sed 's#^\./#/#; s#/$##' | grep -v '^$'
done > "$work/paths"
! grep -q '^/usr/local' "$work/paths" || fail "the packages put files under /usr/local"
grep -q '^/usr/share/games/vessa/' "$work/paths" || fail "no data in the packages"
! dpkg-deb -c "$deb" | grep -q 'usr/share/games/vessa/' || fail "the data is in the vessa package"
# What of the packages was not on the machine before: all of it must go again.
while read -r path; do [ -e "$path" ] || echo "$path"; done < "$work/paths" > "$work/new-paths"

# Debian's checks: lintian (informational tags are listed, not failed),
# and every hardening feature in both executables.
step "lintian and hardening-check"
lintian --info --display-info "$deb" "$data" >"$work/lintian.log" 2>&1 || true
! grep -q '^[EW]: ' "$work/lintian.log" || { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
grep -q '^I: ' "$work/lintian.log" && { echo "package: lintian's informational tags:"; grep '^I: ' "$work/lintian.log"; }
# Debian 12's C library start files carry no control-flow (CET) property,
# so no program linked there can show one: hardening-check leaves that out,
# and the code's own landing pads (endbr64, from -fcf-protection) are looked
# for instead, where the compiler makes them.
hardening-check --nocfprotection "$work/unpacked/usr/games/vessa" "$work/unpacked/usr/games/vessa-sim" \
  >"$work/hardening.log" 2>&1 || { cat "$work/hardening.log"; fail "hardening-check refuses an executable"; }
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  for exe in vessa vessa-sim; do
    [ "$(objdump -d "$work/unpacked/usr/games/$exe" | grep -c endbr64)" -gt 0 ] || fail "$exe is built without -fcf-protection"
  done
fi

step "installing $(basename "$deb") and $(basename "$data")"
installed=1
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" "$data" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install failed"; }

# An ordinary user, with no settings yet.
id -u "$user" >/dev/null 2>&1 || as_root useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_root rm -rf "$home/.config/vessa"
config=$home/.config/vessa

# A display of our own that the user may use.
Xvfb -displayfd 5 -nolisten tcp -noreset -screen 0 1280x1024x24 +extension GLX 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
xhost "+si:localuser:$user" >/dev/null || fail "cannot let $user use the display"

# The menu entry's command, found on the user's own PATH.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/vessa.desktop)
user_path=/usr/local/bin:/usr/bin:/bin:/usr/games
launch_game() {
  exec setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH="$user_path" DISPLAY="$DISPLAY" \
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy $command 2>>"$work/game.log"
}
[ "$(setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH="$user_path" sh -c "command -v $command")" = /usr/games/vessa ] ||
  fail "'$command' is not the installed game on the user's PATH"
# The installed programs answer --version and --help as GNU tools do, and
# the man page tells how to play online and watch replays.
[ "$(/usr/games/vessa --version | head -n 1)" = "vessa $(info Version)" ] || fail "vessa --version: $(/usr/games/vessa --version)"
# Whole outputs first: grep -q stops reading at its match, and under
# pipefail the writer's broken pipe would fail the check.
/usr/games/vessa-sim --help >"$work/sim-help.txt"
grep -q '^Usage: vessa-sim' "$work/sim-help.txt" || fail "vessa-sim --help shows no usage"
zcat /usr/share/man/man6/vessa.6.gz >"$work/vessa.6"
grep -q '^\.SS Playing online' "$work/vessa.6" || fail "vessa(6) does not tell how to play online"
grep -q '^\.SS Replays' "$work/vessa.6" || fail "vessa(6) does not tell about replays"

byte() { od -An -tu1 "$1" | tr -d ' \n'; }
fields() { od -An -t d4 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
shot() { import -window "$1" "$shots/$2.png" 2>/dev/null || echo "no screenshot $2"; }

step "playing as $user"
# 1. The dialog's Quit: the two one-byte files appear, with their defaults.
launch & pid=$!
dialog=$(find_dialog)
[ -n "$dialog" ] || fail "dialog did not open"
sleep 0.5
xdotool windowfocus --sync "$dialog"
shot "$dialog" 1-dialog
xdotool key Tab Tab Tab space
expect_clean_exit
[ "$(byte "$config/fullscreen.stt")" = 1 ] || fail "Quit: fullscreen.stt is not 1"
[ "$(byte "$config/gamepad.stt")" = 0 ] || fail "Quit: gamepad.stt is not 0"
[ ! -e "$config/prefs.raw" ] || fail "Quit wrote prefs.raw"

# 2. and 3. Play, the options screen, music one step up, back, quit: the
# second run starts from what the first saved.
options_shown() { sprite_shown "$game" gfx/crops.tga 227 250 340 278 20 195; }
# Music level N: the Nth step of the level bar, drawn at x 171 + (N - 1) * 9.
music_level_shown() { sprite_shown "$game" gfx/crops.tga 113 183 122 203 $(( 171 + ($1 - 1) * 9 )) 196; }
raise_music() {  # SHOT LEVEL: the level one click up should show
  start_game
  reach_menu
  press_away 300 250 menu_shown
  wait_for options_shown
  click 312 217   # music plus, on the release
  wait_for "music_level_shown $2"
  shot "$game" "$1-options"
  press_away 50 470 options_shown
  wait_for menu_shown
  # Quit ends the menu on the press.
  xdotool mousemove --window "$game" 302 290
  xdotool mousedown 1
  expect_clean_exit
  xdotool mouseup 1
}
raise_music 2 10
[ "$(fields "$config/prefs.raw")" = "7 10 2 4 0 1 0" ] || fail "first run: prefs.raw holds $(fields "$config/prefs.raw")"
raise_music 3 11
[ "$(fields "$config/prefs.raw")" = "7 11 2 4 0 1 0" ] || fail "second run: prefs.raw holds $(fields "$config/prefs.raw")"
[ -z "$(find "$config" ! -user "$user")" ] || fail "files in $config not owned by $user"
[ -z "$(find /usr -xdev -user "$user" 2>/dev/null)" ] || fail "the game wrote under /usr"

# Removed, nothing of the package is left.
step "removing the package"
as_root apt-get remove -y -q -o DPkg::Lock::Timeout=300 vessa vessa-data >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove failed"; }
installed=0
left=$(while read -r path; do [ -e "$path" ] && echo "$path"; done < "$work/new-paths" || true)
[ -z "$left" ] || fail "left after removal: $left"
left=$(find /usr -xdev -path /usr/local -prune -o -name '*vessa*' -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "package: ok (screenshots in $shots)"
