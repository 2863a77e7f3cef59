// What the menu costs: the start of the menu (music, sounds and pictures up
// to the first frame) and one frame of the idle menu, drawn into the real
// window when the display allows it.
#include <benchmark/benchmark.h>

#include "app/MainMenu.h"
#include "app/Music.h"
#include "app/Statics.h"
#include "engine/KControls.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"

namespace {

class SilentErrors : public KErrorSink {
 public:
  void Report(const char*, const char*) override {}
};

void BM_MenuStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    music = std::make_unique<KSample>();
    music->LoadModule(MakeFullPath("data\\audio\\vessa.xm"));
    music->SetModuleOrder(kMenuMusicOrder);
    music->PlayModule(true);
    enterMainMenu();
    mainMenuFrame();
    drawMenuCursor();
    KGraphic::ResetView();  // keeps the frame's drawing inside the timing
    state.PauseTiming();
    leaveMainMenu();
    music->StopModule();
    music.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_IdleMenuFrame(benchmark::State& state) {
  enterMainMenu();
  for (int i = 0; i < 60; ++i) mainMenuFrame();  // title down, buttons in place
  for (auto _ : state) {
    benchmark::DoNotOptimize(mainMenuFrame());
    drawMenuCursor();
  }
  leaveMainMenu();
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  SilentErrors errors;
  SetErrorSink(&errors);
  KScriptedInput input;
  input.mouseX = 600;
  input.mouseY = 100;
  KControls::SetBackend(&input);
  screen.CreateGameWindow(640, 480, 16, true, "Vessa menu benchmark");
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  KControls::SetBackend(nullptr);
  SetErrorSink(nullptr);
  return 0;
}
