#include "app/OnlineEntry.h"

#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KSystem.h"
#include "tools/gfxgen/Rects.h"

namespace {

// Bottom right, above the corner label and clear of the back button.
constexpr int16_t kEntryX = 388;
constexpr int16_t kEntryY = 445;

}  // namespace

bool OnlineEntry::chosen(bool ready) {
  if (!open_) return false;
  if (!picture_) {
    picture_ = std::make_unique<KGraphic>();
    picture_->LoadPicture(MakeFullPath("data\\gfx\\online.tga"), true, false, true);
  }
  const gfx::Rect& r = gfx::notes::kMenuEntry;
  picture_->BlitAlpha(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                      static_cast<float>(r.y2), kEntryX, kEntryY, false, false);
  const bool down = KControls::IsMouseButtonDown();
  const bool pressed = down && !wasDown_;
  wasDown_ = down;
  if (!ready) return false;
  if (KControls::IsKeyDown(kKeyO)) {
    KControls::WaitKeyUp(kKeyO);
    return true;
  }
  // The menu's cursor points 8, 10 off the pointer, as its buttons read it.
  const int x = KControls::GetMouseX() - 8, y = KControls::GetMouseY() - 10;
  return pressed && x >= kEntryX && x < kEntryX + r.width() && y >= kEntryY && y < kEntryY + r.height();
}

void OnlineEntry::open(MenuStage& stage) {
  playRolloverSound();
  // The match needs the texture memory; the line comes back with the menu.
  picture_.reset();
  open_(stage);
  wasDown_ = true;
}

void OnlineEntry::release() {
  picture_.reset();
  wasDown_ = true;
}
