// Small services used all over the game: the base folder and data paths,
// the millisecond clock, error boxes, the current year, opening documents
// with the desktop, and the log files object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Records the folder of the running executable (never the working
// directory) and starts the clock. Safe to call more than once.
void InitBaseFolder();
const std::string& GetBaseFolder();
// Tests point the base folder somewhere else.
void SetBaseFolderForTesting(const std::string& folder);

// Where the game's data is read from: the data folder beside the executable
// when there is one (the build tree, a portable copy), else the installed
// data folder found from the executable's own place (for /usr/games/vessa,
// /usr/share/games/vessa), else the data folder beside the executable.
const std::string& GetDataFolder();
// True when the data folder is the one beside the executable.
bool IsDataBesideGame();

// Joins a data name such as "data\gfx\crops.tga" to the data folder, any
// other name to the base folder. One leading '\', ':' or '/' is dropped and
// the game's backslashes become '/'. The result lives in one shared buffer
// that the next call overwrites; it is never cut short, since a shortened
// path would name another file.
const char* MakeFullPath(const char* name);

// Shows a modal OK box over the game window (caption first, text second) and
// returns when it is closed. The game carries on afterwards, and ends with a
// failing exit status (ErrorWasReported).
void ReportError(const char* caption, const char* text);
// The same box for something the player should know that is no failure.
void ReportNotice(const char* caption, const char* text);
bool ErrorWasReported();

// Where error reports go. The default opens a message box; tests install a
// recorder. Passing nullptr restores the default.
class KErrorSink {
 public:
  virtual ~KErrorSink() = default;
  virtual void Report(const char* caption, const char* text) = 0;
};
void SetErrorSink(KErrorSink* sink);
// The window that owns the boxes (an SDL_Window*), or nullptr.
void SetErrorBoxParent(void* sdlWindow);

class KClock {
 public:
  // Milliseconds of a monotonic clock, modulo 2^32. Differences are taken
  // in unsigned 32-bit arithmetic, so the wrap does no harm.
  static uint32_t GetMilliseconds();
  // Tests drive time themselves; nullptr restores the real clock.
  using Source = uint32_t (*)();
  static void SetSource(Source source);
};

int GetCurrentYear();

// Hands a file or web address to the desktop's opener (xdg-open). No shell
// sits in between, so no character of the argument can run a command.
// The desktop decides how big the window is; `maximised` is a wish. False
// when the opener cannot be started or gives up at once (no browser).
bool ShellOpen(const char* document, bool maximised);
// Tests see what would have been opened instead of starting a browser.
using ShellOpenHook = void (*)(const char* document, bool maximised);
void SetShellOpenHook(ShellOpenHook hook);

// The four log files. Only mode 1 opens them (in the working directory);
// the game makes its one object with mode 2, so no log is ever written.
class KLogFiles {
 public:
  explicit KLogFiles(uint8_t mode);
  ~KLogFiles();
  KLogFiles(const KLogFiles&) = delete;
  KLogFiles& operator=(const KLogFiles&) = delete;

 private:
  uint8_t mode_;
  FILE* infos_ = nullptr;
  FILE* errors_ = nullptr;
  FILE* fatals_ = nullptr;
  FILE* debug_ = nullptr;
  uint8_t enabled_[4] = {1, 1, 1, 1};
};
