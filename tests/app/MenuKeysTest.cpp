// The menus without a mouse: the focus each screen starts on, what the keys
// and pad buttons do there, and the sounds they play (the same as the
// mouse's), heard through the sound test backend.
#include <algorithm>

#include "app/ControlsScreen.h"
#include "app/KeyBindings.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "engine/SoundDevice.h"
#include "tests/app/MenuTestFixture.h"

namespace {

class MenuKeysTest : public MenuTest {
 protected:
  void SetUp() override {
    SetSoundBackendForTesting(SoundBackend::kManual);
    MenuTest::SetUp();
    input.joystickPresent[0] = true;
    input.joystick[0].standard = true;
    KControls::CaptureJoystick(0);
    mouse(0, 0, false);
    menuNavigator().forget();
    ClearSoundRecordForTesting();
  }
  void TearDown() override {
    KControls::ReleaseJoystick(0);
    MenuTest::TearDown();
    SetSoundBackendForTesting(SoundBackend::kSystem);
  }

  // A key pressed for one frame of `frame` and let go for the next.
  template <typename Frame>
  void key(int id, Frame frame) {
    input.press(id);
    frame();
    input.release(id);
    frame();
  }
  template <typename Frame>
  void button(int b, Frame frame) {
    input.joystick[0].buttons |= 1u << b;
    frame();
    input.joystick[0].buttons &= ~(1u << b);
    frame();
  }

  // A screen slid in, its back button in place, its entry sounds heard.
  void settle() {
    stage.slideX = 0;
    stage.slideVel = 0;
    stage.backX = 0;
    stage.backVel = 0;
    heard();
  }

  // The effects started since the last call, as "file@volume".
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const EffectStartForTesting& e : ReadSoundRecordForTesting().effects)
      out.push_back(e.file + "@" + std::to_string(e.volume));
    ClearSoundRecordForTesting();
    return out;
  }
};

const std::string kRollover = "rollover.ogg@95";
const std::string kScroll = "scrollmenu.ogg@200";
using Sounds = std::vector<std::string>;

}  // namespace

TEST_F(MenuKeysTest, MainMenuFocusStartsOnOnePlayerAndChoosesAsAClick) {
  settle();
  int choice = kChoiceNone;
  auto frame = [&] {
    const int c = menu.buttons();
    if (c != kChoiceNone) choice = c;
  };
  EXPECT_EQ(menu.focus(), kChoiceOnePlayer);
  key(kKeyReturn, frame);
  EXPECT_EQ(choice, kChoiceOnePlayer);
  EXPECT_EQ(heard(), Sounds{}) << "the choice is heard where it opens, as a click's is";

  choice = kChoiceNone;
  key(kKeyDown, frame);
  key(kKeyDown, frame);
  EXPECT_EQ(menu.focus(), kChoiceOptions);
  EXPECT_EQ(heard(), (Sounds{kRollover, kRollover}));
  button(kPadUp, frame);
  EXPECT_EQ(menu.focus(), kChoiceTwoPlayers);
  button(kPadSouth, frame);
  EXPECT_EQ(choice, kChoiceTwoPlayers);
  // Escape has nowhere to go back to: the focus goes to Quit.
  key(kKeyEscape, frame);
  EXPECT_EQ(menu.focus(), kChoiceQuit);
  EXPECT_EQ(heard(), (Sounds{kRollover, kRollover}));
  // A key held while the menu starts does nothing until pressed again.
  input.press(kKeyReturn);
  menu.enter();
  stage.slideX = 0;
  choice = kChoiceNone;
  frame();
  EXPECT_EQ(choice, kChoiceNone);
  input.release(kKeyReturn);
}

