// The headless run's device: what it hands its sink, when the run ends, and the channel that
// carries the same to vexlo-run; and that a run described wrongly fails start-up instead of
// ending the process.
#include "kit/run_device.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/vexlo_state.h"
#include "kit/window_sizes.h"
#include "platform/run_channel.h"
#include "platform/run_options.h"

namespace {

// Everything a run hands over, in order.
struct RecordingSink final : RunSink {
  std::string trace_text;
  std::vector<std::pair<int64_t, bool>> frames;  // event, same
  std::vector<uint32_t> last_frame_pixel;        // each frame's pixel at the origin
  int ends = 0;
  Surface end_picture;
  Surface end_text;
  int64_t samples = 0;
  int syncs = 0;

  void trace(std::string_view text) override { trace_text.append(text); }
  void frame(int64_t event, const Surface& picture, bool same) override {
    frames.emplace_back(event, same);
    last_frame_pixel.push_back(surface_pixel(picture, 300, 250));
  }
  void end(const Surface& picture, const Surface& text_window) override {
    ++ends;
    end_picture = picture;
    end_text = text_window;
  }
  void sound(const int16_t*, int64_t count) override { samples += count; }
  void sync() override { ++syncs; }
  void stopped(int status, std::string_view message) override {
    stop_status = status;
    stop_message = message;
  }
  int stop_status = 0;
  std::string stop_message;
};

// Draws a red dot at each click and a blue one at each key; a green screen at its quit unless
// told not to. Shuts the kit down unless told not to.
void dots_program(bool shut_down = true, bool green_at_quit = true) {
  ASSERT_EQ(vexlo_startup(nullptr, nullptr, "", 1), 1);
  int32_t x = 0, y = 0;
  char key = 0;
  for (;;) {
    const int kind = vexlo_next_event(&x, &y, &key);
    if (kind == VEXLO_QUIT) break;
    vexlo_draw_circle(kind == VEXLO_MOUSE ? VEXLO_RED : VEXLO_BLUE, x, y, 3);
  }
  if (green_at_quit) vexlo_draw_rectangle(VEXLO_GREEN, -300, 250, 300, -250, 0);
  if (shut_down) vexlo_shutdown();
}

std::string write_script(const std::string& name, const std::string& lines) {
  const std::string path = testing::TempDir() + "run_device_" + std::to_string(getpid()) + name;
  std::ofstream(path) << lines;
  return path;
}

RunOptions all_outputs(const std::string& script) {
  RunOptions options;
  options.script = script;
  // Only whether they are named counts: the device writes none of them.
  options.trace = "trace";
  options.png = "png";
  options.frames = "frames";
  options.text_png = "text";
  return options;
}

TEST(RunDevice, HandsTheTraceFramesAndEndToItsSinkAndEndsWithTheScript) {
  const std::string script = write_script("a.scr", "VEXLO_MOUSE(0, 0);\nVEXLO_MOUSE(0, 0);\n");
  RecordingSink sink;
  vexlo_run_begin(all_outputs(script), &sink);
  dots_program();
  vexlo_run_end();
  EXPECT_EQ(sink.trace_text,
            "# event 1 MOUSE 0 0 0\n"
            "circle 2 0 0 3\n"
            "# event 2 MOUSE 0 0 0\n"
            "circle 2 0 0 3\n"
            "# event 3 QUIT 0 0 0\n"
            "rectangle 3 -300 250 300 -250 0\n");
  // A frame after each handled event; the second click drew over the first one's dot.
  ASSERT_EQ(sink.frames, (std::vector<std::pair<int64_t, bool>>{{1, false}, {2, true}}));
  EXPECT_EQ(sink.last_frame_pixel[0], 0xff0000u);
  // The end at the quit event, at the shutdown and when the host ends the run: the last shows
  // what the program drew after its quit.
  EXPECT_EQ(sink.ends, 3);
  EXPECT_EQ(surface_pixel(sink.end_picture, 300, 250), 0x00ff00u);
  EXPECT_EQ(sink.end_text.width, VEXLO_TEXT_WINDOW_WIDTH);
  EXPECT_EQ(sink.end_text.height, VEXLO_TEXT_WINDOW_HEIGHT);
  EXPECT_GE(sink.syncs, 3);
  EXPECT_EQ(sink.samples, 0);  // no sound was asked for
}

TEST(RunDevice, TracesTheNumberEachFurtherKindOfEventCarries) {
  const std::string script = write_script("further.scr",
                                          "VEXLO_INPUT_KEY_PRESS(65);\n"
                                          "VEXLO_INPUT_BUTTON_PRESS(3, 4, 5);\n"
                                          "VEXLO_INPUT_WHEEL(-2, 1, 1);\n"
                                          "VEXLO_INPUT_MOVE(7, 8);\n");
  RunOptions options;
  options.script = script;
  options.trace = "trace";
  RecordingSink sink;
  vexlo_run_begin(options, &sink);
  ASSERT_EQ(vexlo_startup(nullptr, nullptr, "", 1), 1);
  ASSERT_EQ(vexlo_enable_input(VEXLO_INPUT_ALL), 1);
  while (vexlo_next_event(nullptr, nullptr, nullptr) != VEXLO_QUIT) {
  }
  vexlo_shutdown();
  vexlo_run_end();
  EXPECT_EQ(sink.trace_text,
            "# event 1 KEY_PRESS 0 0 0 65\n"
            "# event 2 BUTTON_PRESS 4 5 0 3\n"
            "# event 3 WHEEL 1 1 0 -2\n"
            "# event 4 MOUSE_MOVE 7 8 0 0\n"
            "# event 5 QUIT 0 0 0\n");
}

TEST(RunDevice, AProgramWithoutShutdownStillLeavesItsPicturesAtItsQuit) {
  const std::string script = write_script("b.scr", "VEXLO_KBD(65);\n");
  RecordingSink sink;
  vexlo_run_begin(all_outputs(script), &sink);
  dots_program(/*shut_down=*/false);
  // Before the host ends the run: the quit event's end is there already.
  EXPECT_EQ(sink.ends, 1);
  EXPECT_EQ(surface_pixel(sink.end_picture, 300, 250), 0x0000ffu);
  vexlo_run_end();
}

TEST(RunDevice, EndsAtMaxEventsAndWithoutOutputsTellsTheSinkNothingButEvents) {
  RunOptions options;
  options.max_events = 4;
  RecordingSink sink;
  vexlo_run_begin(options, &sink);
  ASSERT_EQ(vexlo_startup(nullptr, nullptr, "", 1), 1);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  int events = 0;
  while (vexlo_next_event(nullptr, nullptr, nullptr) != VEXLO_QUIT) ++events;
  vexlo_shutdown();
  vexlo_run_end();
  EXPECT_EQ(events, 4);
  EXPECT_EQ(sink.trace_text, "");
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ(sink.ends, 0);
}

// The simulated clock's safety net counts ticks with no event only: a script's events, which
// come on ticks and no other message, keep it from ending a long run; a run that does hit it
// says so.
TEST(RunDevice, TheIdleTickLimitCountsOnlyTicksWithoutAnEvent) {
  struct Case {
    const char* script;
    int32_t animation;
    int expected_events;
    int expected_status;
  };
  const Case cases[] = {
      {"VEXLO_PERIODIC(30);\nVEXLO_MOUSE(1, 2);\nVEXLO_PERIODIC(30);\n", VEXLO_STOP_ANIMATION, 61,
       0},
      {"VEXLO_PERIODIC(30);\n", VEXLO_RUN_ANIMATION, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunOptions options;
    options.script = write_script("idle.scr", c.script);
    RecordingSink sink;
    vexlo_run_begin(options, &sink);
    ASSERT_EQ(vexlo_startup(nullptr, nullptr, "", 1), 1);
    vexlo_state.run_device->max_idle_ticks = 5;
    vexlo_set_animation(c.animation);
    int events = 0;
    while (vexlo_next_event(nullptr, nullptr, nullptr) != VEXLO_QUIT) ++events;
    vexlo_shutdown();
    vexlo_run_end();
    EXPECT_EQ(events, c.expected_events);
    EXPECT_EQ(sink.stop_status, c.expected_status) << sink.stop_message;
  }
}

TEST(RunDevice, ARunThatReachesTheIdleTickLimitSaysSo) {
  RecordingSink sink;
  vexlo_run_begin(RunOptions(), &sink);
  ASSERT_EQ(vexlo_startup(nullptr, nullptr, "", 1), 1);
  // Nothing in a run leaves the ticks without an event for long (a run with nothing to wait for
  // ends at once): a limit of none shows what reaching it does.
  vexlo_state.run_device->max_idle_ticks = 0;
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_QUIT);
  vexlo_shutdown();
  vexlo_run_end();
  EXPECT_EQ(sink.stop_status, RUN_EXIT_CUT);
  EXPECT_EQ(sink.stop_message, "the run stopped after 0 ticks in a row without an event");
}

TEST(RunDevice, AHostsOwnRunPlaysItsScriptAndLeavesThePictureToRead) {
  const std::string script = write_script("c.scr", "VEXLO_MOUSE(10, 20);\n");
  vexlo_host_choose_run(0, script.c_str(), 100);
  dots_program(/*shut_down=*/true, /*green_at_quit=*/false);
  // (10, 20) is pixel (310, 230): the click's dot, on the black the kit starts with.
  EXPECT_EQ(vexlo_host_picture_pixel(310, 230), 0xff0000u);
  EXPECT_EQ(vexlo_host_picture_pixel(300, 250), 0u);
  bool ended = false;
  for (int32_t age = 0; vexlo_host_stored_message(age) != nullptr; ++age) {
    if (std::string(vexlo_host_stored_message(age)).find("EOF encountered") != std::string::npos)
      ended = true;
  }
  EXPECT_TRUE(ended);
  vexlo_host_reset();
  EXPECT_EQ(vexlo_host_stored_message(0), nullptr);
}

TEST(RunDevice, ARunDescribedWronglyInTheEnvironmentFailsStartUpAndSaysWhy) {
  vexlo_host_reset();
  setenv("VEXLO_WINDOW_SYSTEM", "simulated", 1);
  setenv("VEXLO_RUN_MAX_EVENTS", "-3", 1);
  EXPECT_EQ(vexlo_startup(nullptr, nullptr, "", 1), 0);
  EXPECT_EQ(std::getenv("VEXLO_RUN_MAX_EVENTS"), nullptr);  // read and removed
  ASSERT_NE(vexlo_host_stored_message(0), nullptr);
  EXPECT_EQ(std::string(vexlo_host_stored_message(0)),
            "cannot open the headless run: VEXLO_RUN_MAX_EVENTS needs a whole number of at least "
            "0, not -3\n");
  vexlo_host_reset();
}

// The channel's two ends, over a pipe: what the far sink receives is what was sent.
TEST(RunChannel, CarriesTraceFramesSoundAndEndAcrossAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    setenv(RUN_CHANNEL_VARIABLE, std::to_string(fds[1]).c_str(), 1);
    std::unique_ptr<RunSink> writer;
    std::string error;
    if (!run_channel_from_environment(&writer, &error) || !writer) _exit(3);
    Surface picture;
    surface_init(picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0x123456);
    Surface text;
    surface_init(text, VEXLO_TEXT_WINDOW_WIDTH, VEXLO_TEXT_WINDOW_HEIGHT, 0xffffff);
    writer->trace("# event 1 KBD 0 0 65\n");
    writer->frame(1, picture, false);
    writer->frame(2, picture, true);
    const int16_t samples[3] = {1, -2, 3};
    writer->sound(samples, 3);
    writer->trace("circle 2 0 0 3\n");
    writer->end(picture, text);
    writer.reset();
    _exit(0);
  }
  close(fds[1]);
  RecordingSink sink;
  bool started = false;
  std::string error;
  EXPECT_TRUE(run_channel_read(fds[0], sink, &started, &error)) << error;
  EXPECT_TRUE(started);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(sink.trace_text, "# event 1 KBD 0 0 65\ncircle 2 0 0 3\n");
  EXPECT_EQ(sink.frames, (std::vector<std::pair<int64_t, bool>>{{1, false}, {2, true}}));
  // A same frame comes without pixels and is handed the last ones.
  EXPECT_EQ(sink.last_frame_pixel, (std::vector<uint32_t>{0x123456, 0x123456}));
  EXPECT_EQ(sink.samples, 3);
  EXPECT_EQ(sink.ends, 1);
  EXPECT_EQ(sink.end_picture.width, VEXLO_PICTURE_WIDTH);
  EXPECT_EQ(surface_pixel(sink.end_text, 5, 5), 0xffffffu);
}

TEST(RunChannel, AStreamBrokenOffInsideARecordIsAFailure) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const char partial[] = {'B', 'F', 1, 0};  // the start, a frame's tag and part of its number
  ASSERT_EQ(write(fds[1], partial, sizeof partial), static_cast<ssize_t>(sizeof partial));
  close(fds[1]);
  RecordingSink sink;
  bool started = false;
  std::string error;
  EXPECT_FALSE(run_channel_read(fds[0], sink, &started, &error));
  EXPECT_FALSE(error.empty());
  close(fds[0]);
}

}  // namespace
