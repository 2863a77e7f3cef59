#include "engine/KSystem.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/ErrorBox.h"

extern char** environ;

namespace {

// Built on first use: the Boards ask for data paths while the program's
// statics are still being built, before this file's own statics may be.
std::string& baseFolderText() {
  static std::string text;
  return text;
}
std::string& dataFolderText() {
  static std::string text;
  return text;
}
std::string& fullPathText() {
  static std::string text;
  return text;
}
KErrorSink* errorSink = nullptr;
bool errorReported = false;
SDL_Window* errorParent = nullptr;
KClock::Source clockSource = nullptr;
ShellOpenHook shellOpenHook = nullptr;

std::string executableFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      size_t slash = path.find_last_of('/');
      if (slash == std::string::npos || slash == 0) return path.substr(0, slash == 0 ? 1 : 0);
      return path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

void findDataFolder() {
  const std::string& base = baseFolderText();
  const std::string beside = base + "/data";
  // The installed data folder relative to the installed executables, as the
  // build's install rules place them; never an absolute path of the build.
  const std::string installed =
      std::filesystem::path(base + "/" + VESSA_DATA_FROM_BINARY).lexically_normal().string();
  dataFolderText() = !isFolder(beside) && isFolder(installed) ? installed : beside;
}

}  // namespace

void InitBaseFolder() {
  std::string& baseFolder = baseFolderText();
  if (baseFolder.empty()) {
    baseFolder = executableFolder();
    findDataFolder();
  }
  KClock::GetMilliseconds();
}

const std::string& GetBaseFolder() {
  if (baseFolderText().empty()) InitBaseFolder();
  return baseFolderText();
}

void SetBaseFolderForTesting(const std::string& folder) {
  baseFolderText() = folder;
  if (!folder.empty()) findDataFolder();
}

const std::string& GetDataFolder() {
  GetBaseFolder();
  return dataFolderText();
}

bool IsDataBesideGame() { return GetDataFolder() == GetBaseFolder() + "/data"; }

const char* MakeFullPath(const char* name) {
  std::string& fullPath = fullPathText();
  fullPath.clear();
  if (name[0] == '\\' || name[0] == ':' || name[0] == '/') ++name;
  const bool data = std::strncmp(name, "data", 4) == 0 && (name[4] == '\\' || name[4] == '/');
  fullPath = data ? GetDataFolder() : GetBaseFolder();
  fullPath += '/';
  fullPath += data ? name + 5 : name;
  for (char& c : fullPath)
    if (c == '\\') c = '/';
  return fullPath.c_str();
}

void ReportError(const char* caption, const char* text) {
  errorReported = true;
  ReportNotice(caption, text);
}

bool ErrorWasReported() { return errorReported; }

void ReportNotice(const char* caption, const char* text) {
  if (errorSink) {
    errorSink->Report(caption, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption, text);
  ShowErrorBox(caption, text, errorParent);
}

void SetErrorSink(KErrorSink* sink) { errorSink = sink; }
void SetErrorBoxParent(void* sdlWindow) { errorParent = static_cast<SDL_Window*>(sdlWindow); }

uint32_t KClock::GetMilliseconds() {
  if (clockSource) return clockSource();
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void KClock::SetSource(Source source) { clockSource = source; }

int GetCurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

bool ShellOpen(const char* document, bool maximised) {
  if (shellOpenHook) {
    shellOpenHook(document, maximised);
    return true;
  }
  char opener[] = "xdg-open";
  char* argv[] = {opener, const_cast<char*>(document), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) return false;
  // Without a browser xdg-open fails within moments; one that is still
  // running after a second and a half has found something to open with.
  for (int i = 0; i < 30; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Some desktops keep xdg-open running as long as the browser; reap it on
  // the side so the game neither waits nor leaves a zombie.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

void SetShellOpenHook(ShellOpenHook hook) { shellOpenHook = hook; }

KLogFiles::KLogFiles(uint8_t mode) : mode_(mode) {
  if (mode_ != 1) return;
  infos_ = std::fopen("infos.log", "w");
  errors_ = std::fopen("errors.log", "w");
  fatals_ = std::fopen("fatals.log", "w");
  debug_ = std::fopen("debug.log", "w");
}

KLogFiles::~KLogFiles() {
  for (FILE* f : {infos_, errors_, fatals_, debug_})
    if (f) std::fclose(f);
}