TEST_F(MenuKeysTest, GameSetupFocusStartsOnPlayAndTheRowsStepTheirChoices) {
  menu.slideOut();
  menu.setup().enter();
  settle();
  auto frame = [this] { menu.setup().frame(); };
  EXPECT_EQ(menu.setup().state().focus, kSetupPlay);
  menuGameType = 0;
  key(kKeyUp, frame);
  EXPECT_EQ(menu.setup().state().focus, kSetupDifficulty);
  key(kKeyRight, frame);
  EXPECT_EQ(prefs.difficulty, 1);
  key(kKeyUp, frame);
  EXPECT_EQ(menu.setup().state().focus, kSetupGroupSize);
  prefs.minGroupRuleSet2 = 5;
  key(kKeyRight, frame);
  EXPECT_EQ(prefs.minGroupRuleSet2, 2) << "wraps";
  key(kKeyUp, frame);
  button(kPadLeft, frame);
  EXPECT_EQ(menuGameType, 2);
  EXPECT_EQ(heard(), Sounds(6, kRollover)) << "three moves and three choices";
  // The game type without group sizes: the focus passes over them.
  key(kKeyLeft, frame);
  EXPECT_EQ(menuGameType, 1);
  key(kKeyDown, frame);
  EXPECT_EQ(menu.setup().state().focus, kSetupDifficulty);
  key(kKeyUp, frame);
  EXPECT_EQ(menu.setup().state().focus, kSetupType);
  key(kKeyDown, frame);
  key(kKeyDown, frame);
  EXPECT_EQ(menu.setup().state().focus, kSetupPlay);
  heard();
  key(kKeyReturn, frame);
  EXPECT_TRUE(menu.setup().state().started);
  EXPECT_EQ(heard(), Sounds{kRollover}) << "as a click on Play";
}

TEST_F(MenuKeysTest, GameSetupBackSoundsAsTheBackButton) {
  menu.slideOut();
  menu.setup().enter();
  settle();
  input.press(kKeyEscape);
  menu.setup().frame();
  input.release(kKeyEscape);
  EXPECT_FALSE(menu.setup().state().started);
  EXPECT_EQ(stage.slideVel, 20);
  const Sounds keyed = heard();
  // The same through the mouse on the back button.
  menu.slideOut();
  menu.setup().enter();
  settle();
  mouse(20, 470, true);
  menu.setup().frame();
  EXPECT_EQ(heard(), keyed);
  EXPECT_EQ(keyed, (Sounds{kRollover, kScroll}));
}

TEST_F(MenuKeysTest, OptionsKeysSetTheLevelsAndTheScenery) {
  menu.slideOut();
  menu.options().enter();
  settle();
  auto frame = [this] { menu.options().frame(); };
  prefs.musicLevel = 14;
  key(kKeyRight, frame);
  EXPECT_EQ(prefs.musicLevel, 14);
  key(kKeyLeft, frame);
  EXPECT_EQ(prefs.musicLevel, 13);
  EXPECT_EQ(ReadSoundRecordForTesting().musicMaster, 7 * 13);
  EXPECT_EQ(heard(), Sounds{}) << "the level steps are silent under the mouse too";
  button(kPadDown, frame);
  key(kKeyDown, frame);
  prefs.scenery = 6;
  key(kKeyRight, frame);
  EXPECT_EQ(prefs.scenery, 0);
  EXPECT_EQ(heard(), (Sounds{kRollover, kRollover, kRollover}));
  key(kKeyEscape, frame);
  EXPECT_EQ(stage.slideVel, 20);
  EXPECT_EQ(heard(), (Sounds{kRollover, kScroll})) << "as the back button";
}

