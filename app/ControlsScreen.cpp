/*
 * Runs the screen where each seat's actions are bound to keys and a pad button. run copies the
 * bindings, calls enter, then calls frame once per shown frame until the player goes back. Each
 * frame either captures a key or button for the focused slot, or reads menu moves, Backspace and
 * the mouse, and then draws. The focus is a (row, column) grid in ControlsScreenState: row 0 holds
 * the seat tabs, rows 1..kActionRows the actions with two key columns and a pad column, and
 * kBottomRow the back and reset buttons. Edits go straight into playerBindings(), and they are
 * saved only if they differ from the copy taken on entry.
 */
#include "app/ControlsScreen.h"

#include "app/ControlsSheet.h"
#include "app/KeyBindings.h"
#include "app/MenuItem.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "tools/gfxgen/Rects.h"

namespace {

namespace sheet = gfx::controls;

// Screen positions in pixels on the 640-wide screen.
constexpr int kTitleY = 112;
constexpr int kTabY = 150;
constexpr int kTabX[3] = {31, 209, 413};
constexpr int kHeaderY = 186;
constexpr int kRowY0 = 218;
constexpr int kRowStep = 38;
constexpr int kLabelX = 16;
constexpr int kSlotX[3] = {190, 336, 482};
constexpr int kStatusY = 410;
constexpr int kResetX = 220, kResetY = 446;
// The actions take rows 1..kActionCount, so the back-and-reset row comes right after them.
constexpr int kActionRows = kActionCount;
constexpr int kBottomRow = kActionRows + 1;

// Row 1 is at y 218, and each row after it is 38 lower: row 3 is at 218 + 2 * 38 = 294.
int rowY(int row) { return kRowY0 + (row - 1) * kRowStep; }

struct Box {
  int x, y, w, h;
  // Edges are inclusive, so a box answers over w + 1 by h + 1 pixels.
  bool contains(int mx, int my) const { return mx >= x && mx <= x + w && my >= y && my <= y + h; }
};

Box tabBox(int seat) { return {kTabX[seat], kTabY, sheet::kSeatTabs[seat].width(), sheet::kSeatTabs[seat].height()}; }
Box slotBox(int row, int column) { return {kSlotX[column], rowY(row), sheet::kKeyPlate.width(), sheet::kKeyPlate.height()}; }
Box resetBox() { return {kResetX, kResetY, sheet::kReset.width(), sheet::kReset.height()}; }

// The bottom row has two columns, back and reset; the tabs and action rows have three.
int columnsOf(int row) { return row == 0 ? 3 : row == kBottomRow ? 2 : 3; }

Box backBox(int backX) {
  const MenuItem& back = menuItemTable()[kRowBack];
  return {backX, back.dy, back.width(), back.height()};
}

// Column 0 of the bottom row is the back button, whose x follows the stage's backX as it slides.
Box focusBox(const ControlsScreenState& s, int backX) {
  if (s.row == 0) return tabBox(s.seat);
  if (s.row == kBottomRow) return s.column == 0 ? backBox(backX) : resetBox();
  return slotBox(s.row, s.column);
}

// The first pad button going down on either pad, or -1.
int padButtonDown() {
  // Pads 0 and 1 are tried in turn, and a pad that cannot be read is skipped; the lowest-numbered
  // button held wins.
  for (int8_t n = 0; n < 2; ++n) {
    KJoystickState state;
    if (!KControls::ReadJoystick(n, state)) continue;
    for (int b = 0; b < kPadButtonCount; ++b)
      if (state.padButton(b)) return b;
  }
  return -1;
}

void drawLabel(const std::string& text, const Box& box) {
  ControlsSheet& art = controlsSheet();
  const int centre = box.x + box.w / 2, y = box.y;
  // Text the sheet cannot letter is shown as "?".
  if (!art.drawText(text, centre, y)) art.drawText(text.empty() ? text : "?", centre, y);
}

}  // namespace

Seat ControlsScreen::shownSeat() const { return static_cast<Seat>(state_.seat); }

void ControlsScreen::showSeat(int seat) {
  // Choosing the seat already shown makes no sound.
  if (seat == state_.seat) return;
  state_.seat = seat;
  playRolloverSound();
}

void ControlsScreen::startCapture() {
  state_.capturing = true;
  // The key or click that started the capture must be let go first, or it would be bound at once.
  state_.waitingRelease = true;
  playRolloverSound();
}

void ControlsScreen::resetSeat() {
  // Only the shown seat goes back to its defaults.
  playerBindings().of(shownSeat()) = defaultSeatBindings(shownSeat());
  playRolloverSound();
}

void ControlsScreen::goBack() {
  state_.done = true;
  playScrollSound();
}

