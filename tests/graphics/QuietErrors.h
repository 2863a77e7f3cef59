// Error boxes swallowed, for fuzzing: a box would wait for a click.
#pragma once

#include <cstddef>

#include "engine/KSystem.h"

class QuietErrors : public KErrorSink {
 public:
  QuietErrors() { SetErrorSink(this); }
  void Report(const char*, const char*) override {}
};

constexpr size_t kFuzzTexelLimit = size_t{256} << 20;
