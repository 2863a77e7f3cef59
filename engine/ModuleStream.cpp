#include "engine/ModuleStream.h"

#include <dumb.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int kChannels = 2;

// The IT header: counts at 0x20, then from 0xc0 the order list and the
// instrument, sample and pattern offset tables.
constexpr size_t kItHeaderSize = 0xc0;
constexpr size_t kPatternHeaderSize = 8;
constexpr int kItChannels = 64;
// Far more than any module needs; a larger IT file is not read at all.
constexpr long kMaxItFileBytes = 64L << 20;

uint32_t readLe(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// Walks one packed pattern as DUMB's reader does. False when a row names a
// channel twice or an event runs past the pattern's data.
bool patternSound(const uint8_t* data, size_t size) {
  if (size < kPatternHeaderSize) return false;
  const size_t length = readLe(data, 2);
  if (size - kPatternHeaderSize < length) return false;
  const uint8_t* packed = data + kPatternHeaderSize;
  static const uint8_t kEventBytes[16] = {0, 1, 1, 2, 1, 2, 2, 3, 2, 3, 3, 4, 3, 4, 4, 5};
  uint8_t masks[kItChannels] = {};
  bool inRow[kItChannels] = {};
  size_t at = 0;
  while (at < length) {
    const uint8_t b = packed[at++];
    if (b == 0) {
      std::fill(std::begin(inRow), std::end(inRow), false);
      continue;
    }
    const int channel = (b - 1) & 63;
    if (b & 128) {
      if (at >= length) return false;
      masks[channel] = packed[at++];
    }
    const uint8_t mask = masks[channel];
    if (mask == 0) continue;
    if (inRow[channel]) return false;
    inRow[channel] = true;
    at += kEventBytes[mask & 15];
    if (at > length) return false;
  }
  return true;
}

// DUMB's IT reader, as Debian builds it, appends a debug dump to
// "dupentry.txt" in the working directory when a pattern row holds two
// events for one channel. No well-formed file has such a row, so an IT file
// reaches that reader only when every pattern it names reads cleanly.
bool itFileSound(const char* path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long fileSize = std::ftell(file.get());
  if (fileSize < static_cast<long>(kItHeaderSize) || fileSize > kMaxItFileBytes) return false;
  std::rewind(file.get());
  std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
  if (std::memcmp(bytes.data(), "IMPM", 4) != 0) return false;

  const size_t orders = readLe(&bytes[0x20], 2);
  const size_t instruments = readLe(&bytes[0x22], 2);
  const size_t samples = readLe(&bytes[0x24], 2);
  const size_t patterns = readLe(&bytes[0x26], 2);
  const size_t patternTable = kItHeaderSize + orders + 4 * (instruments + samples);
  if (patternTable + 4 * patterns > bytes.size()) return false;
  for (size_t i = 0; i < patterns; ++i) {
    const size_t offset = readLe(&bytes[patternTable + 4 * i], 4);
    if (offset == 0) continue;  // an empty pattern
    if (offset >= bytes.size() || !patternSound(&bytes[offset], bytes.size() - offset)) return false;
  }
  return true;
}

DUH* loadIt(const char* path) { return itFileSound(path) ? dumb_load_it(path) : nullptr; }

}  // namespace

ModuleStream::~ModuleStream() { Unload(); }

bool ModuleStream::Load(const char* path) {
  Unload();
  using Reader = DUH* (*)(const char*);
  const Reader readers[] = {&loadIt, &dumb_load_xm, &dumb_load_s3m, &dumb_load_mod};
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
