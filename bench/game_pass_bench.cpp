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

// The same passes with the redraw cache on, as in the game's own windows: the picture settled
// after each pass as a present does. Arguments: night, lit windows.
void BM_PassWithRedrawCache(benchmark::State& state) {
  const auto night = static_cast<int32_t>(state.range(0));
  PlaySession session(night == 1 ? 20 : 1, night, night);
  vexlo_set_redraw_cache(true);
  for (auto _ : state) {
    run_pass(*session.game);
    vexlo_settle_picture();
  }
  state.counters["restored per pass"] = static_cast<double>(vexlo_state.redraw_cache.restored) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_PassWithRedrawCache)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
