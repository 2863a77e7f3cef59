#include "app/DriverPage.h"

#include <chrono>
#include <thread>

#include "app/Config.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"

bool isDriverDownloadClick(int x, int y) { return x >= 504 && x <= 638 && y >= 362 && y <= 479; }

bool showDriverPage() {
  {
    KGraphic page;
    page.LoadPicture(MakeFullPath("data\\page1.jpg"), true, false, true);
    KGraphic::ResetView();
    // Twice, so that both buffers hold the page.
    for (int i = 0; i < 2; ++i) {
      page.Blit(0, 0, 640, 480, 0, 0, false, false);
      KScreen::Flip(true);
    }
    while (!KControls::IsMouseButtonDown()) {
      KScreen::PumpMessage();
      if (KScreen::IsQuitRequested()) break;
      // Nothing moves on this page; no need to spin a core while it waits.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!isDriverDownloadClick(KControls::GetMouseX(), KControls::GetMouseY())) return false;
  ShellOpen(driverDownloadAddress, true);
  return true;
}
