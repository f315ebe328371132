// The session record: every event the kit returns, kept in the script format from start-up on;
// and a recording made in the window that replays alone, through the companion beside it.
#include "kit/session_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/keeping.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"
#include "tests/support/files.h"
#include "tools/replay_runner.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// Asks twice: a null buffer of size 0 gets the length alone, then a buffer one byte longer takes
// the text with its terminating zero, which the last resize cuts off again. A negative length
// means the record has outgrown its limit and becomes "(outgrown)", so that a comparison fails
// readably instead of the length being used as a size.
std::string session_events() {
  const int64_t length = vexlo_session_events(nullptr, 0);
  if (length < 0) return "(outgrown)";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  vexlo_session_events(text.data(), text.size());
  text.resize(static_cast<size_t>(length));
  return text;
}

// Ticks are merged while nothing comes between them. Three ticks, a click, two keys and two more
// ticks therefore make five lines, the last a fresh VEXLO_PERIODIC(2) and not a count of 5 on the
// first.
TEST(SessionRecord, KeepsEveryReturnedEventWithRunsOfTicksAsOneLine) {
  KitSession kit(1234);
  SimWindowSystem& sim = kit.sim();
  EXPECT_EQ(vexlo_session_start_time(), 1234);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_PERIODIC);
  // The kit's origin lies at client pixel (300, 250) and its y grows upwards: 312 - 300 = 12 and
  // 250 - 284 = -34.
  sim.click(312, 284);  // kit (12, -34)
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_MOUSE);
  sim.type('1');
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_KBD);
  // A byte above 127 is recorded as a signed number: 0xe9 is 233, and 233 - 256 = -23. The
  // expected VEXLO_KBD(-23) below pins that sign.
  sim.type('\xe9');
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_KBD);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_PERIODIC);
  EXPECT_EQ(session_events(),
            "VEXLO_PERIODIC(3);\nVEXLO_MOUSE(12, -34);\nVEXLO_KBD(49);\nVEXLO_KBD(-23);\n"
            "VEXLO_PERIODIC(2);\n");
  // A quit adds nothing.
  sim.close_graphics_window();
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_QUIT);
  EXPECT_EQ(session_events(),
            "VEXLO_PERIODIC(3);\nVEXLO_MOUSE(12, -34);\nVEXLO_KBD(49);\nVEXLO_KBD(-23);\n"
            "VEXLO_PERIODIC(2);\n");
}

TEST(SessionRecord, KeepsTheFurtherKindsAProgramAskedForInTheRecordersLines) {
  KitSession kit;
  // Pointer motion has to be asked for before the move is made. It is then recorded under the
  // recorder's own name, VEXLO_INPUT_MOVE, not under the name of the returned event,
  // VEXLO_MOUSE_MOVE.
  vexlo_enable_input(VEXLO_INPUT_MOUSE_MOTION);
  kit.sim().move_pointer(310, 240);  // kit (10, 10)
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_MOUSE_MOVE);
  EXPECT_EQ(session_events(), "VEXLO_INPUT_MOVE(10, 10);\n");
}

TEST(SessionRecord, CopiesAsMuchAsTheBufferHoldsAndSaysTheWholeLength) {
  KitSession kit;
  kit.sim().click(300, 250);
  vexlo_next_event(nullptr, nullptr, nullptr);
  // Eight bytes hold seven characters and the terminating zero, hence "VEXLO_M". The result is
  // still the full 19, so a caller can tell that its copy was cut short and how much room it
  // needs.
  char small[8];
  EXPECT_EQ(vexlo_session_events(small, sizeof small), 19);  // "VEXLO_MOUSE(0, 0);\n"
  EXPECT_STREQ(small, "VEXLO_M");
  EXPECT_EQ(vexlo_session_events(nullptr, 0), 19);
}

// The start time must be the one from before the first event. Thirty ticks carry the virtual clock
// past 50, so a start time read late, or read anew on request, would show up as a larger number.
TEST(SessionRecord, StartsWithTheTimeTheProgramAskedBeforeItsFirstEvent) {
  KitSession kit(50);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  for (int i = 0; i < 30; ++i) vexlo_next_event(nullptr, nullptr, nullptr);
  // A second later on the virtual clock, but the session began before.
  EXPECT_GT(vexlo_time(), 50);
  EXPECT_EQ(vexlo_session_start_time(), 50);
}

