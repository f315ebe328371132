// Failures the player must see: each one's message shown in the text window, which the game
// keeps hidden, in the window itself and in the picture a headless run writes of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/keeping.h"
#include "kit/vexlo_state.h"
#include "platform/png_writer.h"
#include "platform/surface.h"
#include "tests/support/draw_capture.h"
#include "tests/support/files.h"
#include "tools/replay_runner.h"

namespace {

namespace fs = std::filesystem;

bool same_pixels(const Surface& a, const Surface& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The text window as painted from the kit's messages now, at the window's size.
Surface painted_text_window(int32_t width, int32_t height) {
  Surface expected;
  surface_init(expected, width, height, rgb(255, 255, 255));
  vexlo_paint_text_window(expected);
  return expected;
}

// How often the line stands alone in the text, after the program's name.
int told_on_standard_error(const std::string& err, std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const std::string told = std::string(program_invocation_short_name) + ": " + line + "\n";
  int count = 0;
  for (size_t at = err.find(told); at != std::string::npos; at = err.find(told, at + 1)) ++count;
  return count;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/failure-visibility-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    game_keeping() = GameKeeping();
    fs::remove_all(dir);
  }
  fs::path dir;
};

// --- the kit's failures, in the window ---

struct KitFailure {
  const char* what;
  // Prepares the case in the directory and makes the failure happen through the Run menu.
  std::function<void(SimWindowSystem&, const fs::path& dir, std::vector<int>* held)> act;
  const char* message;       // the newest message; %s is the script's path
  bool small_files = false;  // files may grow to 30 bytes only (standard error's capture too)
};

const KitFailure KIT_FAILURES[] = {
    {"PlaybackOfAMissingScript",
     [](SimWindowSystem& sim, const fs::path&, std::vector<int>*) { sim.ctrl_key('p'); },
     "Cannot open script file %s for reading\n"},
    {"RecordingWhereNoFileCanBeMade",
     [](SimWindowSystem& sim, const fs::path& dir, std::vector<int>*) {
       fs::create_directory(dir / "VEXLO.SCR");
       sim.ctrl_key('r');
     },
     "Cannot open script file %s for writing\n"},
    {"RecordingRefusedForAnotherRecordersFile",
     [](SimWindowSystem& sim, const fs::path& dir, std::vector<int>* held) {
       const int fd = open((dir / "VEXLO.SCR").c_str(), O_WRONLY | O_CREAT, 0644);
       ASSERT_GE(fd, 0);
       ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
       held->push_back(fd);
       sim.ctrl_key('r');
     },
     "Script file %s is in use by another recording\n"},
    {"RecordingStoppedByAWriteThatFailed",
     [](SimWindowSystem& sim, const fs::path&, std::vector<int>*) {
       sim.ctrl_key('r');
       // Each click is one line of about twenty bytes: the file-size limit stops the second.
       for (int i = 0; i < 3; ++i) sim.click(100 + i, 100);
     },
     "Cannot write script file %s; recording stopped\n", true},
};

void PrintTo(const KitFailure& c, std::ostream* out) {
  *out << c.what;
}

class KitFailureShown : public TempDir, public ::testing::WithParamInterface<KitFailure> {};

TEST_P(KitFailureShown, ShowsTheHiddenTextWindowWithTheMessage) {
  const KitFailure& c = GetParam();
  KitSession kit;
  SimWindowSystem& sim = kit.sim();
  const std::string script = (dir / "VEXLO.SCR").string();
  vexlo_host_set_script_path(script.c_str());
  // As the game starts: the text window hidden, logging off.
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  ASSERT_FALSE(sim.text_window_visible());

  struct rlimit saved_limit;
  getrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved_limit;
  small.rlim_cur = 30;
  if (c.small_files) {
    setrlimit(RLIMIT_FSIZE, &small);
  } else {
    ::testing::internal::CaptureStderr();
  }
  std::vector<int> held;
  c.act(sim, dir, &held);
  // A click ends the wait that takes the commands; then the step's tick comes after the text
  // window's paint.
  sim.click(0, 0);
  while (sim.queued() > 0) vexlo_next_event(nullptr, nullptr, nullptr);
  vexlo_set_animation(VEXLO_STEP_FRAME);
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_PERIODIC);
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, SIG_DFL);
  for (int fd : held) close(fd);
  const std::string err = c.small_files ? "" : ::testing::internal::GetCapturedStderr();

  char expected[512];
  std::snprintf(expected, sizeof expected, c.message, script.c_str());
  if (!c.small_files) {
    // Once, with the system's reason after it where there is one.
    const std::string told = std::string(program_invocation_short_name) + ": " +
                             std::string(expected, std::strlen(expected) - 1);
    EXPECT_EQ(err.find(told), err.rfind(told)) << "told twice: " << err;
    EXPECT_NE(err.find(told), std::string::npos) << "not on standard error: " << err;
  }
  const std::vector<std::string> messages = stored_messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), expected);
  EXPECT_TRUE(sim.text_window_visible());
  const Surface& shown = sim.text_screen();
  EXPECT_TRUE(same_pixels(shown, painted_text_window(shown.width, shown.height)))
      << "the window does not show the messages";
  EXPECT_FALSE(same_pixels(shown, Surface{})) << "nothing was painted";
}

