// What one frame costs, in processor time rather than as a share of the
// wall clock, so that other work on the machine hardly moves the figure:
// the idle main menu, running match frames of each game type and the
// countdown, drawn into the real window with the real flip and pacing. For
// each scene it prints the game's processor time per frame, the X server's
// (its process id in VESSA_X_PID: showing the frame is part of its cost),
// the share of frames that presented anything and the pixels redrawn per
// frame. Run under valgrind's callgrind with --toggle-collect=*measureFrames*
// for instruction counts of the measured frames alone.
// With --draws, each scene is followed by the draws its frames redrew the
// most: the picture and source rectangle, the kind of draw and the pixels
// it filled per frame (what moves, and what is drawn again under it).
//   frame_cost [--draws] [frames] [scene...]   scenes: menu match0 match1
//                                              match2 countdown0 countdown2 empty
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/MainMenu.h"
#include "app/Statics.h"
#include "engine/DrawRecorder.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KRandom.h"
#include "engine/KScreen.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "engine/ScreenDetails.h"
#include "tests/app/MatchScenes.h"

namespace {

class SilentErrors : public KErrorSink {
 public:
  void Report(const char*, const char*) override {}
};

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The X server's time on a processor so far, from the scheduler's own
// count (nanoseconds); 0 when its process is not known.
double serverSeconds() {
  const char* pid = std::getenv("VESSA_X_PID");
  if (!pid || !*pid) return 0;
  std::ifstream in(std::string("/proc/") + pid + "/schedstat");
  double nanoseconds = 0;
  in >> nanoseconds;
  return nanoseconds * 1e-9;
}

// Times the game's main thread gave up the processor (sleeps, waits for the
// X server): each costs a switch.
double mainThreadWaits() {
  std::ifstream in("/proc/thread-self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atof(line.c_str() + 24);
  return 0;
}

// One draw of the scenes, by its picture and source: the title's half is
// the same draw wherever it bounces.
struct DrawKey {
  uint32_t picture;
  int32_t x1, y1, x2, y2;
  const char* kind;
  bool operator<(const DrawKey& o) const {
    return std::tie(picture, x1, y1, x2, y2, kind) < std::tie(o.picture, o.x1, o.y1, o.x2, o.y2, o.kind);
  }
};

struct DrawFill {
  double pixels = 0;
  int draws = 0;  // draws that filled some of it
};

bool tallyDraws = false;

struct Totals {
  int frames = 0;
  int presented = 0;
  double game = 0, others = 0, server = 0;
  double pixels = 0;
  double waits = 0;
  std::map<DrawKey, DrawFill> draws;
};

const char* kindOf(const DrawOp& op) {
  if (op.kind == DrawKind::clear) return "clear";
  if (op.turned) return "turned or zoomed";
  if (!op.exact) return "stretched or filtered";
  return op.blend ? "blended" : "opaque";
}


// The pixels each draw of the frame just presented filled, as the damage
// redraw cuts them: an exact draw within each redrawn box, any other whole.
void tallyFrameDraws(Totals& totals) {
  const std::vector<DrawOp>& ops = drawing::FrameDraws();
  const std::vector<PixelRect> boxes = ScissorBoxes(drawing::FrameDamage(), ops);
  for (const DrawOp& op : ops) {
    int64_t filled = 0;
    for (const PixelRect& r : boxes) {
      if (!op.bounds.Overlaps(r)) continue;
      if (op.kind == DrawKind::quad && (!op.exact || op.turned)) {
        filled = op.bounds.Area();
        break;
      }
      filled += PixelRect{std::max(op.bounds.left, r.left), std::max(op.bounds.bottom, r.bottom),
                          std::min(op.bounds.right, r.right), std::min(op.bounds.top, r.top)}
                    .Area();
    }
    if (filled == 0) continue;
    DrawFill& fill = totals.draws[{op.picture, static_cast<int32_t>(op.sx1), static_cast<int32_t>(op.sy1),
                                   static_cast<int32_t>(op.sx2), static_cast<int32_t>(op.sy2), kindOf(op)}];
    fill.pixels += static_cast<double>(filled);
    ++fill.draws;
  }
}

// One frame of a scene: its game step, which draws and flips. The figures
// are per flip.
using Frame = std::function<void()>;

// Kept out of line under its own name: callgrind collects inside it only.
__attribute__((noinline)) void measureFrames(const Frame& frame, int count, Totals& totals) {
  const double game0 = seconds(CLOCK_THREAD_CPUTIME_ID), process0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
  const double server0 = serverSeconds(), waits0 = mainThreadWaits();
  const uint64_t flips0 = FlipsForTesting();
  for (int i = 0; i < count; ++i) {
    const uint64_t present = LastPresentCounter();
    frame();
    if (LastPresentCounter() != present) {
      ++totals.presented;
      totals.pixels += static_cast<double>(drawing::FrameDamage().Area());
      if (tallyDraws) tallyFrameDraws(totals);
    }
  }
  const double game = seconds(CLOCK_THREAD_CPUTIME_ID) - game0;
  totals.game += game;
  totals.others += seconds(CLOCK_PROCESS_CPUTIME_ID) - process0 - game;
  totals.server += serverSeconds() - server0;
  totals.waits += mainThreadWaits() - waits0;
  totals.frames += static_cast<int>(FlipsForTesting() - flips0);
}

constexpr int kWarmUp = 100;  // the rasterizer compiles what each scene draws

void report(const char* scene, const Totals& t) {
  if (t.frames == 0) return;
  const double n = t.frames;
  std::printf("%-12s %7d %9.3f %9.3f %9.3f %9.3f %9.0f%% %9.1f %7.1f\n", scene, t.frames, 1000 * t.game / n,
              1000 * t.others / n, 1000 * t.server / n, 1000 * (t.game + t.server) / n, 100 * t.presented / n,
              t.presented ? t.pixels / t.presented / 1000 : 0.0, t.waits / n);
  if (!t.draws.empty()) {
    std::vector<std::pair<DrawKey, DrawFill>> byFill(t.draws.begin(), t.draws.end());
    std::sort(byFill.begin(), byFill.end(),
              [](const auto& a, const auto& b) { return a.second.pixels > b.second.pixels; });
    std::printf("  %-8s %-22s %-22s %10s %12s\n", "picture", "source", "kind", "px/frame", "draws/frame");
    for (size_t i = 0; i < byFill.size() && i < 12; ++i) {
      const auto& [k, f] = byFill[i];
      char source[48];
      std::snprintf(source, sizeof source, "(%d,%d)-(%d,%d)", k.x1, k.y1, k.x2, k.y2);
      std::printf("  %-8u %-22s %-22s %10.0f %12.2f\n", k.picture, source, k.kind, f.pixels / n, f.draws / n);
    }
  }
  std::fflush(stdout);
}

// The menus' shared stage replaced the menu's free functions; either way
// the idle main menu is entered, drawn with its cursor, and left.
Totals menuScene(int frames) {
  MenuStage stage;
  MainMenu menu(stage);
  menu.enter();
  const Frame frame = [&] {
    menu.frame();
    stage.drawCursor();
    KScreen::Flip(false);
  };
  for (int i = 0; i < kWarmUp; ++i) frame();
  Totals t;
  measureFrames(frame, frames, t);
  menu.leave();
  return t;
}

// Running frames only: a decided round starts a new match, unmeasured.
Totals matchScene(int gameType, int frames) {
  KRandom::Seed(7);
  auto match = std::make_unique<ComputerMatch>(gameType);
  Totals t;
  const Frame frame = [&] { match->flow.step(); };
  for (int i = 0; i < kWarmUp; ++i) frame();
  while (t.frames < frames) {
    if (match->state.phase != MatchPhase::play) {
      match.reset();
      match = std::make_unique<ComputerMatch>(gameType);
    }
    // Measured in stretches; a frame after the round was decided is skipped.
    measureFrames(
        [&] {
          if (match->state.phase == MatchPhase::play) match->flow.step();
        },
        std::min(50, frames - t.frames), t);
  }
  return t;
}

// The countdown's frames over and over.
Totals countdownScene(int gameType, int frames) {
  KRandom::Seed(7);
  ComputerMatch match(gameType, false);
  CountdownLoop countdown;
  const Frame frame = [&] { countdown.frame(match); };
  for (int i = 0; i < kWarmUp; ++i) frame();
  Totals t;
  measureFrames(frame, frames, t);
  return t;
}

Totals emptyScene(int frames) {
  Totals t;
  measureFrames(
      [] {
        KGraphic::ResetView();
        KScreen::Flip(false);
      },
      frames, t);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--draws") == 0) {
    tallyDraws = true;
    first = 2;
  }
  int frames = argc > first ? std::atoi(argv[first]) : 700;
  if (frames <= 0) frames = 700;
  std::vector<std::string> scenes;
  for (int i = first + 1; i < argc; ++i) scenes.emplace_back(argv[i]);
  if (scenes.empty()) scenes = {"empty", "menu", "match0", "match1", "match2", "countdown0", "countdown2"};

  SilentErrors errors;
  SetErrorSink(&errors);
  KScriptedInput input;  // the mouse rests off the buttons
  input.mouseX = 600;
  input.mouseY = 100;
  KControls::SetBackend(&input);
  if (!screen.CreateGameWindow(640, 480, 16, true, "Vessa frame cost")) {
    std::fprintf(stderr, "frame cost: no game window\n");
    return 1;
  }
  std::printf("%-12s %7s %9s %9s %9s %9s %10s %9s %7s\n", "scene", "frames", "game ms", "others", "X ms",
              "game+X", "presented", "kpx drawn", "waits");
  for (const std::string& s : scenes) {
    if (s == "menu") report("menu", menuScene(frames));
    else if (s == "empty") report("empty", emptyScene(frames));
    else if (s.rfind("match", 0) == 0 && s.size() == 6) report(s.c_str(), matchScene(s[5] - '0', frames));
    else if (s.rfind("countdown", 0) == 0 && s.size() == 10) report(s.c_str(), countdownScene(s[9] - '0', frames));
    else std::fprintf(stderr, "frame cost: no scene %s\n", s.c_str());
  }
  std::printf("(per frame, processor time; 'kpx drawn' is thousands of pixels redrawn per presented frame)\n");
  KControls::SetBackend(nullptr);
  SetErrorSink(nullptr);
  return 0;
}