TEST(SessionRecord, StopsGrowingPastItsLimitAndThenSaysSo) {
  KitSession kit;
  // Fills the record to five bytes below its limit instead of playing that many events. The line
  // of the next click, "VEXLO_MOUSE(0, 0);\n", is 19 bytes long and cannot fit.
  vexlo_state.session.lines.assign(static_cast<size_t>(VEXLO_SESSION_LIMIT) - 5, 'x');
  kit.sim().click(300, 250);
  vexlo_next_event(nullptr, nullptr, nullptr);
  EXPECT_EQ(vexlo_session_events(nullptr, 0), -1);
  EXPECT_TRUE(vexlo_state.session.lines.empty()) << "the memory goes back";
  EXPECT_EQ(vexlo_session_save("/tmp/never-written"), 0);
  // A recording made now cannot say what came before it: it gets no companion.
  char pattern[] = "/tmp/session-record-test-XXXXXX";
  // mkdtemp writes the final name over the X's, which is why the pattern is a writable array and
  // not a pointer to a literal. From here on it names the directory.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string script = std::string(pattern) + "/VEXLO.SCR";
  vexlo_host_set_script_path(script.c_str());
  // The first Ctrl+R opens the recording and the second ends it. Each is followed by a click so
  // that vexlo_next_event has something to return once the key has been dealt with. The click at
  // 310 falls inside and is written as (10, 0); the one at 320 comes after the end and must be
  // absent from the script.
  kit.sim().ctrl_key('r');
  kit.sim().click(310, 250);
  vexlo_next_event(nullptr, nullptr, nullptr);
  kit.sim().ctrl_key('r');
  kit.sim().click(320, 250);
  vexlo_next_event(nullptr, nullptr, nullptr);
  EXPECT_EQ(read_text(script), "VEXLO_MOUSE(10, 0);\n");
  EXPECT_FALSE(fs::exists(script + ".session"));
  fs::remove_all(pattern);
}

