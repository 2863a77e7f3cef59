// A tracker module loaded with DUMB and its renderer: the playing position
// inside the module. The music worker renders from it while the main thread
// may restart it at another order, so both take the same lock.
#pragma once

#include <cstdint>
#include <mutex>

struct DUH;
struct DUH_SIGRENDERER;

class ModuleStream {
 public:
  ModuleStream() = default;
  ~ModuleStream();
  ModuleStream(const ModuleStream&) = delete;
  ModuleStream& operator=(const ModuleStream&) = delete;

  // Tries the IT, XM, S3M and MOD readers in that order, whatever the
  // file's name, then starts a renderer at the beginning. False leaves the
  // stream empty. An IT file with a malformed pattern is refused
  // unread (the IT reader would write a debug file next to the game).
  bool Load(const char* path);
  void Unload();
  bool IsLoaded() const { return module_ != nullptr; }
  // Ends the renderer and starts a new one at `order`; the next Render
  // plays from there. An order the module does not have leaves it silent.
  void RestartAt(int32_t order);
  // Zeroes `frames` interleaved stereo frames, then renders into them at
  // the module's own tempo for a device of `rate`.
  void Render(int16_t* out, int frames, int rate);

 private:
  DUH* module_ = nullptr;
  DUH_SIGRENDERER* renderer_ = nullptr;
  std::mutex lock_;
};
