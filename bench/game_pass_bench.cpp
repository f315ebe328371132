// Cost of one pass of the play phase (advance and redraw the whole scene), which follows every
// event the game receives, and of presenting the picture.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/course.h"
#include "game/game.h"
#include "kit/vexlo.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "world/game_random.h"

namespace {

struct PlaySession {
  std::unique_ptr<SimWindowSystem> sim = std::make_unique<SimWindowSystem>(0);
  std::unique_ptr<Game> game = std::make_unique<Game>();

  PlaySession(int32_t level, int32_t night, int32_t lit_windows) {
    vexlo_reset_state();
    vexlo_use_window_system(sim.get());
    vexlo_startup(nullptr, nullptr, "", 1);
    vexlo_set_logging(0);
    game_srand(12345);
    game_init(*game);
    game->night = night;
    game->lit_windows = lit_windows;
    new_game(*game);
    game->level = level;
    game->level_banner_passes = 20;
    // Let the aircraft enter and the first bombs fall.
    for (int i = 0; i < 200; ++i) run_pass(*game);
  }
  ~PlaySession() { vexlo_reset_state(); }
};

void BM_PassDayLevel1(benchmark::State& state) {
  PlaySession session(1, 0, 0);
  for (auto _ : state) run_pass(*session.game);
}
BENCHMARK(BM_PassDayLevel1)->Unit(benchmark::kMicrosecond);

void BM_PassNightLitWindowsLevel20(benchmark::State& state) {
  PlaySession session(20, 1, 1);
  for (auto _ : state) run_pass(*session.game);
}
BENCHMARK(BM_PassNightLitWindowsLevel20)->Unit(benchmark::kMicrosecond);

void BM_PassWithLoggingOn(benchmark::State& state) {
  PlaySession session(5, 0, 1);
  vexlo_set_logging(1);
  for (auto _ : state) run_pass(*session.game);
}
BENCHMARK(BM_PassWithLoggingOn)->Unit(benchmark::kMicrosecond);

void BM_PresentPicture(benchmark::State& state) {
  PlaySession session(1, 0, 0);
  for (auto _ : state) session.sim->present_picture(vexlo_state.picture);
}
BENCHMARK(BM_PresentPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