// A null and an empty name must fail alike: result 0, the message both stored and on standard
// error, and no file.
TEST(SessionRecord, SavingWithoutANameSaysTheNameIsMissingAndWritesNothing) {
  const char* const names[] = {nullptr, ""};
  for (const char* name : names) {
    SCOPED_TRACE(name == nullptr ? "null" : "empty");
    KitSession kit;
    const fs::path before = fs::current_path();
    char pattern[] = "/tmp/session-record-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Works from an empty directory, so that a file written under a relative name would be found
    // by the is_empty check below.
    fs::current_path(pattern);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(vexlo_session_save(name), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The old working directory is restored before the first ASSERT, since a failing ASSERT leaves
    // the test at once and later tests would otherwise run inside the temporary directory.
    fs::current_path(before);
    const std::vector<std::string> messages = stored_messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Cannot save the session: no file name given\n");
    EXPECT_NE(err.find("Cannot save the session: no file name given\n"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(pattern)) << "something was written";
    fs::remove_all(pattern);
  }
}

TEST(SessionNote, KeepsOneLine) {
  KitSession kit;
  EXPECT_STREQ(vexlo_session_note(), "");
  // The note ends at the first line break: "level=3" stays and "second line" is dropped. A null
  // note clears it, and reading it then gives an empty string, not null.
  vexlo_set_session_note("level=3\nsecond line");
  EXPECT_STREQ(vexlo_session_note(), "level=3");
  vexlo_set_session_note(nullptr);
  EXPECT_STREQ(vexlo_session_note(), "");
}

// --- the game in a window, recorded, and replayed headless from the script alone ---

// The client pixel of a kit point.
int32_t column_of(int32_t x) {
  // The inverse of the kit's coordinates, for clicks named by kit points: PLAY GAME at kit (0,
  // -110) is clicked at client (300, 360).
  return x + 300;
}
int32_t row_of(int32_t y) {
  return 250 - y;
}

// game_main on simulated windows of its own (as in a real window: no headless run), with an
// action at every moment the message queue runs dry, and every drawing call kept.
struct WindowSession {
  SimWindowSystem sim;
  // Counted by the event_returned hook. Idle actions use it to wait for a number of returned
  // events instead of for a time.
  int32_t events = 0;
  Calls calls;
  std::function<void(WindowSession&)> on_idle;

  // Hooks and idle hook are given the address of this object, so it must stay where it was built
  // for as long as the game runs. The reset comes first, so that the hooks are set on fresh state.
  WindowSession(int64_t start, std::function<void(WindowSession&)> idle)
      : sim(start), on_idle(std::move(idle)) {
    vexlo_reset_state();
    vexlo_use_window_system(&sim);
    // The hooks are plain function pointers: their lambdas can capture nothing and get the session
    // back through the context, which both share.
    vexlo_state.hooks.draw_call = [](void* context, const char* line) {
      static_cast<WindowSession*>(context)->calls.emplace_back(line);
    };
    vexlo_state.hooks.event_returned = [](void* context, int32_t, int32_t, int32_t, char) {
      static_cast<WindowSession*>(context)->events += 1;
    };
    vexlo_state.hooks.context = this;
    sim.set_idle_hook(
        [](void* self) {
          static_cast<WindowSession*>(self)->on_idle(*static_cast<WindowSession*>(self));
        },
        this);
    sim.max_idle_ticks = 5000;
  }
  ~WindowSession() { vexlo_reset_state(); }
};

// The drawing calls of a trace, without its event lines.
Calls calls_of_trace(const fs::path& trace) {
  Calls calls;
  std::istringstream in(read_text(trace));
  std::string line;
  while (std::getline(in, line)) {
    // Looks for "# event" at the start of the line only. getline strips the line break, and it is
    // put back so that the lines compare equal to those kept by the draw_call hook.
    if (line.rfind("# event", 0) != 0) calls.push_back(line + "\n");
  }
  return calls;
}

class WindowRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/session-record-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    script = (dir / "VEXLO.SCR").string();
  }
  // game_keeping() is shared by the whole process, so the settings path a test put there is taken
  // out again before the next test.
  void TearDown() override {
    game_keeping() = GameKeeping();
    fs::remove_all(dir);
  }

  // Plays in the window: Ctrl+R during the intro, PLAY GAME, two shots, Ctrl+R again, then the
  // window closes. Returns the drawing calls made up to the end of the recording.
  Calls play_and_record(int64_t start) {
    Calls recorded;
    int step = 0;
    int32_t events_at_step = 0;
    // A state machine driven by the idle hook. It may be called many times before a condition
    // holds; step lets each action happen once, and events_at_step, taken when the previous action
    // was done, is what the waits count from.
    WindowSession session(start, [&](WindowSession& s) {
      const Game& g = game_record();
      auto next = [&] {
        ++step;
        events_at_step = s.events;
      };
      if (step == 0 && g.intro_ticks == 7) {
        // Recording starts with the intro already seven ticks in, so the session has events that
        // the script lacks. These are what the companion's "before" part must supply.
        s.sim.ctrl_key('r');
        next();
      } else if (step == 1 && g.title_ready == 1) {
        s.sim.click(column_of(0), row_of(-110));
        next();
      } else if ((step == 2 || step == 4) && s.events >= events_at_step + 6) {
        // Step 2 types '2' and clicks kit (-120, 150), step 4 types '4' and clicks kit (90, 150).
        // Between them step 3 goes through the menu, so one shot falls on either side of the
        // settings change.
        s.sim.type(step == 2 ? '2' : '4');
        s.sim.click(column_of(step == 2 ? -120 : 90), row_of(150));
        next();
      } else if (step == 3 && s.events >= events_at_step + 9) {
        // Scenery, Night, Resume: the recorded settings change on the way.
        s.sim.click(column_of(98), row_of(233));
        s.sim.click(column_of(98), row_of(184));
        s.sim.click(column_of(98), row_of(74));
        next();
      } else if (step == 5 && s.events >= events_at_step + 25) {
        // Every event returned so far is in the script or before it.
        recorded = s.calls;
        // The calls are copied before the key is sent. Whatever the window draws from here on has
        // no events in the script, and a replay could not be held to it.
        s.sim.ctrl_key('r');
        next();
      } else if (step == 6 && s.events >= events_at_step + 3) {
        s.sim.close_graphics_window();
        next();
      }
    });
    vexlo_host_set_script_path(script.c_str());
    EXPECT_EQ(game_main(nullptr, nullptr, "", 1), 0);
    // Steps 0 to 6 each add one, so 7 means that the last action, closing the window, was reached.
    // A smaller number says which condition never came true.
    EXPECT_EQ(step, 7) << "the session did not get through its steps";
    return recorded;
  }

  // zanto-replay --script VEXLO.SCR --trace FILE: no time, no settings given.
  Calls replay_alone() {
    RunOptions options;
    options.script = script;
    options.trace = (dir / "replay.trace").string();
    std::string error;
    EXPECT_EQ(replay_run(options, &error), RUN_EXIT_OK) << error;
    return calls_of_trace(dir / "replay.trace");
  }

  fs::path dir;
  std::string script;
};

