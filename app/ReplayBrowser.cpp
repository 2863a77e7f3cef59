/*
 * Lists the replay folder's recordings, newest first and six rows at a time, with Watch, Keep and
 * Delete buttons for the focused one and a yes/no question before a delete. The Browser holds the
 * focused row, the first row shown, the focused button and the question's state. Keys and the
 * pointer both change these each frame, and draw then shows them. Keep renames the entry between
 * .vsr and .kept.vsr and delete removes it; if either fails, the error is reported with errno's
 * text and the list stays as it was. recordingLines and recordingFaces build each row's text and
 * faces from the recording's header.
 */
#include "app/ReplayBrowser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "app/ControlsSheet.h"
#include "app/MenuItem.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "match/MatchValues.h"
#include "tools/gfxgen/Rects.h"

namespace {

namespace sheet = gfx::controls;

constexpr int kTitleY = 112;
constexpr int kListX = 20;
constexpr int kListY = 144;
constexpr int kRowStep = 38;
constexpr int kRowsShown = 6;
constexpr int kFaceW = 38, kFaceH = 34;
// The buttons sit 6 pixels under the sixth row, at 144 + 6 x 38 + 6 = 378, and the hint sits 34
// pixels below them, at 412.
constexpr int kButtonsY = kListY + kRowsShown * kRowStep + 6;
constexpr int kButtonX[3] = {120, 255, 390};
constexpr int kHintY = kButtonsY + 34;
constexpr int kQuestionY = 200;
// The time between frames of a recording, used to turn a frame count into a length.
constexpr int kFrameMs = 14;

enum Button { kWatchButton = 0, kKeepButton = 1, kDeleteButton = 2 };

// A rectangle whose right and bottom edges count as inside, as x + w and y + h do.
struct Box {
  int x, y, w, h;
  bool contains(int mx, int my) const { return mx >= x && mx <= x + w && my >= y && my <= y + h; }
};

// Newest first.
std::vector<RecordingEntry> listRecordings() {
  std::vector<RecordingEntry> list = recordingsIn(replayFolder());
  // Reverses the order that recordingsIn gives.
  return {list.rbegin(), list.rend()};
}

class Browser {
 public:
  // Starts from the button's present state and position, so a press held over from the menu is not
  // a click and the first frame sees no move.
  explicit Browser(MenuStage& stage) : stage_(stage), folder_(replayFolder()), entries_(listRecordings()) {
    mouseLatch_ = KControls::IsMouseButtonDown();
    mouseX_ = KControls::GetMouseX() - 8;
    mouseY_ = KControls::GetMouseY() - 14;
  }

  // One frame; false when the player went back.
  bool frame();

 private:
  Box rowBox(int shownRow) const { return {kListX, kListY + shownRow * kRowStep, sheet::kRecordingRow.width(),
                                           sheet::kRecordingRow.height()}; }
  // All three buttons take the size of the Watch picture.
  Box buttonBox(int button) const { return {kButtonX[button], kButtonsY, sheet::kWatch.width(), sheet::kWatch.height()}; }
  Box answerBox(int answer) const {
    // Yes is on the left at 150 and No at 390, both 50 pixels under the question.
    const gfx::Rect& r = answer == 0 ? sheet::kDeleteYes : sheet::kDeleteNo;
    return {answer == 0 ? 150 : 390, kQuestionY + 50, r.width(), r.height()};
  }
  bool empty() const { return entries_.empty(); }
  // Needs a non-empty list; act and draw return before reaching it when there are no recordings.
  const RecordingEntry& focused() const { return entries_[static_cast<size_t>(row_)]; }

  void moveRow(int step);
  void act(int button);
  void watch();
  void toggleKept();
  void remove();
  void keys();
  void readMouse();
  void draw();
  void drawRow(const RecordingEntry& entry, const Box& box);
  void drawFace(const std::string& name, int x, int y);

