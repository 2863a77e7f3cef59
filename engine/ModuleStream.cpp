#include "engine/ModuleStream.h"

#include <dumb.h>

#include <cstring>

namespace {
constexpr int kChannels = 2;
}

ModuleStream::~ModuleStream() { Unload(); }

bool ModuleStream::Load(const char* path) {
  Unload();
  using Reader = DUH* (*)(const char*);
  const Reader readers[] = {&dumb_load_it, &dumb_load_xm, &dumb_load_s3m, &dumb_load_mod};
  DUH* module = nullptr;
  for (Reader reader : readers) {
    module = reader(path);
    if (module) break;
  }
  if (!module) return false;
  DUH_SIGRENDERER* renderer = duh_start_sigrenderer(module, 0, kChannels, 0);
  if (!renderer) {
    unload_duh(module);
    return false;
  }
  std::lock_guard<std::mutex> hold(lock_);
  module_ = module;
  renderer_ = renderer;
  return true;
}

void ModuleStream::Unload() {
  std::lock_guard<std::mutex> hold(lock_);
  if (renderer_) duh_end_sigrenderer(renderer_);
  renderer_ = nullptr;
  if (module_) unload_duh(module_);
  module_ = nullptr;
}

void ModuleStream::RestartAt(int32_t order) {
  std::lock_guard<std::mutex> hold(lock_);
  // An order past the module's end starts no renderer; the music is then
  // silent until a later order starts one again.
  if (!module_) return;
  if (renderer_) duh_end_sigrenderer(renderer_);
  renderer_ = dumb_it_start_at_order(module_, kChannels, order);
}

void ModuleStream::Render(int16_t* out, int frames, int rate) {
  std::memset(out, 0, sizeof(int16_t) * kChannels * frames);
  std::lock_guard<std::mutex> hold(lock_);
  if (!renderer_) return;
  duh_render(renderer_, 16, 0, 1.0f, 65536.0f / rate, frames, out);
}