TEST_F(WindowRecording, ReplaysAloneWithTheSessionsTimeSettingsAndEarlierEvents) {
  // The player's settings: hard, lit windows, blue trucks.
  const fs::path settings = dir / "settings";
  write_text(settings, "difficulty = hard\nlit-windows = on\ntruck-colour = blue\n");
  game_keeping().settings_path = settings.string();
  const Calls window = play_and_record(1766100000);
  // Takes the settings file away again before the replay, so that hard, lit windows and blue
  // trucks can reach it through the companion alone.
  game_keeping() = GameKeeping();
  ASSERT_GT(window.size(), 1000u);
  const std::string recorded = read_text(script);
  ASSERT_NE(recorded.find("VEXLO_MOUSE(0, -110);\n"), std::string::npos);
  EXPECT_EQ(recorded.rfind("VEXLO_", 0), 0u) << "the script is the Part's format, nothing else";
  const std::string companion = read_text(script + ".session");
  EXPECT_NE(companion.find("start 1766100000\n"), std::string::npos) << companion;
  EXPECT_NE(companion.find("difficulty=hard"), std::string::npos) << companion;
  EXPECT_NE(companion.find("before\nVEXLO_PERIODIC("), std::string::npos) << companion;

  const Calls replayed = replay_alone();
  // The replay may draw more than was recorded, so the window's calls need to be a prefix of it.
  // The size is checked first because this form of std::equal reads as many elements from the
  // second range as the first one has.
  ASSERT_GE(replayed.size(), window.size());
  EXPECT_TRUE(std::equal(window.begin(), window.end(), replayed.begin()))
      << "the replay does not draw what the window drew";
}

// A recorded script changed after its companion was written.
struct ChangedScript {
  const char* what;
  std::string (*change)(std::string script);
};

TEST_F(WindowRecording, ACompanionOfAnotherScriptIsIgnoredAndSaidOnStandardError) {
  const ChangedScript changes[] = {
      {"a later recording's line before it",
       [](std::string s) { return s.insert(0, "VEXLO_PERIODIC(1);\n"); }},
      {"one line appended", [](std::string s) { return s.append("VEXLO_PERIODIC(1);\n"); }},
      {"one byte changed",
       [](std::string s) {
         // Turns the PLAY GAME click's "-110" into "-210". The script keeps its length, so
         // comparing sizes would not notice this change.
         const size_t at = s.find("-110");
         if (at != std::string::npos) s[at + 1] = '2';
         return s;
       }},
  };
  const Calls window = play_and_record(1766100000);
  const std::string recorded = read_text(script);
  for (const ChangedScript& c : changes) {
    SCOPED_TRACE(c.what);
    // Each change is made to the recording as first read, not to the previous change's result, and
    // the companion file stays as it was written.
    write_text(script, c.change(recorded));
    ::testing::internal::CaptureStderr();
    const Calls replayed = replay_alone();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Played as a script alone always was, from calendar time 0: another city, another game.
    EXPECT_FALSE(replayed.size() >= window.size() &&
                 std::equal(window.begin(), window.end(), replayed.begin()));
    const std::string told = script + " does not match its companion " + script +
                             ".session (the script was changed or replaced since); it plays as a "
                             "script alone\n";
    EXPECT_NE(err.find(told), std::string::npos) << err;
    // The first and the last place the message is found are the same, so it was said exactly once.
    EXPECT_EQ(err.find(told), err.rfind(told)) << "said more than once: " << err;
  }
  // The script as recorded replays with its companion, and says nothing.
  write_text(script, recorded);
  ::testing::internal::CaptureStderr();
  const Calls replayed = replay_alone();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(replayed.size() >= window.size() &&
              std::equal(window.begin(), window.end(), replayed.begin()));
}

// Ctrl+R is not used here: vexlo_session_save writes the events kept since start-up, so the script
// covers the intro and title too. The start time 99 is not handed to the replay, which must find
// it with the saved script.
TEST_F(WindowRecording, ASavedSessionReplaysFromItsStart) {
  Calls window;
  int step = 0;
  int32_t events_at_click = 0;
  WindowSession session(99, [&](WindowSession& s) {
    if (step == 0 && game_record().title_ready == 1) {
      s.sim.click(column_of(0), row_of(-110));
      events_at_click = s.events;
      step = 1;
    } else if (step == 1 && s.events >= events_at_click + 30) {
      // Same order as in play_and_record: the calls are copied first, then the session is saved,
      // and the window is closed last, so that the copy covers no more than the saved events.
      window = s.calls;
      EXPECT_EQ(vexlo_session_save((dir / "saved.scr").c_str()), 1);
      s.sim.close_graphics_window();
      step = 2;
    }
  });
  game_main(nullptr, nullptr, "", 1);
  ASSERT_EQ(step, 2);
  // replay_alone reads the fixture's script member, which is pointed at the saved file here in
  // place of the Ctrl+R recording.
  script = (dir / "saved.scr").string();
  const Calls replayed = replay_alone();
  ASSERT_FALSE(window.empty());
  ASSERT_GE(replayed.size(), window.size());
  EXPECT_TRUE(std::equal(window.begin(), window.end(), replayed.begin()));
}

}  // namespace