  MenuStage& stage_;
  std::string folder_;
  std::vector<RecordingEntry> entries_;
  // row_ indexes entries_, and top_ is kept so that row_ lies within the six rows shown.
  int row_ = 0;    // focused recording
  int top_ = 0;    // first recording shown
  int button_ = kWatchButton;
  bool asking_ = false;  // the delete question
  int answer_ = 1;       // 0 yes, 1 no
  bool done_ = false;
  bool mouseLatch_ = false;
  int mouseX_ = 0, mouseY_ = 0;
  // Both start as held, so a K or Backspace held when the screen opens does nothing until it is
  // released.
  bool keepLatch_ = true, deleteLatch_ = true;
  // Stays true until the mouse button is first seen up.
  bool openingPress_ = true;
  // Face pictures, loaded on first draw, one per file name.
  std::map<std::string, std::unique_ptr<KGraphic>> faces_;
};

void Browser::moveRow(int step) {
  if (empty()) return;
  const int count = static_cast<int>(entries_.size());
  const int before = row_;
  // The row is clamped to the list, then the window scrolls only as far as needed to show it: with
  // top 0, stepping to row 6 makes top 1.
  row_ = std::max(0, std::min(count - 1, row_ + step));
  if (row_ != before) playRolloverSound();
  if (row_ < top_) top_ = row_;
  if (row_ >= top_ + kRowsShown) top_ = row_ - kRowsShown + 1;
}

void Browser::watch() {
  playRolloverSound();
  const std::string path = folder_ + "/" + focused().name;
  // The stage's pictures and the cached faces are freed while the replay plays. The stage reloads
  // afterwards, and the faces reload as rows are drawn.
  stage_.freePictures();
  faces_.clear();
  watchReplayFile(path);
  stage_.loadPictures();
  // Keys and a mouse button still held when the replay ends are not taken as moves or a click
  // here.
  menuNavigator().forget();
  mouseLatch_ = KControls::IsMouseButtonDown();
}

void Browser::toggleKept() {
  RecordingEntry& entry = entries_[static_cast<size_t>(row_)];
  // The kept mark changes on disk first; the entry changes only if that worked.
  if (!setRecordingKept(folder_, entry.name, !entry.kept)) {
    const std::string text = entry.name + ": " + std::strerror(errno);
    ReportError("The recording could not be marked", text.c_str());
    return;
  }
  playRolloverSound();
  // The stem is cut using the suffix of the old state, before kept flips, so "a.vsr" becomes
  // "a.kept.vsr" and back.
  const std::string stem = entry.name.substr(0, entry.name.size() - std::strlen(entry.kept ? ".kept.vsr" : ".vsr"));
  entry.kept = !entry.kept;
  entry.name = stem + (entry.kept ? ".kept.vsr" : ".vsr");
}

void Browser::remove() {
  asking_ = false;
  if (!deleteRecording(folder_, focused().name)) {
    const std::string text = focused().name + ": " + std::strerror(errno);
    ReportError("The recording could not be deleted", text.c_str());
    return;
  }
  playScrollSound();
  entries_.erase(entries_.begin() + row_);
  // If the last row was deleted, focus falls to the new last row, and top is lowered so the six
  // shown rows stay filled: 7 rows with top 1, less one, gives top 0. An emptied list leaves both
  // at 0.
  if (row_ >= static_cast<int>(entries_.size())) row_ = std::max(0, static_cast<int>(entries_.size()) - 1);
  top_ = std::max(0, std::min(top_, static_cast<int>(entries_.size()) - kRowsShown));
}

void Browser::act(int button) {
  if (empty()) return;
  switch (button) {
    case kWatchButton: watch(); break;
    case kKeepButton: toggleKept(); break;
    case kDeleteButton:
      playRolloverSound();
      asking_ = true;
      // The question opens on No, so choosing again right away does not delete.
      answer_ = 1;
      break;
    default: break;
  }
}

void Browser::keys() {
  const MenuMove move = menuNavigator().poll();
  if (asking_) {
    switch (move) {
      case MenuMove::left:
      // Left and right move between Yes and No, and choose gives the focused answer.
      case MenuMove::right: stepFocus(answer_, 2, move == MenuMove::left ? -1 : 1); break;
      case MenuMove::choose: answer_ == 0 ? remove() : void(asking_ = false); break;
      case MenuMove::back:
        playRolloverSound();
        asking_ = false;
        break;
      default: break;
    }
    // Y and N answer at once. remove closes the question, so a held Y deletes only once.
    if (asking_ && KControls::IsKeyDown(kKeyY)) remove();
    if (asking_ && KControls::IsKeyDown(kKeyN)) asking_ = false;
    return;
  }
  switch (move) {
    case MenuMove::up: moveRow(-1); break;
    case MenuMove::down: moveRow(1); break;
    case MenuMove::left:
    case MenuMove::right: stepFocus(button_, 3, move == MenuMove::left ? -1 : 1); break;
    case MenuMove::choose: act(button_); break;
    case MenuMove::back:
      playRolloverSound();
      done_ = true;
      break;
    default: break;
  }
  // K and Backspace act on the press, as the navigator's moves do.
  const bool keep = KControls::IsKeyDown(kKeyK) || padButtonHeld(kPadNorth);
  const bool del = KControls::IsKeyDown(kKeyBackspace) || padButtonHeld(kPadWest);
  // While the question is open, the function returns above and the latches keep their last value,
  // so a Backspace still held after answering does not ask again.
  if (keep && !keepLatch_) act(kKeepButton);
  if (del && !deleteLatch_) act(kDeleteButton);
  keepLatch_ = keep;
  deleteLatch_ = del;
}

// The pointer focuses what it moves over; a click chooses it.
void Browser::readMouse() {
  const int mx = KControls::GetMouseX() - 8, my = KControls::GetMouseY() - 14;
  const bool down = KControls::IsMouseButtonDown();
  const bool click = down && !mouseLatch_;
  mouseLatch_ = down;
  const bool moved = mx != mouseX_ || my != mouseY_;
  mouseX_ = mx;
  mouseY_ = my;
  // With no move and no click, the focus stays where the keys put it.
  if (!moved && !click) return;
  if (asking_) {
    for (int a = 0; a < 2; ++a) {
      // Hovering over an answer focuses it, and a click gives that answer.
      if (!answerBox(a).contains(mx, my)) continue;
      answer_ = a;
      if (click) a == 0 ? remove() : void(asking_ = false);
      return;
    }
    return;
  }
  for (int shown = 0; shown < kRowsShown && top_ + shown < static_cast<int>(entries_.size()); ++shown) {
    if (!rowBox(shown).contains(mx, my)) continue;
    // A click, or a move onto another row, focuses the row under the pointer; a click that also
    // moved the pointer only focuses.
    if (click || row_ != top_ + shown) moveRow(top_ + shown - row_);
    // A click on the focused row watches it.
    if (click && !moved) act(kWatchButton);
    return;
  }
  for (int b = 0; b < 3; ++b) {
    if (!buttonBox(b).contains(mx, my)) continue;
    button_ = b;
    // Hovering focuses a button, and a click acts on it.
    if (click) act(b);
    return;
  }
}

void Browser::drawFace(const std::string& name, int x, int y) {
  // operator[] makes an empty slot the first time a name is seen, and the slot is then filled by
  // loading the picture.
  std::unique_ptr<KGraphic>& face = faces_[name];
  if (!face) {
    face = std::make_unique<KGraphic>();
    face->LoadPicture(MakeFullPath(name.c_str()), true, false, true);
  }
  // The face is stretched from the full face size down to 38 x 34.
  face->StretchAlpha(0, 0, gfx::kFaceSize.width, gfx::kFaceSize.height, static_cast<float>(x), static_cast<float>(y),
                     static_cast<float>(x + kFaceW), static_cast<float>(y + kFaceH));
}

void Browser::drawRow(const RecordingEntry& entry, const Box& box) {
  ControlsSheet& art = controlsSheet();
  // Recordings of other rules are listed, dimmed: watching one says why it
  // cannot be shown.
  const bool playable = entry.error == ReplayError::none;
  const float alpha = playable ? 1.0f : 0.5f;
  art.blit(sheet::kRecordingRow, box.x, box.y, alpha);
  const RecordingFaces faces = recordingFaces(entry.header);
  drawFace(faces.left, box.x + 6, box.y + 1);
  drawFace(faces.right, box.x + 8 + kFaceW, box.y + 1);
  const RecordingLines lines = recordingLines(entry);
  const int textY = box.y + 4;
  // Each column passes x plus half its text's width, and the length passes its right edge minus
  // half, so with drawText centring on the x it gets, the columns start at x and the length ends
  // 44 pixels from the row's right.
  auto left = [&](const std::string& text, int x) { art.drawText(text, x + art.textWidth(text) / 2, textY); };
  left(lines.when, box.x + 92);
  left(lines.kind, box.x + 250);
  left(lines.result, box.x + 398);
  const int lengthRight = box.x + box.w - 44;
  art.drawText(lines.length, lengthRight - art.textWidth(lines.length) / 2, textY);
  if (entry.kept) art.blit(sheet::kKeptMark, box.x + box.w - 38, box.y);
}

void Browser::draw() {
  ControlsSheet& art = controlsSheet();
  stage_.drawBackground();
  stage_.drawTitle();
  art.blit(sheet::kReplaysTitle, (640 - sheet::kReplaysTitle.width()) / 2, kTitleY);
  if (empty()) {
    // An empty list shows only this message, two rows down; there is no row, button or focus to
    // draw.
    art.blit(sheet::kNoRecordings, (640 - sheet::kNoRecordings.width()) / 2, kListY + 2 * kRowStep);
    return;
  }
  for (int shown = 0; shown < kRowsShown && top_ + shown < static_cast<int>(entries_.size()); ++shown)
    drawRow(entries_[static_cast<size_t>(top_ + shown)], rowBox(shown));
  // Where the list stands when it is longer than the screen.
  if (entries_.size() > static_cast<size_t>(kRowsShown)) {
    // Counted from 1: the third of 20 recordings reads "3 / 20".
    const std::string place = std::to_string(row_ + 1) + " / " + std::to_string(entries_.size());
    art.drawText(place, 580 - art.textWidth(place) / 2, kTitleY);
  }
  // The middle button reads Unkeep when the focused recording is kept.
  const gfx::Rect* buttons[3] = {&sheet::kWatch, focused().kept ? &sheet::kUnkeep : &sheet::kKeep, &sheet::kDelete};
  for (int b = 0; b < 3; ++b) art.blit(*buttons[b], buttonBox(b).x, buttonBox(b).y);
  art.blit(sheet::kReplaysHint, (640 - sheet::kReplaysHint.width()) / 2, kHintY);
  const Box row = rowBox(row_ - top_);
  art.drawFocusFrame(row.x - 2, row.y - 1, row.w + 4, row.h + 2);
  if (!asking_) {
    const Box b = buttonBox(button_);
    art.drawFocusFrame(b.x, b.y, b.w, b.h);
    return;
  }
  // A 65% black layer over the list, buttons and hint puts the question in front.
  art.fill(0, kListY - 8, 640, kHintY - kListY + 40, 0.0f, 0.0f, 0.0f, 0.65f);
  art.blit(sheet::kDeleteQuestion, (640 - sheet::kDeleteQuestion.width()) / 2, kQuestionY);
  for (int a = 0; a < 2; ++a) {
    const Box box = answerBox(a);
    art.blit(a == 0 ? sheet::kDeleteYes : sheet::kDeleteNo, box.x, box.y);
    if (a == answer_) art.drawFocusFrame(box.x, box.y, box.w, box.h);
  }
}

bool Browser::frame() {
  // Keys are read before the mouse, and once the keys have chosen to leave, the mouse is not read
  // at all.
  keys();
  if (!done_) readMouse();
  draw();
  // The press that opened the screen may still be down over Back.
  openingPress_ = openingPress_ && KControls::IsMouseButtonDown();
  // Back is taken only after that press has been released once, and never while the question is
  // open.
  if (stage_.backButton() && !asking_ && !openingPress_) done_ = true;
  stage_.drawCursor();
  return !done_;
}

std::string twoDigits(int v) {
  char text[8];
  // Two digits with a leading zero: 5 gives "05".
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

}  // namespace

RecordingLines recordingLines(const RecordingEntry& entry) {
  const Replay& r = entry.header;
  RecordingLines lines;
  const std::time_t when = static_cast<std::time_t>(entry.endTime);
  std::tm local{};
  // The date line stays empty if the end time cannot be converted to local time.
  if (localtime_r(&when, &local)) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    lines.when = text;
  }
  // The menu's names of the game types, by rule set.
  static const char* const kGameTypes[3] = {"Pairs", "Flood", "Classic"};
  const char* players = r.computerOnBothSides ? "computers" : r.mode == twoPlayers ? "2 players" : "1 player";
  // kGameTypes is indexed by ruleSetNumber, which must be 0..2.
  lines.kind = std::string(kGameTypes[ruleSetNumber(r.ruleSet)]) + ", " + players;
  if (r.resultKnown) {
    const std::string score = std::to_string(r.roundWins[0]) + "-" + std::to_string(r.roundWins[1]);
    // Two round wins decide the match; if neither side has two, the result reads "Left" or "Ended"
    // before the score.
    const bool leftWon = r.roundWins[0] >= 2, rightWon = r.roundWins[1] >= 2;
    // A single player against the computer is told from the left side's view: round wins 1-2 give
    // "Lost 1-2".
    if (r.mode == vsComputer && !r.computerOnBothSides)
      lines.result = (leftWon ? "Won " : rightWon ? "Lost " : "Left ") + score;
    else
      lines.result = (leftWon ? "Left won " : rightWon ? "Right won " : "Ended ") + score;
  }
  // Frames times 14 ms, worked out in 64 bits: 4286 frames give 60004 ms, which is 60 seconds and
  // reads "1:00".
  const uint64_t seconds = static_cast<uint64_t>(r.frames) * kFrameMs / 1000;
  lines.length = std::to_string(seconds / 60) + ":" + twoDigits(static_cast<int>(seconds % 60));
  return lines;
}

RecordingFaces recordingFaces(const Replay& r) {
  auto cpu = [&](int side) {
    // A computer's face comes from its own opponent entry when the recording has one per side, and
    // from lastLevel otherwise.
    return std::string(rightFaceName(vsComputer, r.ownOpponents ? r.opponents[side] : r.lastLevel));
  };
  if (r.computerOnBothSides) return {cpu(0), cpu(1)};
  // With a player on the left, the right face is the second player's in a two-player match and the
  // computer's otherwise.
  return {kLeftFaceName, r.mode == twoPlayers ? rightFaceName(twoPlayers, 1) : cpu(1)};
}

void runReplayBrowser(MenuStage& stage) {
  Browser browser(stage);
  menuNavigator().forget();
  stage.showBack();
  // slideX 0 draws the screen in place, with no slide in.
  stage.slideX = 0;
  while (browser.frame()) {
    KScreen::Flip(true);
    if (KScreen::IsQuitRequested()) break;
  }
  stage.hideBack();
  // Cleared again so that a key held on leaving is not read by the menu.
  menuNavigator().forget();
}
