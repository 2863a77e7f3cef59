#include "app/ReplayNotice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/ReplayFolder.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"

namespace {

// notice.tga: the 480 x 200 panel at the top, its middle band left for
// the reason; below it one 480 x 40 line per NoticeReason, in their order.
constexpr int kPanelWidth = 480;
constexpr int kPanelHeight = 200;
constexpr int kReasonTop = 200;
constexpr int kReasonHeight = 40;
constexpr int kPanelX = (640 - kPanelWidth) / 2;
constexpr int kPanelY = 130;
constexpr int kReasonY = kPanelY + 84;
constexpr float kBackgroundShade = 0.35f;

bool anyKeyDown() {
  for (int id = 0; id < kKeyCount; ++id)
    if (KControls::IsKeyDown(static_cast<uint8_t>(id))) return true;
  return KControls::IsMouseButtonDown();
}

// Over the menu's background, dimmed, until a key or a click that began
// after the notice appeared (the key that ended the match may still be
// down), or until the game is asked to end. The notice goes on the press;
// the menu follows when the key is up, so it never takes that key.
void showNotice(NoticeReason reason, const char* text) {
  KGraphic notice, background;
  if (!notice.LoadPicture(MakeFullPath("data\\gfx\\notice.tga"), true, false, true)) {
    ReportError("This match was not recorded", text);
    return;
  }
  background.LoadPicture(MakeFullPath("data\\gfx\\mainscreen.tga"), false, false, true);
  const float row = static_cast<float>(kReasonTop + static_cast<int>(reason) * kReasonHeight);
  bool released = false, closing = false;
  while (!KScreen::IsQuitRequested()) {
    const bool down = anyKeyDown();
    if (closing && !down) break;
    closing = closing || (down && released);
    released = released || !down;
    KGraphic::ResetView();
    KGraphic::SetColor(kBackgroundShade, kBackgroundShade, kBackgroundShade, 1.0f);
    background.Blit(0, 0, 640, 480, 0, 0, false, false);
    KGraphic::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!closing) {
      notice.BlitAlpha(0, 0, kPanelWidth, kPanelHeight, kPanelX, kPanelY, false, false);
      notice.BlitAlpha(0, row, kPanelWidth, row + kReasonHeight, kPanelX, kReasonY, false, false);
    }
    KScreen::Flip(true);
  }
}

}  // namespace

NoticeReason noticeReason(int error) {
  switch (error) {
    case ENOSPC:
      return NoticeReason::diskFull;
    case EDQUOT:
      return NoticeReason::quotaFull;
    case EROFS:
      return NoticeReason::readOnly;
    case EACCES:
    case EPERM:
      return NoticeReason::notAllowed;
    case ENOENT:
    case ENOTDIR:
    case EEXIST:
    case ELOOP:
    case ENAMETOOLONG:
      return NoticeReason::noFolder;
    case EIO:
      return NoticeReason::diskError;
    default:
      return NoticeReason::other;
  }
}

void keepMatchReplay(const Replay& replay) {
  if (keepReplay(replay)) return;
  const int error = errno;
  const std::string text = replayFolder() + ": " + std::strerror(error);
  std::fprintf(stderr, "vessa: this match was not recorded (%s)\n", text.c_str());
  static std::set<NoticeReason> told;
  if (told.insert(noticeReason(error)).second) showNotice(noticeReason(error), text.c_str());
}
