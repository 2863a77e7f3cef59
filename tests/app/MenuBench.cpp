// What the menu costs: the start of the menu (music, sounds and pictures up
// to the first frame) and one frame of the idle menu, drawn into the real
// window when the display allows it.
#include <benchmark/benchmark.h>

#include "app/MainMenu.h"
#include "app/Music.h"
#include "engine/KControls.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "tests/app/WindowBenchMain.h"

namespace {

void BM_MenuStartToFirstFrame(benchmark::State& state) {
  MenuStage stage;
  MainMenu menu(stage);
  for (auto _ : state) {
    music = std::make_unique<KSample>();
    music->LoadModule(MakeFullPath("data\\audio\\vessa.xm"));
    music->SetModuleOrder(kMenuMusicOrder);
    music->PlayModule(true);
    menu.enter();
    menu.frame();
    stage.drawCursor();
    KGraphic::ResetView();  // keeps the frame's drawing inside the timing
    state.PauseTiming();
    menu.leave();
    music->StopModule();
    music.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_IdleMenuFrame(benchmark::State& state) {
  MenuStage stage;
  MainMenu menu(stage);
  menu.enter();
  for (int i = 0; i < 60; ++i) menu.frame();  // title down, buttons in place
  for (auto _ : state) {
    benchmark::DoNotOptimize(menu.frame());
    stage.drawCursor();
  }
  menu.leave();
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

// The idle menu as the player sees it, flip and pacing included: CPU over
// real time is the share of one core the whole process uses (OpenGL's own
// threads included). The flips do not wait for the window to be in front,
// which a headless run cannot promise.
void BM_IdleMenuShown(benchmark::State& state) {
  MenuStage stage;
  MainMenu menu(stage);
  menu.enter();
  for (int i = 0; i < 60; ++i) {
    menu.frame();
    KScreen::Flip(false);
  }
  for (auto _ : state) {
    menu.frame();
    stage.drawCursor();
    KScreen::Flip(false);
  }
  menu.leave();
}
BENCHMARK(BM_IdleMenuShown)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The same pacing with nothing drawn: what the window and the flip cost alone.
void BM_EmptyFrameShown(benchmark::State& state) {
  for (auto _ : state) {
    KGraphic::ResetView();
    KScreen::Flip(false);
  }
}
BENCHMARK(BM_EmptyFrameShown)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runInGameWindow(argc, argv, "Vessa menu benchmark"); }
