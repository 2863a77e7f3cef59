# What the keyboard-only and pad-only flows look for on the screen, on top of
# game_driver.sh (sourced first).
shot() { import -window "$game" "$shots/$1.png" 2>/dev/null || echo "no screenshot $1"; }

options_shown() { sprite_shown "$game" gfx/crops.tga 227 250 340 278 20 195; }
controls_shown() { sprite_shown "$game" gfx/controls.tga 2 176 226 204 208 112; }
first_screen() { picture_shown "$game" page1.jpg || menu_shown; }
wait_shown() { wait_until "${2:-60}" eval "$1" || fail "$1 never held"; }

# The question after a match, from the panel of the first scenery. Its plate
# is translucent, so drawn twice it darkens: a wider fuzz than sprite_shown's.
question_shown() {
  local off
  import -window "$game" -crop 193x49+220+200 +repage "$work/question.png" 2>/dev/null || return 1
  convert "$work/data/gfx/panel1.tga" -crop 193x49+827+916 +repage "$work/asked.png" || return 1
  convert "$work/question.png" "$work/asked.png" -composite "$work/again.png" || return 1
  off=$(compare -metric AE -fuzz 25% "$work/question.png" "$work/again.png" null: 2>&1) || true
  [ -n "$off" ] && [ "${off%%.*}" -le 1891 ] 2>/dev/null
}