// As a click on the back button sounds.
void ControlsScreen::keyedBack() {
  playRolloverSound();
  goBack();
}

// Enter, Space, the south button or a click on the focused item.
void ControlsScreen::choose() {
  ControlsScreenState& s = state_;
  // On the tab row the column is the seat.
  if (s.row == 0) showSeat(s.column);
  else if (s.row == kBottomRow) s.column == 0 ? keyedBack() : resetSeat();
  else startCapture();
}

void ControlsScreen::clearSlot() {
  ControlsScreenState& s = state_;
  // The tab and bottom rows have no slot to clear.
  if (s.row < 1 || s.row > kActionRows) return;
  SeatBindings& b = playerBindings().of(shownSeat());
  // Key 0 and button -1 mean unbound, the same values capture and padButtonDown treat as nothing
  // pressed.
  if (s.column < 2) b.keys[static_cast<size_t>(s.row - 1)][static_cast<size_t>(s.column)] = 0;
  else b.buttons[static_cast<size_t>(s.row - 1)] = -1;
  playRolloverSound();
}

// Waits for every key and button to be let go, then binds the next one
// pressed to the focused slot; Escape gives up.
void ControlsScreen::capture() {
  ControlsScreenState& s = state_;
  const int key = KControls::FirstPositionDown();
  const int button = padButtonDown();
  if (s.waitingRelease) {
    // The wait goes on while any key, any pad button or the mouse button is still held.
    s.waitingRelease = key != 0 || button >= 0 || KControls::IsMouseButtonDown();
    return;
  }
  if (KControls::IsKeyDown(kKeyEscape)) {
    // Escape leaves the slot as it was.
    s.capturing = false;
    menuNavigator().forget();
    return;
  }
  SeatBindings& b = playerBindings().of(shownSeat());
  const size_t action = static_cast<size_t>(s.row - 1);
  // A key on the pad column or a pad button on a key column is ignored, and the capture keeps
  // waiting.
  if (s.column < 2 && key != 0) b.keys[action][static_cast<size_t>(s.column)] = key;
  else if (s.column == 2 && button >= 0) b.buttons[action] = button;
  else return;
  s.capturing = false;
  menuNavigator().forget();
  playRolloverSound();
}

void ControlsScreen::moveFocus(MenuMove move) {
  ControlsScreenState& s = state_;
  switch (move) {
    case MenuMove::up:
    case MenuMove::down:
      // On entering the tab row the column jumps to the shown seat. The column is clamped to the
      // new row's width: from column 2 of the last action row, moving down lands on column 1, the
      // reset button.
      stepFocus(s.row, kBottomRow + 1, move == MenuMove::up ? -1 : 1);
      if (s.row == 0) s.column = s.seat;
      if (s.column >= columnsOf(s.row)) s.column = columnsOf(s.row) - 1;
      break;
    case MenuMove::left:
    case MenuMove::right:
      stepFocus(s.column, columnsOf(s.row), move == MenuMove::left ? -1 : 1);
      // Stepping along the tabs shows the seat at once, without the sound showSeat plays.
      if (s.row == 0) s.seat = s.column;
      break;
    case MenuMove::choose: choose(); break;
    case MenuMove::back: keyedBack(); break;
    default: break;
  }
}

// The mouse points the focus at what it is over and clicks it.
void ControlsScreen::readMouse() {
  ControlsScreenState& s = state_;
  // These are the same offsets enter uses, so the first frame sees no movement.
  const int mx = KControls::GetMouseX() - 8, my = KControls::GetMouseY() - 14;
  const bool down = KControls::IsMouseButtonDown();
  // Only the frame on which the button goes down counts as a click, so holding it does not repeat.
  const bool click = down && !s.mouseLatch;
  s.mouseLatch = down;
  // A resting pointer leaves the focus to the keys and pads.
  const bool moved = mx != s.mouseX || my != s.mouseY;
  s.mouseX = mx;
  s.mouseY = my;
  if (!moved && !click) return;
  auto over = [&](int row, int column, const Box& box) {
    if (!box.contains(mx, my)) return false;
    s.row = row;
    s.column = column;
    return true;
  };
  bool hit = false;
  // Tabs, slots and reset are hit-tested in this order; the back button is left to
  // stage_.backButton in frame.
  for (int seat = 0; seat < 3 && !hit; ++seat) hit = over(0, seat, tabBox(seat));
  for (int row = 1; row <= kActionRows && !hit; ++row)
    for (int column = 0; column < 3 && !hit; ++column) hit = over(row, column, slotBox(row, column));
  if (!hit) hit = over(kBottomRow, 1, resetBox());
  if (hit && click) choose();
}

