#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, prefix /usr), checks the
# layout and the permissions, validates the desktop entry and the metainfo,
# and plays a match with the staged vessa-sim. Arguments: the build folder,
# the source folder, and `skip` to leave out the check for compiled-in paths.
set -euo pipefail
build=$1
source=$2
fail() { echo "install tree: $*"; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
cd "$stage"

# Exactly these files: the two executables, the build's data without any
# settings a run from the build folder wrote, and the desktop files.
{
  echo usr/games/vessa
  echo usr/games/vessa-sim
  (cd "$build/data" && find . -type f ! -name '*.stt' | sed 's#^\./#usr/share/games/vessa/#')
  echo usr/share/applications/vessa.desktop
  for size in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x$size/apps/vessa.png"; done
  echo usr/share/metainfo/org.vessa_game.Vessa.metainfo.xml
  echo usr/share/man/man6/vessa.6.gz
  echo usr/share/man/man6/vessa-sim.6.gz
  for package in vessa vessa-data; do
    echo "usr/share/doc/$package/copyright"
    echo "usr/share/doc/$package/changelog.gz"
  done
} | sort > "$stage/expected"
find usr -type f | sort > "$stage/found"
diff -u "$stage/expected" "$stage/found" || fail "the installed files differ from the list above"
diff -r -x '*.stt' "$build/data" usr/share/games/vessa >/dev/null || fail "installed data differs from the build's"

# Read-only for everyone but root; executables and folders 755, the rest 644.
bad=$(find usr \( -type d -o -path 'usr/games/*' \) ! -perm 755; find usr -type f ! -path 'usr/games/*' ! -perm 644)
[ -z "$bad" ] || fail "wrong permissions: $bad"

for size in 16 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "usr/share/icons/hicolor/${size}x$size/apps/vessa.png")
  [ "$got" = "${size}x$size" ] || fail "the ${size} px icon is $got"
done
desktop-file-validate usr/share/applications/vessa.desktop || fail "desktop entry refused"
appstreamcli validate --no-net usr/share/metainfo/org.vessa_game.Vessa.metainfo.xml || fail "metainfo refused"
grep -q '^Exec=vessa$' usr/share/applications/vessa.desktop || fail "the entry does not start vessa"
for page in vessa vessa-sim; do
  zcat "usr/share/man/man6/$page.6.gz" | grep -q '^\.TH [A-Z\\-]* 6 ' || fail "man page $page(6) has no title line"
done
grep -q '^License: Expat$' usr/share/doc/vessa/copyright || fail "the copyright file names no licence"
zcat usr/share/doc/vessa/changelog.gz | head -n 1 | grep -q "^vessa ($(cd "$build" && ./vessa --version | sed -n '1s/^vessa //p'))" ||
  fail "the changelog's first entry is not this version"

# No path of the build or the sources is compiled into the executables
# (debug information, which names the sources' folder, aside).
for exe in vessa vessa-sim; do strip --strip-debug -o "$exe.stripped" "usr/games/$exe"; done
for path in "$build" "$source"; do
  [ "${3:-check}" = skip ] && break
  ! grep -q -F "$path" vessa.stripped vessa-sim.stripped || fail "an executable holds the path $path"
done

# The staged simulator plays the same match as the build's.
play() { "$1" match --seed 9 --matches 2 | grep -v frames/s; }
[ "$(play usr/games/vessa-sim)" = "$(play "$build/vessa-sim")" ] || fail "the staged vessa-sim plays differently"
[ -n "$(play usr/games/vessa-sim)" ] || fail "the staged vessa-sim printed nothing"
echo "install tree: ok"
