// A game in its play phase on the simulated window system, for benchmarks that need the real
// scene: it has run long enough for the aircraft to enter and the first bombs to fall.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>
#include <memory>

#include "game/course.h"
#include "game/game.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "world/game_random.h"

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
    for (int i = 0; i < 200; ++i) run_pass(*game);
  }
  ~PlaySession() { vexlo_reset_state(); }
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;
};
