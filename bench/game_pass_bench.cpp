// Cost of one pass of the play phase (advance and redraw the whole scene), which follows every
// event the game receives, and of presenting the picture.
#include <benchmark/benchmark.h>

#include "bench/play_session.h"

namespace {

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
