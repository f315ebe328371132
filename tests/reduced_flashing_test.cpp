// The intro under --reduce-flashing, measured on the frames a headless run writes: how often the
// whole picture changes its colour, and that the game after the intro is the same game.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/replay_runner.h"

namespace {

namespace fs = std::filesystem;

// The intro's 20 growth steps, 20 flashes and its black tick, with room after them.
constexpr int64_t INTRO_EVENTS = 60;

struct ReplayedRun {
  fs::path dir;
  std::vector<fs::path> frames;  // one per event, in order
  std::string trace;
};

ReplayedRun replay(const std::string& name, const std::string& script, bool reduce_flashing,
                   int64_t max_events) {
  ReplayedRun run;
  run.dir = fs::temp_directory_path() / ("zk-flashing-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(run.dir);
  fs::create_directories(run.dir / "frames");
  RunOptions options;
  options.time = 1766059200;
  options.frames = (run.dir / "frames").string();
  options.trace = (run.dir / "trace").string();
  options.max_events = max_events;
  options.reduce_flashing = reduce_flashing;
  if (!script.empty()) {
    options.script = (run.dir / "script.scr").string();
    write_text(options.script, script);
  }
  std::string error;
  EXPECT_EQ(replay_run(options, &error), RUN_EXIT_OK) << error;
  for (const auto& entry : fs::directory_iterator(run.dir / "frames"))
    run.frames.push_back(entry.path());
  std::sort(run.frames.begin(), run.frames.end());
  run.trace = read_text(options.trace);
  return run;
}

// The colour of a frame that shows one colour everywhere; nothing for any other picture.
std::optional<uint32_t> whole_picture_colour(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path;
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path;
    return std::nullopt;
  }
  for (size_t i = 3; i < rgb.size(); i += 3) {
    if (rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2]) return std::nullopt;
  }
  return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

// For each frame, whether the whole picture has just changed to another single colour.
std::vector<bool> whole_picture_changes(const ReplayedRun& run) {
  std::vector<bool> changes;
  std::optional<uint32_t> last;
  for (const fs::path& frame : run.frames) {
    const std::optional<uint32_t> colour = whole_picture_colour(frame);
    changes.push_back(colour.has_value() && colour != last);
    last = colour;
  }
  return changes;
}

// The most changes in any run of `frames` consecutive frames.
int32_t most_changes_within(const std::vector<bool>& changes, size_t frames) {
  int32_t most = 0;
  for (size_t first = 0; first < changes.size(); ++first) {
    const size_t end = std::min(changes.size(), first + frames);
    most = std::max<int32_t>(most, static_cast<int32_t>(std::count(
                                       changes.begin() + static_cast<std::ptrdiff_t>(first),
                                       changes.begin() + static_cast<std::ptrdiff_t>(end), true)));
  }
  return most;
}

// The trace from the marker of the first event of this kind and place on, without the event
// numbers, which differ when one run skips events.
std::string trace_from(const std::string& trace, const std::string& event) {
  const size_t at = trace.find(event);
  if (at == std::string::npos) return "";
  std::istringstream lines(trace.substr(at));
  std::string line;
  std::string out;
  while (std::getline(lines, line)) {
    if (line.rfind("# event ", 0) == 0) line = line.substr(line.find(' ', 8));
    out += line + "\n";
  }
  return out;
}

// A headless run delivers a periodic event every 100 virtual ms (two 50 ms ticks) when nothing
// else comes, so 10 frames of the intro span one second; on real windows a moving mouse can
// bring one every tick, so 20 frames may span one second there.
TEST(ReducedFlashing, IntroChangesTheWholePictureAtMostThreeTimesAnySecondAtEveryPace) {
  const ReplayedRun run = replay("reduced", "", true, INTRO_EVENTS);
  ASSERT_EQ(run.frames.size(), static_cast<size_t>(INTRO_EVENTS));
  const std::vector<bool> changes = whole_picture_changes(run);
  EXPECT_GT(std::count(changes.begin(), changes.end(), true), 1) << "the flashes are still shown";
  EXPECT_LE(most_changes_within(changes, 10), 3) << "one second of the headless pace";
  EXPECT_LE(most_changes_within(changes, 20), 3) << "one second at one event per tick";
  fs::remove_all(run.dir);
}

TEST(ReducedFlashing, WithoutItTheIntroFlashesAsEver) {
  const ReplayedRun run = replay("as-ever", "", false, INTRO_EVENTS);
  const std::vector<bool> changes = whole_picture_changes(run);
  // Twenty flashes of four colours at ten a second: the measure sees what the mode is for.
  EXPECT_GT(most_changes_within(changes, 10), 3);
  fs::remove_all(run.dir);
}

TEST(ReducedFlashing, FlashesAreDimmedNeverFullRedYellowWhiteOrOrange) {
  const ReplayedRun run = replay("dimmed", "", true, INTRO_EVENTS);
  for (const fs::path& frame : run.frames) {
    const std::optional<uint32_t> colour = whole_picture_colour(frame);
    if (!colour) continue;
    for (const uint32_t bright : {0xff0000u, 0xffff00u, 0xffffffu, 0xff6600u})
      EXPECT_NE(*colour, bright) << frame;
  }
  fs::remove_all(run.dir);
}

// Every flash still takes its random number: the title and the game that follow are the same.
TEST(ReducedFlashing, TitleAndGameAfterTheIntroDrawAsWithout) {
  const std::string script = "VEXLO_PERIODIC(100);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(30);\n";
  const ReplayedRun reduced = replay("game-reduced", script, true, 1000);
  const ReplayedRun plain = replay("game-plain", script, false, 1000);
  const std::string after_intro = "# event 42 ";
  ASSERT_NE(trace_from(plain.trace, after_intro), "");
  EXPECT_TRUE(trace_from(reduced.trace, after_intro) == trace_from(plain.trace, after_intro));
  fs::remove_all(reduced.dir);
  fs::remove_all(plain.dir);
}

// What the player does during the intro: a click, or a key (Space) as a player without a mouse
// near would.
struct SkipCase {
  const char* name;
  const char* line;
};

const SkipCase SKIPS[] = {
    {"Click", "VEXLO_MOUSE(10, 10);\n"},
    {"Key", "VEXLO_KBD(32);\n"},
};

class IntroSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(IntroSkip, DuringTheIntroSkipsToTheTitleAndTheSameGame) {
  const std::string name = GetParam().name;
  const ReplayedRun skipped =
      replay("skipped-" + name,
             std::string("VEXLO_PERIODIC(25);\n") + GetParam().line +
                 "VEXLO_PERIODIC(1);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(30);\n",
             true, 1000);
  const ReplayedRun waited =
      replay("waited-" + name, "VEXLO_PERIODIC(100);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(30);\n",
             false, 1000);
  // The tick after the skip draws the title screen as it stands once the planes have met.
  const std::string tick_after_skip = trace_from(skipped.trace, "# event 27 ");
  const std::string title = trace_from(waited.trace, "# event 98 ");
  ASSERT_NE(title, "");
  EXPECT_TRUE(tick_after_skip.substr(0, tick_after_skip.find("\n ")) ==
              title.substr(0, title.find("\n ")))
      << "the title as it stands once the planes have met";
  const std::string play = "MOUSE 0 -110";
  ASSERT_NE(trace_from(waited.trace, play), "");
  EXPECT_TRUE(trace_from(skipped.trace, play) == trace_from(waited.trace, play))
      << "the game after PLAY GAME";
  fs::remove_all(skipped.dir);
  fs::remove_all(waited.dir);
}

TEST_P(IntroSkip, DuringTheIntroDoesNothingWithoutReducedFlashing) {
  const ReplayedRun run = replay(
      std::string("no-skip-") + GetParam().name,
      std::string("VEXLO_PERIODIC(25);\n") + GetParam().line + "VEXLO_PERIODIC(1);\n", false, 1000);
  // The tick after it is the intro's next flash, a picture of one colour.
  ASSERT_GE(run.frames.size(), 27u);
  EXPECT_TRUE(whole_picture_colour(run.frames[26]).has_value());
  fs::remove_all(run.dir);
}

INSTANTIATE_TEST_SUITE_P(Events, IntroSkip, ::testing::ValuesIn(SKIPS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