TEST_F(MenuKeysTest, ControlsScreenBindsWhatIsPressedNext) {
  playerBindings() = defaultBindings();
  ControlsScreen controls(stage);
  controls.enter();
  auto frame = [&controls] { controls.frame(); };
  EXPECT_EQ(controls.state().row, 1);
  EXPECT_EQ(controls.state().column, 0);
  // Return starts the wait; Return itself is not taken, Q is.
  key(kKeyReturn, frame);
  EXPECT_TRUE(controls.state().capturing);
  key(kKeyQ, frame);
  EXPECT_FALSE(controls.state().capturing);
  const SeatBindings& one = playerBindings().of(Seat::onePlayer);
  EXPECT_EQ(one.keysOf(Action::slideLeft)[0], KControls::UsPositionOfKey(kKeyQ));
  // The pad column takes a pad button, also the east one.
  key(kKeyRight, frame);
  key(kKeyRight, frame);
  button(kPadSouth, frame);
  EXPECT_TRUE(controls.state().capturing);
  button(kPadEast, frame);
  EXPECT_EQ(one.buttonOf(Action::slideLeft), kPadEast);
  // Escape gives up waiting and keeps what was there.
  key(kKeyReturn, frame);
  key(kKeyEscape, frame);
  EXPECT_FALSE(controls.state().capturing);
  EXPECT_FALSE(controls.state().done);
  EXPECT_EQ(one.buttonOf(Action::slideLeft), kPadEast);
  // Backspace clears a key; the other seats keep theirs.
  key(kKeyLeft, frame);
  key(kKeyBackspace, frame);
  EXPECT_EQ(one.keysOf(Action::slideLeft)[1], 0);
  key(kKeyLeft, frame);
  key(kKeyBackspace, frame);
  EXPECT_EQ(one.keysOf(Action::slideLeft)[0], 0);
  EXPECT_TRUE(playerBindings().of(Seat::rightPlayer) == defaultSeatBindings(Seat::rightPlayer));
  heard();
  // The seat tabs: up to them, right to the left player's keys.
  key(kKeyUp, frame);
  key(kKeyRight, frame);
  EXPECT_EQ(controls.state().seat, 1);
  EXPECT_EQ(heard(), (Sounds{kRollover, kRollover}));
  // Reset, at the bottom, gives the shown seat its defaults back.
  key(kKeyUp, frame);
  EXPECT_EQ(controls.state().column, 1);
  key(kKeyReturn, frame);
  EXPECT_EQ(controls.state().row, 6);
  EXPECT_FALSE(playerBindings().of(Seat::onePlayer) == defaultSeatBindings(Seat::onePlayer));
  controls.state().seat = 0;
  key(kKeyReturn, frame);
  EXPECT_TRUE(playerBindings().of(Seat::onePlayer) == defaultSeatBindings(Seat::onePlayer));
  heard();
  key(kKeyEscape, frame);
  EXPECT_TRUE(controls.state().done);
  EXPECT_EQ(heard(), (Sounds{kRollover, kScroll})) << "as the back button";
  playerBindings() = defaultBindings();
}

TEST_F(MenuKeysTest, RematchQuestionTakesKeysAndButtons) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<int> buttons;
    int answer;
  } cases[] = {
      {"Y", {kKeyY}, {}, 0},
      {"N", {kKeyN}, {}, 1},
      {"Enter on the first focus", {kKeyReturn}, {}, 0},
      {"Escape", {kKeyEscape}, {}, 1},
      {"right, then Enter", {kKeyRight, kKeyReturn}, {}, 1},
      {"south", {}, {kPadSouth}, 0},
      {"east", {}, {kPadEast}, 1},
      {"d-pad right, south", {}, {kPadRight, kPadSouth}, 1},
  };
  for (const Case& c : cases) {
    RematchKeys keys;
    int answer = -1;
    auto frame = [&] {
      const int a = keys.poll();
      if (a >= 0 && answer < 0) answer = a;
    };
    for (int id : c.keys) key(id, frame);
    for (int b : c.buttons) button(b, frame);
    EXPECT_EQ(answer, c.answer) << c.what;
  }
  // Held when the question comes: not an answer until pressed again.
  input.press(kKeyY);
  RematchKeys keys;
  EXPECT_EQ(keys.poll(), -1);
  input.release(kKeyY);
  EXPECT_EQ(keys.poll(), -1);
  heard();
  input.press(kKeyRight);
  EXPECT_EQ(keys.poll(), -1);
  EXPECT_EQ(keys.focus(), 1);
  EXPECT_EQ(heard(), Sounds{kRollover});
  input.release(kKeyRight);
}
