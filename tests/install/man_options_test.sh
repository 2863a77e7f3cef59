#!/usr/bin/env bash
# Each man page's OPTIONS list the same options as its program's --help.
# Arguments: the build folder and the folder of the man pages' sources.
set -euo pipefail
build=$1
pages=$2
failures=0

# Option names at the start of the --help lines that describe options.
help_options() {
  "$build/$1" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' | grep -oE '(^|[ ,])--?[a-z][-a-z]*' |
    tr -d ' ,' | sort -u
}
# Option names in the tag lines (those after .TP) of the page's OPTIONS.
page_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$pages/$1.6" | sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g; s/\\f.//g' |
    grep -oE '(^|[ "])--?[a-z][-a-z]*' | tr -d ' "' | sort -u
}

for program in vessa vessa-sim; do
  help=$(help_options "$program")
  page=$(page_options "$program")
  [ -n "$help" ] || { echo "FAIL: $program --help lists no option"; failures=$((failures + 1)); continue; }
  if [ "$help" = "$page" ]; then
    echo "$program: $(echo $help)"
  else
    echo "FAIL: $program($program.6 OPTIONS against --help):"
    diff <(echo "$page") <(echo "$help") | grep '^[<>]' || true
    failures=$((failures + 1))
  fi
done
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
