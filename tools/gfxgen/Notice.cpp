// The notice the game shows when a match could not be recorded: a panel
// with a headline and a line to go on, and below it one line for each
// reason, which the game draws into the panel's empty middle.
#include "tools/gfxgen/Pictures.h"

#include "tools/gfxgen/Paint.h"

namespace gfx {

namespace {

constexpr int kPanelWidth = 480;
constexpr int kPanelHeight = 200;
constexpr int kReasonHeight = 40;

// In the order of the game's reason rows.
const char* const kReasons[] = {
    "The disk is full.",
    "The disk quota is used up.",
    "The disk is read-only.",
    "The replays folder may not be written to.",
    "The replays folder cannot be made.",
    "The disk reported an error.",
    "The system refused to write the file.",
};

}  // namespace

Image makeNotice() {
  Image image(512, 512);
  Ctx cr(image);
  messagePanel(cr, 2, 2, kPanelWidth - 4, kPanelHeight - 4, 0.85);
  TextStyle head = goldLabel();
  head.maxSize = 30;
  drawText(cr, "This match was not recorded", 20, 18, kPanelWidth - 40, 44, head);
  TextStyle hint = iceLabel();
  hint.maxSize = 18;
  hint.outlineWidth = 1.5;
  drawText(cr, "Press a key to go on", 20, 146, kPanelWidth - 40, 34, hint);
  const TextStyle body = messageText(22);
  int y = kPanelHeight;
  for (const char* reason : kReasons) {
    drawText(cr, reason, 20, y, kPanelWidth - 40, kReasonHeight, body);
    y += kReasonHeight;
  }
  return image;
}

}  // namespace gfx
