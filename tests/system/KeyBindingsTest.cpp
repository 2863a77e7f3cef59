// The player's key and pad bindings: read through the match's own keyboard
// input with scripted keys, kept in controls.txt, and the file's damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/KeyBindings.h"
#include "app/SeatInput.h"
#include "app/SettingsFiles.h"
#include "board/Board.h"
#include "board/PieceQueue.h"
#include "engine/KControls.h"
#include "engine/KScriptedInput.h"
#include "match/MatchValues.h"
#include "settings/Prefs.h"
#include "tests/system/TempFolder.h"
#include "screens/LocalPlayers.h"

namespace {

// The bindings hold key positions, not key ids. This gives the position a key has on a US layout,
// so the cases can build bindings from kKey names.
int pos(uint8_t id) { return KControls::UsPositionOfKey(id); }

// KControls reads the scripted keys in `input` instead of a real keyboard. The two boards share
// one piece queue and stand for the two seats of a two-player match.
class KeyBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend must be set before any `bits()` call. `input` dies with the fixture, so TearDown
    // sets the backend back to null and no later test reads through a dangling pointer.
    KControls::SetBackend(&input);
    // `playerBindings()` is global and outlives each test. It is reset on the way in and on the
    // way out so that no test sees another test's edits.
    playerBindings() = defaultBindings();
    left.setKeys(2, twoPlayers);
    right.setKeys(1, twoPlayers);
  }
  void TearDown() override {
    KControls::SetBackend(nullptr);
    playerBindings() = defaultBindings();
    gamepadEnabled = 0;
  }
  // What the match reads for the Board this frame.
  static uint16_t bits(const Board& board) { return readKeyboardInput(board).bits; }

  KScriptedInput input;
  PieceQueue queue;
  Board left{queue, 0};
  Board right{queue, 1};
};

// These are the BoardInput bits the cases expect. `bits()` gives their OR when several keys act at
// once: holding Left and Space gives the right board `kL | kT`.
constexpr uint16_t kL = BoardInput::kLeft, kR = BoardInput::kRight, kD = BoardInput::kDrop,
                   kT = BoardInput::kTurn;

}  // namespace

// Each case holds exactly one key and checks both boards. Right Shift turns neither board in a
// two-player match, so it gives 0 to both.
TEST_F(KeyBindingsTest, EachControlKeyTurnsOnlyItsOwnPlayersPair) {
  struct Case {
    uint8_t key;
    uint16_t left, right;
  } cases[] = {
      {kKeyLeftControl, kT, 0}, {kKeyRightControl, 0, kT}, {kKeyLeftShift, kT, 0},
      {kKeyRightShift, 0, 0},   {kKeySpace, 0, kT},        {kKeyZ, kL, 0},
      {kKeyLeft, 0, kL},
  };
  for (const Case& c : cases) {
    // Clear the held keys first, or the previous case's key would still be down and its bits would
    // add to this case's.
    input.keys.reset();
    input.press(c.key);
    EXPECT_EQ(bits(left), c.left) << KControls::KeyName(c.key);
    EXPECT_EQ(bits(right), c.right) << KControls::KeyName(c.key);
  }
  // One player, alone at the keyboard, turns with Space and either Control
  // as always.
  Board alone(queue, 0);
  // Set up as a match against the computer. The next cases show that Space and both Controls all
  // turn this seat.
  alone.setKeys(2, vsComputer);
  for (uint8_t key : {kKeySpace, kKeyLeftControl, kKeyRightControl}) {
    input.keys.reset();
    input.press(key);
    EXPECT_EQ(bits(alone), kT) << KControls::KeyName(key);
  }
}

