// P pauses and resumes the game when the pause is chosen (--pause, as on real windows), and is
// an ordinary key that runs a pass without it; a replay of a paused game is the same game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/replay_runner.h"

namespace {

namespace fs = std::filesystem;

// The title stands after 97 ticks; PLAY GAME, then ten ticks of play.
const std::string PLAYING = "VEXLO_PERIODIC(100);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(10);\n";

// The drawing calls of each event of a run, in order (the calls before the first event dropped).
std::vector<std::string> calls_per_event(const std::string& script, bool pause) {
  const fs::path dir = fs::temp_directory_path() / ("zk-pause-" + std::to_string(getpid()));
  fs::create_directories(dir);
  RunOptions options;
  options.time = 1766059200;
  options.script = (dir / "script.scr").string();
  options.trace = (dir / "trace").string();
  options.pause = pause;
  write_text(options.script, script);
  std::string error;
  EXPECT_EQ(replay_run(options, &error), RUN_EXIT_OK) << error;
  std::istringstream in(read_text(options.trace));
  std::vector<std::string> events;
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    if (line.rfind("# event ", 0) == 0) {
      events.emplace_back();
      started = true;
    } else if (started) {
      events.back() += line + "\n";
    }
  }
  fs::remove_all(dir);
  return events;
}

TEST(PauseKey, PDrawsThePauseLabelAndNothingMovesUntilPAgain) {
  // Event 112 is the pause; then a click, a key and ticks that a paused game ignores; 117 resumes.
  const std::vector<std::string> events = calls_per_event(
      PLAYING +
          "VEXLO_KBD(112);\nVEXLO_MOUSE(100, 100);\nVEXLO_KBD(49);\nVEXLO_PERIODIC(2);\n"
          "VEXLO_KBD(80);\nVEXLO_PERIODIC(5);\n",
      true);
  ASSERT_GE(events.size(), 122u);
  EXPECT_NE(events[111].find("\"PAUSED\""), std::string::npos) << events[111];
  EXPECT_EQ(events[111].find("rectangle 0 300 250"), std::string::npos)
      << "pausing draws only the label over the picture";
  for (size_t e = 112; e < 116; ++e) EXPECT_EQ(events[e], "") << "paused event " << e + 1;
  // The resuming P runs the pass, which draws the whole scene over the label.
  EXPECT_NE(events[116], "");
  EXPECT_EQ(events[116].find("\"PAUSED\""), std::string::npos);
}

TEST(PauseKey, GameAfterAPauseGoesOnAsIfTheKeyHadBeenAnyOther) {
  const std::vector<std::string> paused = calls_per_event(
      PLAYING + "VEXLO_KBD(112);\nVEXLO_MOUSE(100, 100);\nVEXLO_KBD(112);\nVEXLO_PERIODIC(20);\n",
      true);
  // Unpaused, one key runs the one pass the resuming P runs.
  const std::vector<std::string> plain =
      calls_per_event(PLAYING + "VEXLO_KBD(120);\nVEXLO_PERIODIC(20);\n", false);
  ASSERT_EQ(paused.size(), plain.size() + 2);
  for (size_t e = 111; e < plain.size(); ++e) {
    EXPECT_TRUE(paused[e + 2] == plain[e]) << "event " << e + 1 << " after the pause";
  }
}

TEST(PauseKey, WithoutTheChoicePIsAKeyLikeAnyOther) {
  const std::vector<std::string> with_p =
      calls_per_event(PLAYING + "VEXLO_KBD(112);\nVEXLO_PERIODIC(5);\nVEXLO_KBD(80);\n", false);
  const std::vector<std::string> with_x =
      calls_per_event(PLAYING + "VEXLO_KBD(120);\nVEXLO_PERIODIC(5);\nVEXLO_KBD(88);\n", false);
  EXPECT_TRUE(with_p == with_x);
  ASSERT_GE(with_p.size(), 112u);
  EXPECT_EQ(with_p[111].find("\"PAUSED\""), std::string::npos);
}

}  // namespace
