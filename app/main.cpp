// The game's entry point: the whole life of the program as one sequence.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DriverPage.h"
#include "app/KeyBindings.h"
#include "app/MainMenu.h"
#include "app/Music.h"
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
#include "screens/ReplayViewer.h"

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
  // Both sliders' saved levels apply from the start, so that the effects
  // sound as the options screen shows them before it is ever opened.
  KSample::SetMasterVolumes(7 * prefs.musicLevel, 7 * prefs.sfxLevel);
}

int exitStatus() { return ErrorWasReported() ? kExitFailure : 0; }
// "Online" in the main menu: the dialog, and the match when it connects;
// back to the menu either way.
void playOnlineFromMenu(MenuStage& stage) {
  OnlineConnection connection;
  if (!runOnlineDialog(OnlineRequest(), connection)) return;
  stage.freePictures();
  runOnlineMatch(connection);
  stage.loadPictures();
}

}  // namespace

// Everything comes from the settings files; the command line (CommandLine.h)
// can show a recorded match in the saved window setting (no dialog, no
// driver page) and end, or connect an online match after the start-up
// dialog (as its "Online" button does) and then go on to the main menu, or
// show the start-up dialog also when the player chose to start without it.
// The exit status is non-zero after a failure the player was shown.
int main(int argc, char** argv) {
  CommandLine command;
  if (const int status = readCommandLine(argc, argv, command, stdout, stderr); status >= 0) return status;
  const std::string& replay = command.replay;
  const OnlineRequest& online = command.onlineRequest;
  bool playOnline = command.online;
  const bool askDialog = command.dialog;
  InitBaseFolder();
  rememberRoomServer(command.server);
  OnlineConnection connection;
  Replay recording;
  if (replay.empty()) {
    const StartupChoice choice = runStartupDialog(askDialog || playOnline);
    if (choice == StartupChoice::quit) return exitStatus();
    if (playOnline || choice == StartupChoice::playOnline) {
      // The host offers the set-up of its own settings.
      loadPrefs();
      playOnline = runOnlineDialog(online, connection);
      if (QuitSignalArrived()) return exitStatus();
    }
  } else {
    if (!readReplayFile(replay, recording)) return exitStatus();
    if (!desktopFound()) {
      reportNoDisplay();
      return exitStatus();
    }
    loadWindowedSetting();
  }

  // Through the program's one screen object, which these calls also keep
  // linked in with the other program-wide objects.
  if (windowed) KScreen::SetWindowedSize(loadWindowSize());
  if (!screen.CreateGameWindow(640, 480, 16, windowed != 0, "Vessa") && !screen.GetWindowHandle()) {
    reportNoDisplay();
    return exitStatus();
  }
  screen.SetTitle("Vessa");
  KControls::Init(screen.GetWindowHandle());
  KGraphic::SetTextureFiltering(true);
  // Before the driver page, which a pad can leave too.
  KControls::AddPadMappings(settingsTextPath("gamecontrollerdb.txt"));
  captureJoysticks();
  // A connected peer would not wait through the driver page.
  if (!screen.IsAccelerated() && replay.empty() && !playOnline && showDriverPage()) return exitStatus();

  music = std::make_unique<KSample>();
  KRandom::Seed(KClock::GetMilliseconds());
  loadPrefs();
  loadBindings();
  startMenuMusic();

  if (!replay.empty()) {
    watchReplay(recording);
  } else {
    if (playOnline) runOnlineMatch(connection);
    connection = OnlineConnection();
    MenuStage stage;
    MainMenu menu(stage);
    menu.online().set(playOnlineFromMenu);
    menu.run();
  }

  music->StopModule();
  music.reset();
  savePrefs();
  if (windowed) saveWindowSize(KScreen::GetWindowedSize());
  releaseJoysticks();
  return exitStatus();
}