// Each case edits a fresh copy of the defaults, installs it, holds its keys and reads both boards.
// For "one key in both seats", F becomes the left seat's second slide-right key and the right
// seat's second turn key, so one F press gives `kR` on the left and `kT` on the right.
TEST_F(KeyBindingsTest, RemappedKeysMakeTheBoardInputs) {
  using Change = std::function<void(KeyBindings&)>;
  struct Case {
    const char* what;
    Change change;
    std::vector<uint8_t> held;
    uint16_t left, right;
  } cases[] = {
      {"defaults", [](KeyBindings&) {}, {kKeyZ, kKeyDown}, kL, kD},
      {"a second key for an action",
       [](KeyBindings& b) { b.of(Seat::leftPlayer).keysOf(Action::slideLeft)[1] = pos(kKeyA); },
       {kKeyA}, kL, 0},
      {"both keys of one action", [](KeyBindings& b) {
         // Both slots of the right seat's drop are replaced, so Down, its default drop key, no
         // longer drops. The next case checks that on its own.
         b.of(Seat::rightPlayer).keysOf(Action::drop) = {pos(kKeyP), pos(kKeyR)};
       },
       {kKeyR}, 0, kD},
      {"the replaced key does nothing",
       [](KeyBindings& b) { b.of(Seat::rightPlayer).keysOf(Action::drop) = {pos(kKeyP), 0}; }, {kKeyDown}, 0, 0},
      {"a key moved from the left seat to the right",
       [](KeyBindings& b) {
         // The left seat loses both turn-alt keys, so Left Shift belongs to the right seat alone
         // and the left board expects 0.
         b.of(Seat::leftPlayer).keysOf(Action::turnAlt) = {0, 0};
         b.of(Seat::rightPlayer).keysOf(Action::turnAlt)[1] = pos(kKeyLeftShift);
       },
       {kKeyLeftShift}, 0, kT},
      {"one key in both seats", [](KeyBindings& b) {
         b.of(Seat::leftPlayer).keysOf(Action::slideRight)[1] = pos(kKeyF);
         b.of(Seat::rightPlayer).keysOf(Action::turn)[1] = pos(kKeyF);
       },
       {kKeyF}, kR, kT},
      {"the one-player seat is not the right player's",
       [](KeyBindings& b) { b.of(Seat::onePlayer) = SeatBindings(); }, {kKeyLeft, kKeySpace}, 0, kL | kT},
  };
  // The last case empties the one-player seat, yet Left and Space still give the right board `kL |
  // kT`. The one-player bindings do not feed the right player.
  for (const Case& c : cases) {
    // A new copy each time, so the edits of one case never carry into the next.
    KeyBindings b = defaultBindings();
    c.change(b);
    playerBindings() = b;
    input.keys.reset();
    for (uint8_t key : c.held) input.press(key);
    EXPECT_EQ(bits(left), c.left) << c.what;
    EXPECT_EQ(bits(right), c.right) << c.what;
  }
}

// `keyUsedTwice(bindings, seat, action, slot)` looks at the key in one slot. It compares that key
// with the rest of its own seat and, for the two-player seats, with the other player's seat as
// well.
TEST_F(KeyBindingsTest, TheSameKeyTwiceIsFlaggedWithinASeatAndBesideIt) {
  KeyBindings b = defaultBindings();
  EXPECT_FALSE(keyUsedTwice(b, Seat::onePlayer, Action::turnAlt, 1));
  // The one-player keys never play beside the two-player ones.
  EXPECT_FALSE(keyUsedTwice(b, Seat::rightPlayer, Action::slideLeft, 0));
  // Z is the left seat's default slide-left key. Put into the right seat's second turn slot, it is
  // flagged from both sides. The right seat's first turn slot still holds a different key and
  // stays unflagged.
  b.of(Seat::rightPlayer).keysOf(Action::turn)[1] = pos(kKeyZ);
  EXPECT_TRUE(keyUsedTwice(b, Seat::rightPlayer, Action::turn, 1));
  EXPECT_TRUE(keyUsedTwice(b, Seat::leftPlayer, Action::slideLeft, 0));
  EXPECT_FALSE(keyUsedTwice(b, Seat::rightPlayer, Action::turn, 0));
  // Space already turns in the one-player seat, so adding it as a second drop key clashes within
  // that seat. Only slot 1 reports it.
  b.of(Seat::onePlayer).keysOf(Action::drop)[1] = pos(kKeySpace);
  EXPECT_TRUE(keyUsedTwice(b, Seat::onePlayer, Action::drop, 1));
  EXPECT_FALSE(keyUsedTwice(b, Seat::onePlayer, Action::drop, 0));
}

