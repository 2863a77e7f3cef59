#!/usr/bin/env bash
# "Play from here" in the real game: a recording watched with `vessa
# --replay`, sought forward, the panel opened with H and closed with Escape
# (the viewer stays), opened again by a click on its label; the left side
# taken against a computer one level up (a person played the right side),
# and the match played on from the frame shown until Escape. The game keeps
# the new match's recording, which replays headless and starts as the
# watched one did. Arguments: vessa, vessa-sim, the screenshot folder.
set -euo pipefail
fail() { echo "replay play on: $*"; exit 1; }
sim=$2
. "$(dirname "$0")/../game_driver.sh" "$1" "${3:-$(dirname "$1")/replay_play_on_shots}"
shot() { import -window "$game" "$shots/$1.png" 2>/dev/null || echo "no screenshot $1"; }
match_shown() { sprite_shown "$game" gfx/panel1.tga 657 772 763 797 19 445; }
# The gold line along the top of the panel and of the label.
gold_at() {  # X Y
  local p
  grab "$game" "$work/gold.png" || return 1
  p=$(convert "$work/gold.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:) ||
    return 1
  set -- $p
  [ "$1" -ge 200 ] && [ "$2" -ge 140 ] && [ "$2" -le 220 ] && [ "$3" -le 100 ]
}
panel_shown() { gold_at 320 151; }
label_shown() { gold_at 320 297; }
# While the viewer is paused its picture stands still: a key is held until
# what it does shows, and a key that only moves the panel's focus or value
# until the picture changes.
hold_until() {  # KEY CONDITION
  xdotool keydown "$1"
  wait_until 60 eval "$2" || fail "$1 did nothing"
  xdotool keyup "$1"
}
changes() { import -window "$game" "rgb:$work/before.rgb" 2>/dev/null; hold_until "$1" window_changed; }

# A computer match, played on from its second frame with the right side
# steered by a seeded hand: a recording where a person played the right.
"$sim" match --rule-set 1 --seed 6 --record "$work/source.vsr" >/dev/null || fail "vessa-sim match"
"$sim" replay "$work/source.vsr" --from 2 --take right --input-seed 5 --record "$work/watched.vsr" >/dev/null ||
  fail "vessa-sim replay --take"
mkdir -p "$work/replays"

launch_game() { exec "$work/vessa" --replay "$work/watched.vsr"; }
launch & pid=$!
game=$(find_game)
[ -n "$game" ] || fail "vessa --replay opened no window"
wait_until 120 match_shown || fail "the replay did not show the match"
xdotool windowfocus "$game" 2>/dev/null || true
# A press on the timeline two fifths along goes there (a held arrow key
# would repeat on a slow machine).
frames 2
point 260 8
import -window "$game" "rgb:$work/before.rgb" 2>/dev/null
xdotool mousedown 1
wait_until 60 window_changed || fail "the press on the timeline did not seek"
xdotool mouseup 1
frames 2
wait_for label_shown
shot 1-label
hold_until h panel_shown
shot 2-panel
# Escape closes the panel, and the viewer goes on (Space plays on).
hold_until Escape '! panel_shown'
hold_until space window_changed
frames 10
kill -0 $pid 2>/dev/null || fail "Escape on the panel left the viewer"
point 320 310
frames 2
xdotool mousedown 1
wait_until 60 panel_shown || fail "a click on the label did not open the panel"
xdotool mouseup 1
# The strength row is up (a person played the right): from Play up to it,
# one level more, then Play.
changes Up
changes Right
shot 3-level
hold_until Return '! panel_shown'
wait_until 60 eval '! label_shown' || fail "the match did not start"
frames 30
shot 4-playing
# Escape ends the match; it is read between running frames, so it is held
# until the game has ended (the viewer closes after the match).
xdotool keydown Escape
expect_clean_exit
xdotool keyup Escape

recorded=("$work"/replays/*.vsr)
[ -f "${recorded[0]}" ] || fail "the match played on was not recorded"
[ ${#recorded[@]} = 1 ] || fail "${#recorded[@]} recordings for one match"
report=$("$sim" replay "${recorded[0]}") || fail "vessa-sim replay: $report"
first=${report%%$'\n'*}
echo "replay play on: $first"
grep -q "played on from frame 2 on the right against its computer, played on from frame [0-9]* on the left against computer 2\$" \
  <<<"$first" || fail "not the takeovers asked for: $first"
# The new match starts as the watched one: their traces agree up to the
# frame it was taken over at.
from=$(sed -n 's/.*played on from frame \([0-9]*\) on the left.*/\1/p' <<<"$first")
[ "${from:-0}" -gt 300 ] || fail "taken over at frame ${from:-0}, before the seek"
"$sim" replay "$work/watched.vsr" --trace "$work/a.trace" >/dev/null || fail "vessa-sim replay (watched)"
"$sim" replay "${recorded[0]}" --trace "$work/b.trace" >/dev/null || fail "vessa-sim replay (played on)"
[ "$(grep -v '^#' "$work/a.trace" | sed -n "1,$(( from - 1 ))p")" = "$(grep -v '^#' "$work/b.trace" | sed -n "1,$(( from - 1 ))p")" ] ||
  fail "the match played on parted from the recording before frame $from"
echo "replay play on: ok (screenshots in $shots)"