void ControlsScreen::drawSlots() const {
  ControlsSheet& art = controlsSheet();
  const KeyBindings& b = playerBindings();
  const SeatBindings& seat = b.of(shownSeat());
  for (int a = 0; a < kActionCount; ++a) {
    const int row = a + 1;
    art.blit(sheet::kActions[static_cast<size_t>(a)], kLabelX, rowY(row));
    for (int k = 0; k < kKeysPerAction; ++k) {
      const Box box = slotBox(row, k);
      // Only key slots can show a clash; the pad column always gets the plain plate.
      const bool clash = keyUsedTwice(b, shownSeat(), static_cast<Action>(a), k);
      art.blit(clash ? sheet::kClashPlate : sheet::kKeyPlate, box.x, box.y);
      const int key = seat.keys[static_cast<size_t>(a)][static_cast<size_t>(k)];
      // A layout's label with no glyph of ours: the key's own name.
      if (!art.drawText(KControls::PositionLabel(key), box.x + box.w / 2, box.y))
        drawLabel(KControls::PositionId(key), box);
    }
    const Box pad = slotBox(row, 2);
    art.blit(sheet::kKeyPlate, pad.x, pad.y);
    drawLabel(KControls::PadButtonLabel(seat.buttons[static_cast<size_t>(a)]), pad);
  }
}

bool ControlsScreen::anyClash() const {
  for (int a = 0; a < kActionCount; ++a)
    for (int k = 0; k < kKeysPerAction; ++k)
      if (keyUsedTwice(playerBindings(), shownSeat(), static_cast<Action>(a), k)) return true;
  return false;
}

void ControlsScreen::drawScreen() {
  ControlsSheet& art = controlsSheet();
  stage_.drawBackground();
  stage_.drawTitle();
  art.blit(sheet::kTitle, (640 - sheet::kTitle.width()) / 2, kTitleY);
  for (int seat = 0; seat < 3; ++seat) {
    const Box box = tabBox(seat);
    // The seats not shown sit a pixel lower at half alpha.
    art.blit(sheet::kSeatTabs[static_cast<size_t>(seat)], box.x, box.y + (seat == state_.seat ? 0 : 1),
             seat == state_.seat ? 1.0f : 0.5f);
  }
  // The keys header is centred over both key columns, from kSlotX[0] to the right edge of the
  // kSlotX[1] plate.
  art.blit(sheet::kKeysHeader, (kSlotX[0] + kSlotX[1] + sheet::kKeyPlate.width() - sheet::kKeysHeader.width()) / 2,
           kHeaderY);
  art.blit(sheet::kPadHeader, kSlotX[2] + (sheet::kKeyPlate.width() - sheet::kPadHeader.width()) / 2, kHeaderY);
  drawSlots();
  // The capture prompt comes first, then the clash warning, then the hint.
  const gfx::Rect& status = state_.capturing ? sheet::kPressPrompt : anyClash() ? sheet::kClashWarning
                                                                                         : sheet::kHint;
  art.blit(status, (640 - status.width()) / 2, kStatusY);
  art.blit(sheet::kReset, kResetX, kResetY);
  const Box focus = focusBox(state_, stage_.backX);
  // While it waits for a key the frame blinks.
  if (!state_.capturing || (state_.frames / 8) % 2 == 0)
    art.drawFocusFrame(focus.x, focus.y, focus.w, focus.h);
}

void ControlsScreen::enter() {
  controlsSheet().load();
  state_ = ControlsScreenState();
  // A button already held when the screen opens is not taken as a click.
  state_.mouseLatch = KControls::IsMouseButtonDown();
  state_.mouseX = KControls::GetMouseX() - 8;
  state_.mouseY = KControls::GetMouseY() - 14;
  menuNavigator().forget();
  stage_.showBack();
  stage_.slideX = 0;
}

bool ControlsScreen::frame() {
  ControlsScreenState& s = state_;
  ++s.frames;
  if (s.capturing) {
    capture();
  } else {
    moveFocus(menuNavigator().poll());
    const bool clear = KControls::IsKeyDown(kKeyBackspace);
    // Backspace clears only on the frame it goes down.
    if (clear && !s.clearLatch) clearSlot();
    s.clearLatch = clear;
    readMouse();
  }
  drawScreen();
  // The back button is not read during a capture, so a click cannot leave while a key is awaited.
  if (!s.capturing && stage_.backButton()) goBack();
  stage_.drawCursor();
  return !s.done;
}

void ControlsScreen::run() {
  // Compared after the loop so that an unchanged screen writes nothing.
  const KeyBindings before = playerBindings();
  enter();
  while (frame()) {
    KScreen::Flip(true);
    // Quitting still falls through to the save below.
    if (KScreen::IsQuitRequested()) break;
  }
  if (!(playerBindings() == before)) saveBindings();
}
