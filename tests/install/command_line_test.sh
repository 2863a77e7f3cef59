#!/usr/bin/env bash
# Both programs' command lines as a script sees them: for --help, --version,
# a bad option, a bad replay and no display, the exit status, the stream
# written (the other one stays empty) and the first line. Arguments: the
# build folder and the project version.
set -uo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'junk' > "$work/bad.vsr"
"$build/vessa-sim" match --seed 3 --record "$work/good.vsr" >/dev/null || { echo "cannot record a match"; exit 1; }
failures=0
passed=0

# PROGRAM ARGS | STATUS | STREAM | FIRST LINE (or its start, before "...").
# Every row runs without a display, so a box the game opens only reaches
# standard error.
while IFS='|' read -r command status stream first; do
  command=$(echo "$command" | sed "s#BAD#$work/bad.vsr#; s#GOOD#$work/good.vsr#; s#MISSING#$work/missing.vsr#; s/ *$//")
  first=$(echo "$first" | sed "s#BAD#$work/bad.vsr#; s#MISSING#$work/missing.vsr#; s/^ *//")
  status=$(echo $status)
  stream=$(echo $stream)
  read -r program args <<<"$command"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy \
    timeout 60 "$build/$program" $args >"$work/out" 2>"$work/err" </dev/null)
  got=$?
  if [ "$stream" = out ]; then written=$work/out silent=$work/err; else written=$work/err silent=$work/out; fi
  problem=
  [ "$got" = "$status" ] || problem="exit status $got, expected $status"
  [ -s "$silent" ] && problem="$problem; wrote to the other stream: $(head -c 300 "$silent")"
  line=$(head -n 1 "$written")
  case "$first" in
    *...) [ "${line:0:${#first}-3}" = "${first%...}" ] ;;
    *) [ "$line" = "$first" ] ;;
  esac || problem="$problem; first line '$line', expected '$first'"
  if [ -n "$problem" ]; then
    echo "FAIL: $command: ${problem#; }"
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
done <<ROWS
vessa --help                       | 0 | out | Usage: vessa [OPTION]
vessa -h                           | 0 | out | Usage: vessa [OPTION]
vessa --version                    | 0 | out | vessa $version
vessa --bogus                      | 2 | err | vessa: unrecognized option '--bogus'
vessa extra                        | 2 | err | vessa: unexpected argument 'extra'
vessa --help=yes                   | 2 | err | vessa: option '--help' takes no value
vessa --replay                     | 2 | err | vessa: option '--replay' needs FILE
vessa --host 70000                 | 2 | err | vessa: bad port '70000' for --host (1 to 65535)
vessa --join                       | 2 | err | vessa: option '--join' needs CODE|HOST[:PORT]
vessa --server rooms:99999         | 2 | err | vessa: bad server 'rooms:99999' for --server (HOST or HOST:PORT)
vessa --server-ca                  | 2 | err | vessa: option '--server-ca' needs FILE
vessa --host --replay GOOD         | 2 | err | vessa: only one of --replay, --host and --join can be given
vessa --replay BAD                 | 1 | err | Replay: BAD: not a replay file
vessa --replay MISSING             | 1 | err | Replay: MISSING: cannot open the file (No such file or directory)
vessa --replay GOOD                | 1 | err | Vessa: No display was found: Vessa needs a graphical desktop.
vessa                              | 1 | err | Vessa: No display was found: Vessa needs a graphical desktop.
vessa-sim --help                   | 0 | out | Usage: vessa-sim match [--rule-set R] [--difficulty D] [--group-size G] [--left N] [--right N]
vessa-sim ladder -h                | 0 | out | Usage: vessa-sim match [--rule-set R] [--difficulty D] [--group-size G] [--left N] [--right N]
vessa-sim --version                | 0 | out | vessa-sim $version
vessa-sim match --bogus            | 2 | err | vessa-sim: argument 2: unknown option '--bogus'
vessa-sim                          | 2 | err | vessa-sim: missing mode: match, ladder, scenario, replay, online, synctest or rules-version
vessa-sim match --rule-set 3       | 2 | err | vessa-sim: argument 3: bad value '3' for --rule-set (0, 1 or 2)
vessa-sim replay BAD               | 2 | err | vessa-sim: BAD: not a replay file
vessa-sim replay MISSING           | 2 | err | vessa-sim: MISSING: cannot open the file (No such file or directory)
vessa-sim match --seed 3           | 0 | out | match 1: winner ...
ROWS

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