INSTANTIATE_TEST_SUITE_P(Failures, KitFailureShown, ::testing::ValuesIn(KIT_FAILURES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(RunMenuLogging, SwitchedOnShowsTheHiddenTextWindowWithTheLogLines) {
  KitSession kit;
  SimWindowSystem& sim = kit.sim();
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  sim.ctrl_key('l');
  sim.click(0, 0);
  while (sim.queued() > 0) vexlo_next_event(nullptr, nullptr, nullptr);
  EXPECT_TRUE(sim.text_window_visible());
  vexlo_draw_circle(VEXLO_RED, 10, 20, 5);
  vexlo_set_animation(VEXLO_STEP_FRAME);
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_PERIODIC);
  ASSERT_FALSE(stored_messages().empty());
  const Surface& shown = sim.text_screen();
  EXPECT_TRUE(same_pixels(shown, painted_text_window(shown.width, shown.height)));
  // Switched off again, the window stays.
  sim.ctrl_key('l');
  sim.click(0, 0);
  while (sim.queued() > 0) vexlo_next_event(nullptr, nullptr, nullptr);
  EXPECT_TRUE(sim.text_window_visible());
  EXPECT_EQ(vexlo_state.logging, 0);
}

// --- the game's kept files, in the picture of a headless run ---

struct KeptFailure {
  const char* what;
  bool scores;            // the file is the hall of fame's (else the settings')
  const char* content;    // nullptr: a directory stands where the file should be
  const char* message;    // %s is the file's path
  int status;             // of the headless run: a file the game cannot keep fails it
  off_t sparse_size = 0;  // with no content: a sparse file of this size instead
};

const KeptFailure KEPT_FAILURES[] = {
    {"DamagedHighScores", true, "zanto-korvelim hall of fa",
     "The high scores %s were damaged; kept as %s.damaged-19700101-001257, the table starts "
     "empty\n",
     RUN_EXIT_OK},
    {"DamagedHighScoreEntry", true, "zanto-korvelim hall of fame 1\nentry\npoints 12",
     "The high scores %s had an entry damaged; kept as %s.damaged-19700101-001257, the other "
     "scores stay\n",
     RUN_EXIT_OK},
    {"NewerHighScores", true, "zanto-korvelim hall of fame 7\n",
     "The high scores %s were kept by a newer version of the game; scores are not kept this "
     "session\n",
     RUN_EXIT_WRITE_FAILED},
    {"UnreadableHighScores", true, nullptr,
     "Cannot read the high scores %s: Is a directory; scores are not kept this session\n",
     RUN_EXIT_WRITE_FAILED},
    {"HighScoresLargerThanTenEntriesAtTheCap", true, nullptr,
     "Cannot read the high scores %s: larger than the 168493056 bytes it may hold; scores are not "
     "kept this session\n",
     RUN_EXIT_WRITE_FAILED, off_t{4} << 30},
    {"UnreadableSettings", false, nullptr,
     "Cannot read the settings %s: Is a directory; the game starts with its own\n",
     RUN_EXIT_WRITE_FAILED},
    {"SettingsLineThatCannotBeRead", false, "night = on\ndifficulty = brutal\n",
     "The settings %s have lines the game cannot read (line 2: difficulty = brutal); those "
     "settings start as the game's own\n",
     RUN_EXIT_OK},
};

void PrintTo(const KeptFailure& c, std::ostream* out) {
  *out << c.what;
}

class KeptFailureShown : public TempDir, public ::testing::WithParamInterface<KeptFailure> {};

TEST_P(KeptFailureShown, IsInTheTextWindowPictureOnce) {
  const KeptFailure& c = GetParam();
  const fs::path file = dir / (c.scores ? "scores" : "settings");
  if (c.sparse_size > 0) {
    write_text(file, "");
    fs::resize_file(file, static_cast<uintmax_t>(c.sparse_size));
  } else if (c.content == nullptr) {
    fs::create_directory(file);
  } else {
    write_text(file, c.content);
  }
  const fs::path script = dir / "title.scr";
  write_text(script, "VEXLO_PERIODIC(3);\n");
  RunOptions options;
  options.time = 777;
  options.script = script.string();
  options.text_png = (dir / "text.png").string();
  (c.scores ? options.scores : options.settings) = file.string();
  std::string error;
  ::testing::internal::CaptureStderr();
  const int status = replay_run(options, &error);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, c.status) << error;

  // The picture the kit paints of exactly these two messages: the failure, and the normal end of
  // the script.
  char message[1024];
  std::snprintf(message, sizeof message, c.message, file.c_str(), file.c_str());
  KitSession kit;
  vexlo_message("%s", message);
  vexlo_message("EOF encountered in script file %s\n", script.c_str());
  std::string reason;
  ASSERT_TRUE(
      png_write((dir / "expected.png").string(), painted_text_window(601, 300), 601, 300, &reason))
      << reason;
  EXPECT_EQ(read_text(dir / "text.png"), read_text(dir / "expected.png"))
      << "the text window does not hold the message once: " << message;
  EXPECT_EQ(told_on_standard_error(err, message), 1) << "standard error: " << err;
}

INSTANTIATE_TEST_SUITE_P(Failures, KeptFailureShown, ::testing::ValuesIn(KEPT_FAILURES),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
