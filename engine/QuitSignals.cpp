#include "engine/QuitSignals.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

volatile sig_atomic_t arrived = 0;
// A pipe whose read end turns readable with the first signal; nothing ever
// reads it, so it stays readable.
int wakeUp[2] = {-1, -1};

void onQuitSignal(int) {
  const int saved = errno;
  arrived = 1;
  if (wakeUp[1] >= 0) {
    const char note = 'q';
    ssize_t ignored = write(wakeUp[1], &note, 1);
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

void CatchQuitSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) wakeUp[0] = wakeUp[1] = -1;
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file reads elsewhere carry on undisturbed
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored by whoever started the game stays ignored: nohup
    // keeps it through a hang-up, a shell's background job through Ctrl-C.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

bool QuitSignalArrived() { return arrived != 0; }

int QuitSignalDescriptor() { return wakeUp[0]; }
