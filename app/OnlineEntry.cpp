#include "app/OnlineEntry.h"

#include <memory>

#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KSystem.h"
#include "tools/gfxgen/Rects.h"

namespace {

// Bottom right, above the corner label and clear of the back button.
constexpr int16_t kEntryX = 388;
constexpr int16_t kEntryY = 445;

void (*entry)(MenuStage&) = nullptr;
std::unique_ptr<KGraphic> picture;
// A press counts when it begins over the line, not a button still held
// from the screen before.
bool wasDown = true;

}  // namespace

void setOnlineEntry(void (*open)(MenuStage&)) { entry = open; }

bool onlineEntryChosen(bool ready) {
  if (!entry) return false;
  if (!picture) {
    picture = std::make_unique<KGraphic>();
    picture->LoadPicture(MakeFullPath("data\\gfx\\online.tga"), true, false, true);
  }
  const gfx::Rect& r = gfx::notes::kMenuEntry;
  picture->BlitAlpha(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                     static_cast<float>(r.y2), kEntryX, kEntryY, false, false);
  const bool down = KControls::IsMouseButtonDown();
  const bool pressed = down && !wasDown;
  wasDown = down;
  if (!ready) return false;
  if (KControls::IsKeyDown(kKeyO)) {
    KControls::WaitKeyUp(kKeyO);
    return true;
  }
  // The menu's cursor points 8, 10 off the pointer, as its buttons read it.
  const int x = KControls::GetMouseX() - 8, y = KControls::GetMouseY() - 10;
  return pressed && x >= kEntryX && x < kEntryX + r.width() && y >= kEntryY && y < kEntryY + r.height();
}

void openOnlineEntry(MenuStage& stage) {
  playRolloverSound();
  // The match needs the texture memory; the line comes back with the menu.
  picture.reset();
  entry(stage);
  wasDown = true;
}

void releaseOnlineEntry() {
  picture.reset();
  wasDown = true;
}
