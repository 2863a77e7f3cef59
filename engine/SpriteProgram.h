// The fragment programs that draw quads of 2D textures: the texel as it is,
// or times the draw colour. The fixed-function pipeline gives the same
// pixels, but it samples through projective coordinates, which keeps Mesa's
// software rasterizer off its fast path for screen-aligned sprites.
#pragma once

#include <cstdint>

#include "engine/DrawList.h"

class SpriteProgram {
 public:
  // Binds the program `op` draws with: none (the fixed-function pipeline)
  // for a clear, a rectangle texture or a driver without programs.
  void Use(const DrawOp& op);
  // Back to the fixed-function pipeline.
  void Release();

 private:
  bool ready();
  void bind(uint32_t program);

  void* context_ = nullptr;
  bool usable_ = false;
  uint32_t texel_ = 0, tinted_ = 0;  // program names
  int32_t colourAt_ = -1;            // the tinted program's colour uniform
  uint32_t bound_ = 0;
  float colour_[4] = {-1, -1, -1, -1};  // as last set in the tinted program
};