TEST_F(KeyBindingsTest, TheFileRoundTripsAndKeepsWhatItCanRead) {
  TempFolder folder;
  KeyBindings changed = defaultBindings();
  changed.of(Seat::leftPlayer).keysOf(Action::turn) = {pos(kKeyTab), pos(kKeyLeftControl)};
  changed.of(Seat::rightPlayer).keysOf(Action::drop) = {0, 0};
  // Pad buttons are indexed by Action. The -1 must survive the save and load like any other value.
  changed.of(Seat::onePlayer).buttons[static_cast<int>(Action::turn)] = kPadNorth;
  changed.of(Seat::onePlayer).buttons[static_cast<int>(Action::turnAlt)] = -1;
  playerBindings() = changed;
  saveBindings();
  playerBindings() = defaultBindings();
  // A clean file must load without printing anything, so stderr is captured and checked to be
  // empty.
  testing::internal::CaptureStderr();
  loadBindings();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(playerBindings() == changed);

  std::string text;
  ASSERT_TRUE(readSettingsText("controls.txt", text));
  // Keys are written as "seat.action = Name or Name". Pad buttons go on their own
  // "seat.pad.action" lines, and `kPadNorth` is written as y.
  EXPECT_NE(text.find("left-player.turn = Tab or Left Ctrl\n"), std::string::npos) << text;
  EXPECT_NE(text.find("one-player.pad.turn = y\n"), std::string::npos) << text;

  // Damaged and unknown lines among good ones: the good ones count, the
  // rest is left out with one message.
  storeSettingsText("controls.txt",
                    "# a comment\n"
                    "left-player.turn = Q\n"
                    "left-player.turn = Nonsense\n"
                    "middle-player.turn = Q\n"
                    "right-player.drop = A or B or C\n"
                    "no equals sign\n"
                    "\n"
                    "right-player.pad.drop = x\n"
                    "right-player.slide-left =\n"
                    "one-player.pad.turn = misc1\n");
  testing::internal::CaptureStderr();
  loadBindings();
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("5 damaged or unknown lines"), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
  KeyBindings expected = defaultBindings();
  // The later bad line for the same action does not undo the good Q before it. A single key fills
  // slot 0 and clears slot 1.
  expected.of(Seat::leftPlayer).keysOf(Action::turn) = {pos(kKeyQ), 0};
  expected.of(Seat::rightPlayer).buttons[static_cast<int>(Action::drop)] = kPadWest;
  // An empty value unbinds both slots and is not counted as damage.
  expected.of(Seat::rightPlayer).keysOf(Action::slideLeft) = {0, 0};
  EXPECT_TRUE(playerBindings() == expected) << bindingsToText(playerBindings());
}

// There is no controls.txt in the fresh folder. Loading still replaces the emptied seat with the
// defaults, so a load overwrites what is in memory rather than merging with it.
TEST_F(KeyBindingsTest, AMissingFileGivesTheDefaults) {
  TempFolder folder;
  playerBindings().of(Seat::onePlayer) = SeatBindings();
  loadBindings();
  EXPECT_TRUE(playerBindings() == defaultBindings());
}

// The choice is kept in data/startup.stt. A file holding the byte 7 reads as not skipped, because
// only the value 1 counts.
TEST(StartupChoiceTest, StartingWithoutTheDialogIsKeptUntilChangedBack) {
  TempFolder folder;
  EXPECT_FALSE(startupDialogSkipped()) << "the dialog shows by default";
  setStartupDialogSkipped(true);
  EXPECT_TRUE(startupDialogSkipped());
  setStartupDialogSkipped(false);
  EXPECT_FALSE(startupDialogSkipped());
  folder.write("data/startup.stt", {7});
  EXPECT_FALSE(startupDialogSkipped()) << "only 1 means skipped";
}
