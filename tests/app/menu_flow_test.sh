#!/usr/bin/env bash
# Plays the real game from outside with xdotool, as a new player would: "Play"
# in the start-up dialog, on past the driver page (software OpenGL under
# Xvfb), options, music one step up, back, the set-up screen, back, quit. Each
# step waits until the game shows its outcome. Checks the files the game
# leaves and its exit code, and keeps a screenshot of each screen in the
# folder given as second argument.
set -euo pipefail
fail() { echo "menu flow: $*"; exit 1; }
. "$(dirname "$0")/../game_driver.sh" "$1" "${2:-$(dirname "$1")/menu_flow_shots}"
shot() { import -window "$1" "$shots/$2.png" 2>/dev/null || echo "no screenshot $2"; }
on_dialog() { shot "$1" 1-dialog; }
shot_first() { shot "$game" 2-first-screen; }

# What each screen shows once it is in place (sprites of crops.tga).
options_shown() { sprite_shown "$game" gfx/crops.tga 227 250 340 278 20 195; }
# Music level 10: the tenth step of the level bar, drawn at x 171 + 9 * 9.
music_ten_shown() { sprite_shown "$game" gfx/crops.tga 113 183 122 203 252 196; }
start_game
# Without hardware OpenGL the driver page waits for a click: its own
# continue button plays on.
reach_menu 'shot_first'
shot "$game" 3-main-menu

# Options (centred at y 230; the menu's cursor tip is 8, 10 off its hotspot).
press_away 300 250 menu_shown
wait_for options_shown
shot "$game" 4-options
# Music plus: one click raises the level by one, on the release.
click 312 217
wait_for music_ten_shown
shot "$game" 5-options-music-up
# Back, bottom left; the buttons slide in again.
press_away 50 470 options_shown
wait_for menu_shown
shot "$game" 6-main-menu-again
# Two players: the set-up screen. Game type 2 acts on the press, its group
# size 3 on the release; back without playing.
press_away 300 210 menu_shown
wait_for setup_shown
click 500 275
click 450 343
shot "$game" 7-game-setup
press_away 50 470 setup_shown
wait_for menu_shown
# Quit ends the menu on the press.
xdotool mousemove --window "$game" 302 290
xdotool mousedown 1
expect_clean_exit
xdotool mouseup 1

byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' \n'; }
[ "$(byte "$work/data/fullscreen.stt" 0)" = 1 ] || fail "fullscreen.stt is not 1"
[ "$(byte "$work/data/gamepad.stt" 0)" = 0 ] || fail "gamepad.stt is not 0"
[ -f "$work/prefs.raw" ] || fail "prefs.raw not written"
[ "$(stat -c %s "$work/prefs.raw")" = 28 ] || fail "prefs.raw is not 28 bytes"
# sfxLevel 7, musicLevel 9 + 1, group sizes 3 and 4, scenery 0, game type 2, difficulty 0.
fields=$(od -An -t d4 -v "$work/prefs.raw" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
[ "$fields" = "7 10 3 4 0 2 0" ] || fail "prefs.raw holds $fields"
echo "menu flow: ok (screenshots in $shots)"
