// The main of the benchmarks that draw in the real game window: errors kept
// quiet, and the mouse scripted to rest off the buttons unless the benchmark
// reads the real input.
#pragma once

#include <benchmark/benchmark.h>

#include "app/Statics.h"
#include "engine/KControls.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"

class SilentErrors : public KErrorSink {
 public:
  void Report(const char*, const char*) override {}
};

inline int runInGameWindow(int argc, char** argv, const char* title, bool realInput = false) {
  SilentErrors errors;
  SetErrorSink(&errors);
  KScriptedInput input;
  input.mouseX = 600;
  input.mouseY = 100;
  if (!realInput) KControls::SetBackend(&input);
  screen.CreateGameWindow(640, 480, 16, true, title);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  KControls::SetBackend(nullptr);
  SetErrorSink(nullptr);
  return 0;
}
