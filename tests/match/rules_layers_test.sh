#!/usr/bin/env bash
# The rules stand on their own: no file of board/, cpu/, match/ or online/
# includes a platform library, the engine's platform parts, the screens,
# the settings or the application, and vessa-sim links no window, sound or
# input library. Arguments: the source folder, vessa-sim.
set -euo pipefail
src=$1 sim=$2
fail=0

# The engine headers the rules may use: plain values and interfaces.
allowed='^engine/(KRandom|KeyIds|KDatagramLink|AtomicFile|RegularFile|BuildId)\.h$'
while IFS= read -r -d '' file; do
  while IFS= read -r line; do
    inc=$(sed -E 's/^#include [<"]([^">]+)[">].*/\1/' <<<"$line")
    case "$line" in
      *'<'*)
        # System headers: the C and C++ libraries only.
        if grep -qiE '^(SDL|GL/|gtk|gdk|X11|vorbis|ogg|dumb|jpeg|enet|AL/)' <<<"$inc"; then
          echo "$file: includes the platform library <$inc>"; fail=1
        fi ;;
      *)
        case "$inc" in
          board/*|cpu/*|match/*|online/*) ;;
          engine/*) grep -qE "$allowed" <<<"$inc" || { echo "$file: includes the engine's $inc"; fail=1; } ;;
          *) echo "$file: includes $inc from outside the rules"; fail=1 ;;
        esac ;;
    esac
  done < <(grep -E '^#include ' "$file" || true)
done < <(find "$src/board" "$src/cpu" "$src/match" "$src/online" -name '*.cpp' -print0 -o -name '*.h' -print0)

if linked=$(ldd "$sim" | grep -iE 'libSDL|libGL(\.|X|dispatch)|libgtk|libgdk|libX11|libvorbis|libdumb|libjpeg|libasound|libpulse'); then
  echo "vessa-sim links platform libraries:"; echo "$linked"; fail=1
fi
[ $fail = 0 ] && echo "rules layers: ok"
exit $fail
