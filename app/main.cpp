// The game's entry point: the whole life of the program as one sequence.
#include <cstdio>
#include <string>

#include "app/DriverPage.h"
#include "app/MainMenu.h"
#include "app/Music.h"
#include "app/OnlineEntry.h"
#include "app/OnlineGame.h"
#include "app/ReplayFolder.h"
#include "app/SettingsFiles.h"
#include "app/StartupDialog.h"
#include "app/Statics.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KRandom.h"
#include "engine/KSample.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "engine/QuitSignals.h"

namespace {

void captureJoysticks() {
  if (gamepadEnabled != 1) return;
  KControls::CaptureJoystick(0);
  KControls::CaptureJoystick(1);
}

void releaseJoysticks() {
  if (gamepadEnabled != 1) return;
  KControls::ReleaseJoystick(0);
  KControls::ReleaseJoystick(1);
}

void startMenuMusic() {
  music->LoadModule(MakeFullPath("data\\audio\\vessa.xm"));
  music->SetModuleOrder(kMenuMusicOrder);
  music->PlayModule(true);
  KSample::SetMasterVolumes(7 * prefs.musicLevel, -1);
}

// "Online" in the main menu: the dialog, and the match when it connects;
// back to the menu either way.
void playOnlineFromMenu() {
  OnlineConnection connection;
  if (!runOnlineDialog(OnlineRequest(), connection)) return;
  freeMenuPictures();
  runOnlineMatch(connection);
  loadMenuPictures();
}

}  // namespace

// Everything comes from the settings files; the options are `--replay
// FILE`, which shows a recorded match in the saved window setting (no
// dialog, no driver page) and ends, and `--host [PORT]` or `--join
// HOST[:PORT]`, which connect an online match after the start-up dialog
// (as its "Online" button does) and then go on to the main menu.
int main(int argc, char** argv) {
  const std::string replay = argc == 3 && std::string(argv[1]) == "--replay" ? argv[2] : "";
  OnlineRequest online;
  bool playOnline = false;
  if (argc > 1 && replay.empty()) {
    std::string error;
    if (!parseOnlineArguments(argc, argv, online, error)) {
      std::fprintf(stderr, "vessa: %s\nusage: vessa [--replay FILE | --host [PORT] | --join HOST[:PORT]]\n",
                   error.c_str());
      return 2;
    }
    playOnline = true;
  }
  InitBaseFolder();
  OnlineConnection connection;
  if (replay.empty()) {
    const StartupChoice choice = runStartupDialog();
    if (choice == StartupChoice::quit) return 0;
    if (playOnline || choice == StartupChoice::playOnline) {
      // The host offers the set-up of its own settings.
      loadPrefs();
      playOnline = runOnlineDialog(online, connection);
      if (QuitSignalArrived()) return 0;
    }
  } else {
    loadWindowedSetting();
  }

  // Through the program's one screen object, which these calls also keep
  // linked in with the other program-wide objects.
  screen.CreateGameWindow(640, 480, 16, windowed != 0, "Vessa");
  screen.SetTitle("Vessa");
  KControls::Init(screen.GetWindowHandle());
  KGraphic::SetTextureFiltering(true);
  // A connected peer would not wait through the driver page.
  if (!screen.IsAccelerated() && replay.empty() && !playOnline && showDriverPage()) return 0;

  music = std::make_unique<KSample>();
  KRandom::Seed(KClock::GetMilliseconds());
  captureJoysticks();
  loadPrefs();
  startMenuMusic();

  if (!replay.empty()) {
    watchReplayFile(replay);
  } else {
    if (playOnline) runOnlineMatch(connection);
    connection = OnlineConnection();
    setOnlineEntry(playOnlineFromMenu);
    runMainMenu();
  }

  music->StopModule();
  music.reset();
  savePrefs();
  releaseJoysticks();
  return 0;
}
