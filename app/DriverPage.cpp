#include "app/DriverPage.h"

#include <chrono>
#include <thread>

#include "app/Config.h"
#include "app/ControlsSheet.h"
#include "app/MenuNavigation.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"

namespace {

// The page's two buttons, for the focus: "Play now" first.
struct PageButton {
  int x, y, w, h;
};
constexpr PageButton kPageButtons[2] = {{340, 393, 114, 46}, {509, 393, 117, 46}};

// Twice, so that both buffers hold the page.
void showPage(KGraphic& page, int focus) {
  for (int i = 0; i < 2; ++i) {
    page.Blit(0, 0, 640, 480, 0, 0, false, false);
    const PageButton& b = kPageButtons[focus];
    controlsSheet().drawFocusFrame(b.x, b.y, b.w, b.h);
    KScreen::Flip(true);
  }
}

}  // namespace

bool isDriverDownloadClick(int x, int y) { return x >= 504 && x <= 638 && y >= 362 && y <= 479; }

bool showDriverPage() {
  bool download = false;
  {
    KGraphic page;
    page.LoadPicture(MakeFullPath("data\\page1.jpg"), true, false, true);
    controlsSheet().load();
    KGraphic::ResetView();
    int focus = 0;
    showPage(page, focus);
    menuNavigator().forget();
    for (;;) {
      if (KControls::IsMouseButtonDown()) {
        download = isDriverDownloadClick(KControls::GetMouseX(), KControls::GetMouseY());
        break;
      }
      const MenuMove move = menuNavigator().poll();
      if (move == MenuMove::choose || move == MenuMove::back) {
        // Going back from here is playing on.
        download = move == MenuMove::choose && focus == 1;
        break;
      }
      if ((move == MenuMove::left || move == MenuMove::right) && stepFocus(focus, 2, 1)) showPage(page, focus);
      KScreen::PumpMessage();
      if (KScreen::IsQuitRequested()) break;
      // Nothing moves on this page; no need to spin a core while it waits.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    controlsSheet().free();
  }
  if (!download) return false;
  ShellOpen(driverDownloadAddress, true);
  return true;
}
