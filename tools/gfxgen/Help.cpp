// The help page the start-up dialog opens.
#include "tools/gfxgen/Pictures.h"

namespace gfx {

// Returns the whole help page as one HTML document in a raw string literal. Main writes it
// unchanged, in binary mode, to help/index.html under the data folder. The text inside the
// delimiters must never contain a closing parenthesis followed by a double quote, because that
// pair would end the literal early. Symbols such as the suit and moon signs are written as numeric
// character entities, so this source stays plain ASCII while the page still declares UTF-8. The
// fonts Dosis and Leckerli One come first in the CSS lists, with generic fallbacks behind them.
std::string helpPage() {
  // The page names the same labels that MenuSprites draws: "1 Player vs Computer", "2 Players",
  // "Options", "Quit", "Back", "Play!", the three game types and the Easy, Medium and Hard
  // difficulties. Its group sizes of 2 to 5 match the four round buttons there, which are
  // captioned k + 2 for k from 0 to 3. If a caption or a count changes in the sprite code, this
  // text has to be edited by hand to match.
  return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Vessa - How to play</title>
<style>
body { margin: 0; font-family: "Dosis", "DejaVu Sans", sans-serif; background: #06203a;
       color: #eaf6ff; line-height: 1.5; }
header { background: linear-gradient(#1a78a8, #0c3f6e); padding: 24px; text-align: center;
         border-bottom: 3px solid #ffd36a; }
header h1 { margin: 0; font-family: "Leckerli One", cursive; font-size: 56px; color: #ffd36a;
            text-shadow: 2px 3px 0 #1a0c30; }
header p { margin: 4px 0 0; font-size: 18px; }
main { max-width: 860px; margin: 0 auto; padding: 8px 24px 40px; }
h2 { color: #ffd36a; border-bottom: 1px solid #2a5a80; padding-bottom: 4px; margin-top: 32px; }
table { border-collapse: collapse; width: 100%; margin: 8px 0; }
th, td { border: 1px solid #2a5a80; padding: 6px 10px; text-align: left; vertical-align: top; }
th { background: #0c3f6e; color: #ffe9a8; }
kbd { background: #eaf6ff; color: #06203a; border-radius: 4px; padding: 1px 6px;
      font-family: "DejaVu Sans Mono", monospace; font-size: 90%; box-shadow: 0 2px 0 #7aa0c0; }
.card { background: #0b2f52; border: 1px solid #2a5a80; border-radius: 12px; padding: 12px 18px;
        margin: 12px 0; }
.card h3 { margin: 0 0 6px; color: #7ee8ff; }
.colours span { display: inline-block; margin-right: 14px; }
</style>
</head>
<body>
<header>
<h1>Vessa</h1>
<p>Drop, match and flood your rival in a duel of falling pairs.</p>
</header>
<main>

<h2>The goal</h2>
<p>Each player owns a well six drops wide and eleven high. Pairs of drops fall into it; slide
and turn each pair before it lands. Clear drops to send trouble to the other well. A player whose
drops pile up to the top of the well (or are lifted above the screen by water) loses the round.
Win two rounds to win the duel. Against the computer, every rival you beat brings a stronger
one: ten of them wait for you.</p>
<p class="colours">The five colours each carry a symbol, so you can tell them apart by shape
too: <span>&#9829; red heart</span><span>&#9827; green clover</span><span>&#9830; blue
diamond</span><span>&#9733; yellow star</span><span>&#9790; purple moon</span></p>

<h2>The three game types</h2>
<div class="card"><h3>Classic</h3>
<p>Drops of one colour that touch each other form a group. When a group reaches the size chosen
on the set-up screen (2 to 5 drops), it bursts. Every burst, and even more every chain of bursts,
sends black drops into your rival's well, or cuts and strikes their drops with scissors and
thunder and turns them black. Black drops only go away when the round ends.</p></div>
<div class="card"><h3>Pairs</h3>
<p>Every drop is either a round orb or a cut gem. An orb and a gem of the same colour that touch
each other burst together. Chains score more. On the hard difficulty your bursts also send black
drops to your rival.</p></div>
<div class="card"><h3>Flood</h3>
<p>Drops are solid blocks or airy bubbles. A group of one colour bursts when it is at least as
large as the size chosen on the set-up screen and holds both a block and a bubble. Each burst
raises the water in your rival's well, which lifts their whole stack towards the top, and lowers
your own water a little. Blocks of one colour that touch melt together so you can see your
groups.</p></div>

<h2>Controls</h2>
<table>
<tr><th></th><th>One player (against the computer)</th><th>Two players: left well</th>
<th>Two players: right well</th></tr>
<tr><td>Move left</td><td><kbd>&larr;</kbd></td><td><kbd>Z</kbd></td><td><kbd>&larr;</kbd></td></tr>
<tr><td>Move right</td><td><kbd>&rarr;</kbd></td><td><kbd>C</kbd></td><td><kbd>&rarr;</kbd></td></tr>
<tr><td>Drop faster</td><td><kbd>&darr;</kbd></td><td><kbd>X</kbd></td><td><kbd>&darr;</kbd></td></tr>
<tr><td>Turn</td><td><kbd>Space</kbd> or right <kbd>Ctrl</kbd></td><td>left <kbd>Ctrl</kbd> or
left <kbd>Shift</kbd></td><td><kbd>Space</kbd> or right <kbd>Ctrl</kbd></td></tr>
<tr><td>Gamepad</td><td>first gamepad</td><td>second gamepad</td><td>first gamepad</td></tr>
</table>
<p>During a duel: <kbd>P</kbd> pauses and resumes, <kbd>Esc</kbd> leaves the duel and goes back
to the menu.</p>
<p><b>Gamepads:</b> tick <i>Use gamepad</i> in the start-up window. Push the stick or pad left and
right to move, down to drop faster, and press the first button to turn.</p>

<h2>The start-up window</h2>
<p><i>Play Full Screen</i> fills the whole screen instead of a window; <i>Use gamepad</i> turns
the gamepads on. <i>Play</i> starts the game, <i>Quit</i> leaves, <i>Help</i> opens this page.</p>

<h2>The menus</h2>
<table>
<tr><th>Menu</th><th>What it does</th></tr>
<tr><td>1 Player vs Computer</td><td>Opens the game set-up, then a duel against the computer
rivals, one after another.</td></tr>
<tr><td>2 Players</td><td>Opens the game set-up, then a duel between two players at one
keyboard.</td></tr>
<tr><td>Game set-up</td><td>Choose the game type (Classic, Pairs or Flood), the difficulty (Easy,
Medium or Hard) and, for Classic and Flood, how many drops a group needs. Click <i>Play!</i> to
start or <i>Back</i> to return.</td></tr>
<tr><td>Options</td><td>Set the music and sound volume with the <b>&minus;</b> and <b>+</b>
buttons or by clicking on the bar, and pick the scenery of the duel with the arrows (or let the
game surprise you).</td></tr>
<tr><td>Quit</td><td>Leaves the game. Your settings are kept for next time.</td></tr>
</table>
<p>When the computer has won two rounds, or when either player has in a two-player duel, the game
asks <i>Play again?</i>: <i>Yes</i> starts over against the same rival, <i>No</i> returns to the
menu.</p>
</main>
</body>
</html>
)";
}

}  // namespace gfx
