#pragma once
// Two independent module players behind one small interface, so every check
// on the music runs against both the game's player and a second opinion.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <dumb.h>
#include <libopenmpt/libopenmpt.h>

namespace audiotest {

constexpr int kRate = 44100;

// One rendered block: peak of |sample| (1.0 is full scale), the sum of
// squares for the loudness, the sum of squares of (left - right) / 2 for the
// stereo width, and the order position after the block.
struct Block {
  double peak = 0.0;
  double sumSquares = 0.0;
  double sideSquares = 0.0;
  long frames = 0;
  int order = -1;
  bool clipped = false;
};

class Player {
public:
  virtual ~Player() = default;
  virtual bool loaded() const = 0;
  virtual int orderCount() const = 0;
  virtual bool startAt(int order) = 0;
  virtual Block render(long frames) = 0;
};

// The game's player: XM reader, IT renderer, 16-bit output as the game asks
// for it (volume 1.0, step 65536 / rate).
class DumbPlayer : public Player {
public:
  explicit DumbPlayer(const std::vector<std::uint8_t>& bytes) {
    DUMBFILE* f = dumbfile_open_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (f) {
      duh = dumb_read_xm(f);
      dumbfile_close(f);
    }
  }
  ~DumbPlayer() override {
    if (renderer) duh_end_sigrenderer(renderer);
    if (duh) unload_duh(duh);
  }
  bool loaded() const override { return duh != nullptr; }
  int orderCount() const override { return duh ? dumb_it_sd_get_n_orders(duh_get_it_sigdata(duh)) : 0; }
  bool startAt(int order) override {
    if (renderer) duh_end_sigrenderer(renderer);
    renderer = duh ? dumb_it_start_at_order(duh, 2, order) : nullptr;
    return renderer != nullptr;
  }
  Block render(long frames) override {
    Block b;
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    b.frames = duh_render(renderer, 16, 0, 1.0f, 65536.0f / kRate, frames, pcm.data());
    for (long i = 0; i < b.frames * 2; ++i) {
      const int s = pcm[static_cast<std::size_t>(i)];
      if (s >= 32767 || s <= -32768) b.clipped = true;
      const double v = s / 32768.0;
      b.peak = std::max(b.peak, v < 0 ? -v : v);
      b.sumSquares += v * v;
      if (i % 2) {
        const double side = (pcm[static_cast<std::size_t>(i - 1)] - s) / 65536.0;
        b.sideSquares += side * side;
      }
    }
    b.order = dumb_it_sr_get_current_order(duh_get_it_sigrenderer(renderer));
    return b;
  }

private:
  DUH* duh = nullptr;
  DUH_SIGRENDERER* renderer = nullptr;
};

class OpenMptPlayer : public Player {
public:
  explicit OpenMptPlayer(const std::vector<std::uint8_t>& bytes) {
    mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
    if (mod) openmpt_module_set_repeat_count(mod, -1);
  }
  ~OpenMptPlayer() override {
    if (mod) openmpt_module_destroy(mod);
  }
  bool loaded() const override { return mod != nullptr; }
  int orderCount() const override { return mod ? openmpt_module_get_num_orders(mod) : 0; }
  bool startAt(int order) override {
    return mod && openmpt_module_set_position_order_row(mod, order, 0) >= 0.0;
  }
  Block render(long frames) override {
    Block b;
    std::vector<float> pcm(static_cast<std::size_t>(frames) * 2);
    b.frames = static_cast<long>(
        openmpt_module_read_interleaved_float_stereo(mod, kRate, static_cast<std::size_t>(frames), pcm.data()));
    for (long i = 0; i < b.frames * 2; ++i) {
      const double v = pcm[static_cast<std::size_t>(i)];
      if (v >= 1.0 || v <= -1.0) b.clipped = true;
      b.peak = std::max(b.peak, v < 0 ? -v : v);
      b.sumSquares += v * v;
      if (i % 2) {
        const double side = (pcm[static_cast<std::size_t>(i - 1)] - v) / 2.0;
        b.sideSquares += side * side;
      }
    }
    b.order = openmpt_module_get_current_order(mod);
    return b;
  }
  openmpt_module* handle() const { return mod; }

private:
  openmpt_module* mod = nullptr;
};

}  // namespace audiotest
