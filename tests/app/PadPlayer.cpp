// Linked into a copy of the game for the pad-only end-to-end test: once the
// game has started its joysticks, a virtual pad of the standard layout is
// plugged in, and its buttons are pressed and let go as the lines of the
// file named by VESSA_PAD_COMMANDS (a FIFO) say: "down a", "up dpdown", with
// SDL's button names. The game itself is the real one, unchanged.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

class PadPlayer {
 public:
  PadPlayer() {
    if (const char* path = std::getenv("VESSA_PAD_COMMANDS")) thread_ = std::thread([this, path] { run(path); });
  }
  ~PadPlayer() {
    stop_ = true;
    if (thread_.joinable()) thread_.detach();  // it may wait on the FIFO; the process is ending
  }

 private:
  void run(const std::string& path) {
    while (!stop_ && !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!pad) return;
    std::ifstream commands(path);
    std::string verb, button;
    while (!stop_ && commands >> verb >> button) {
      const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
      if (b != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(pad, b, verb == "down" ? 1 : 0);
    }
  }

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

PadPlayer player;

}  // namespace
