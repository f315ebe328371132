// A session's start time is the clock reading its game was seeded from, however long start-up
// takes: a replay from that start (a score's proof) plays the city the player saw.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/keeping.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// A clock that moves on a second at every reading: a start-up whose every step takes that long
// (settings and scores read from a slow disk), or one that straddles a second's boundary.
class SlowClock : public SimWindowSystem {
 public:
  using SimWindowSystem::SimWindowSystem;
  int64_t calendar_time() override { return SimWindowSystem::calendar_time() + readings_++; }

 private:
  int64_t readings_ = 0;
};

struct Intro {
  Calls flashes;            // the intro's full-picture flashes: their colours are the seed's
  int64_t start_time = -1;  // the session's start, as its recording keeps it
  SimWindowSystem* sim = nullptr;
};

void keep_call(void* context, const char* line) {
  const std::string call(line);
  if (call.find(" 300 250 -300 -250 0") != std::string::npos && call.rfind("rectangle 0 ", 0))
    static_cast<Intro*>(context)->flashes.push_back(call);
}

// Runs the game until its intro has flashed, then closes the window.
Intro run_intro(SimWindowSystem& sim) {
  Intro intro;
  intro.sim = &sim;
  vexlo_reset_state();
  vexlo_use_window_system(&sim);
  vexlo_state.hooks.draw_call = keep_call;
  vexlo_state.hooks.context = &intro;
  sim.set_idle_hook(
      [](void* context) {
        auto* self = static_cast<Intro*>(context);
        if (game_record().intro_running == 0 && self->start_time < 0) {
          self->start_time = vexlo_session_start_time();
          self->sim->close_graphics_window();
        }
      },
      &intro);
  sim.max_idle_ticks = 5000;
  game_main(nullptr, nullptr, "", 1);
  vexlo_reset_state();
  return intro;
}

TEST(SessionStart, IsTheReadingTheGameWasSeededFromEvenWhenStartUpReadsFilesSlowly) {
  const fs::path directory = fs::temp_directory_path() / ("zk-start-" + std::to_string(getpid()));
  fs::remove_all(directory);
  fs::create_directories(directory);
  GameKeeping& keeping = game_keeping();
  keeping.scores_path = (directory / "scores").string();
  keeping.settings_path = (directory / "settings").string();
  SlowClock slow(1000);
  const Intro played = run_intro(slow);
  keeping.scores_path.clear();
  keeping.settings_path.clear();
  fs::remove_all(directory);
  ASSERT_GE(played.start_time, 1000);
  ASSERT_EQ(played.flashes.size(), 20u);

  // The replay of that session: a steady clock from the recorded start.
  SimWindowSystem steady(played.start_time);
  const Intro replayed = run_intro(steady);
  EXPECT_EQ(replayed.flashes, played.flashes) << "the recorded start seeds another game";
}

}  // namespace
