// The kit's opt-in input on the simulated window system: the further event kinds, held keys,
// the steady pace, the millisecond clock, recording and playback of the new lines, and that a
// program which asks for none of it sees exactly the classic events.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/script.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"
#include "tests/support/files.h"

namespace {

struct Got {
  int32_t kind, x, y, code, button, wheel, modifiers;
  char key;
  bool operator==(const Got& o) const {
    return kind == o.kind && x == o.x && y == o.y && code == o.code && button == o.button &&
           wheel == o.wheel && modifiers == o.modifiers && key == o.key;
  }
};

std::ostream& operator<<(std::ostream& out, const Got& g) {
  return out << "{kind " << g.kind << ", x " << g.x << ", y " << g.y << ", code " << g.code
             << ", button " << g.button << ", wheel " << g.wheel << ", mods " << g.modifiers
             << ", key " << static_cast<int>(g.key) << "}";
}

Got next() {
  vexlo_input e;
  vexlo_next_input(&e);
  return {e.kind, e.x, e.y, e.code, e.button, e.wheel, e.modifiers, e.key};
}

Got ev(int32_t kind, int32_t x = 0, int32_t y = 0) {
  return {kind, x, y, 0, 0, 0, 0, 0};
}
Got key_ev(int32_t kind, int32_t code, int32_t mods = 0) {
  return {kind, 0, 0, code, 0, 0, mods, 0};
}
Got button_ev(int32_t kind, int32_t button, int32_t x, int32_t y) {
  return {kind, x, y, 0, button, 0, 0, 0};
}

// Each test in its own directory (scripts are VEXLO.SCR there), with the kit started on a sim.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zk_input_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    session_ = std::make_unique<KitSession>();
    vexlo_set_text_window_visible(0);
    vexlo_set_logging(0);
    sim().max_idle_ticks = 40;
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }
  SimWindowSystem& sim() { return session_->sim(); }
  // Client pixel of a kit point (the sim's client area is 601 x 501).
  static int32_t column(int32_t x) { return 300 + x; }
  static int32_t row(int32_t y) { return 250 - y; }

  std::unique_ptr<KitSession> session_;
  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
};

TEST_F(Input, AProgramThatAsksForNothingGetsOnlyTheClassicEvents) {
  EXPECT_EQ(sim().input_wanted(), 0u);
  sim().move_pointer(column(5), row(5));
  sim().press_button(3, column(5), row(5));
  sim().release_button(1, column(5), row(5));
  sim().turn_wheel(1, column(5), row(5));
  sim().key_down(VEXLO_KEY_LEFT);
  sim().key_up(VEXLO_KEY_LEFT);
  sim().type('x');
  sim().press_button(1, column(-7), row(9));
  EXPECT_EQ(next(), (Got{VEXLO_KBD, 0, 0, 0, 0, 0, 0, 'x'}));
  EXPECT_EQ(next(), ev(VEXLO_MOUSE, -7, 9));
  EXPECT_EQ(next(), ev(VEXLO_QUIT));
}

TEST_F(Input, EachAskedForKindArrivesWithItsData) {
  struct Case {
    const char* name;
    int32_t wanted;
    std::function<void(SimWindowSystem&)> send;
    std::vector<Got> events;
  };
  const Case cases[] = {
      {"arrow press and release",
       VEXLO_INPUT_KEYS,
       [](SimWindowSystem& s) {
         s.key_down(VEXLO_KEY_UP);
         s.key_up(VEXLO_KEY_UP);
       },
       {key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_UP), key_ev(VEXLO_KEY_RELEASE, VEXLO_KEY_UP)}},
      {"a typed letter: its key, its character, its release",
       VEXLO_INPUT_KEYS,
       [](SimWindowSystem& s) { s.type('w'); },
       {key_ev(VEXLO_KEY_PRESS, 'W'),
        {VEXLO_KBD, 0, 0, 0, 0, 0, 0, 'w'},
        key_ev(VEXLO_KEY_RELEASE, 'W')}},
      {"shift held is a modifier",
       VEXLO_INPUT_KEYS,
       [](SimWindowSystem& s) {
         s.key_down(VEXLO_KEY_SHIFT);
         s.key_down(VEXLO_KEY_F1 + 4);
       },
       {key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_SHIFT, VEXLO_MOD_SHIFT),
        key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_F1 + 4, VEXLO_MOD_SHIFT)}},
      {"a release never pressed is not given",
       VEXLO_INPUT_KEYS,
       [](SimWindowSystem& s) { s.key_up('Q'); },
       {}},
      {"the Run menu's accelerators stay the kit's",
       VEXLO_INPUT_KEYS,
       [](SimWindowSystem& s) { s.ctrl_key('L'); },
       {key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_CONTROL, VEXLO_MOD_CONTROL),
        key_ev(VEXLO_KEY_RELEASE, VEXLO_KEY_CONTROL)}},
      {"motion",
       VEXLO_INPUT_MOUSE_MOTION,
       [](SimWindowSystem& s) { s.move_pointer(column(-100), row(40)); },
       {ev(VEXLO_MOUSE_MOVE, -100, 40)}},
      {"three buttons, the left one no longer a classic click",
       VEXLO_INPUT_BUTTONS,
       [](SimWindowSystem& s) {
         s.press_button(1, column(1), row(2));
         s.release_button(1, column(3), row(4));
         s.press_button(3, column(-5), row(-6));
         s.press_button(2, column(0), row(0));
       },
       {button_ev(VEXLO_BUTTON_PRESS, VEXLO_BUTTON_LEFT, 1, 2),
        button_ev(VEXLO_BUTTON_RELEASE, VEXLO_BUTTON_LEFT, 3, 4),
        button_ev(VEXLO_BUTTON_PRESS, VEXLO_BUTTON_RIGHT, -5, -6),
        button_ev(VEXLO_BUTTON_PRESS, VEXLO_BUTTON_MIDDLE, 0, 0)}},
      {"wheel",
       VEXLO_INPUT_WHEEL,
       [](SimWindowSystem& s) { s.turn_wheel(-1, column(9), row(8)); },
       {{VEXLO_WHEEL, 9, 8, 0, 0, -1, 0, 0}}},
      {"only what was asked for",
       VEXLO_INPUT_WHEEL,
       [](SimWindowSystem& s) {
         s.move_pointer(column(1), row(1));
         s.key_down('A');
         s.press_button(1, column(2), row(2));
       },
       {ev(VEXLO_MOUSE, 2, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_EQ(vexlo_enable_input(c.wanted), 1);
    EXPECT_EQ(sim().input_wanted(), static_cast<uint32_t>(c.wanted));
    c.send(sim());
    std::vector<Got> got;
    for (Got g = next(); g.kind != VEXLO_QUIT; g = next()) got.push_back(g);
    EXPECT_EQ(got, c.events);
  }
}

TEST_F(Input, HeldKeysFollowTheKeysDelivered) {
  vexlo_enable_input(VEXLO_INPUT_KEYS);
  sim().key_down(VEXLO_KEY_RIGHT);
  next();
  EXPECT_EQ(vexlo_key_held(VEXLO_KEY_RIGHT), 1);
  EXPECT_EQ(vexlo_key_held(VEXLO_KEY_LEFT), 0);
  sim().key_up(VEXLO_KEY_RIGHT);
  next();
  EXPECT_EQ(vexlo_key_held(VEXLO_KEY_RIGHT), 0);
  EXPECT_EQ(vexlo_key_held(-1), 0);
  EXPECT_EQ(vexlo_key_held(VEXLO_KEY_CODES), 0);
}

TEST_F(Input, KeysHeldWhenTheFocusGoesAreReleased) {
  vexlo_enable_input(VEXLO_INPUT_KEYS);
  sim().key_down(VEXLO_KEY_LEFT);
  sim().key_down('A');
  next();
  next();
  sim().post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_FOCUS, 0, 0, 0});
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_RELEASE, 'A'));
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_RELEASE, VEXLO_KEY_LEFT));
  EXPECT_EQ(vexlo_key_held(VEXLO_KEY_LEFT), 0);
  EXPECT_EQ(next(), ev(VEXLO_QUIT));
}

TEST_F(Input, SteadyPaceGivesATickEveryPeriodWhateverElseArrives) {
  ASSERT_EQ(vexlo_set_pace(20), 1);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  std::vector<int64_t> tick_times;
  for (int i = 0; i < 5; ++i) {
    vexlo_input e;
    ASSERT_EQ(vexlo_next_input(&e), VEXLO_PERIODIC);
    tick_times.push_back(e.time_ms);
  }
  for (size_t i = 1; i < tick_times.size(); ++i) EXPECT_EQ(tick_times[i] - tick_times[i - 1], 20);
  // A click between two ticks comes between them and drops neither.
  sim().click(column(0), row(0));
  EXPECT_EQ(next(), ev(VEXLO_MOUSE));
  vexlo_input e;
  ASSERT_EQ(vexlo_next_input(&e), VEXLO_PERIODIC);
  EXPECT_EQ(e.time_ms - tick_times.back(), 20);
  // Halted, no tick comes, and none is owed when it runs again.
  vexlo_set_animation(VEXLO_STOP_ANIMATION);
  sim().click(column(1), row(1));
  EXPECT_EQ(next(), ev(VEXLO_MOUSE, 1, 1));
  EXPECT_EQ(next(), ev(VEXLO_QUIT));
}

// The steady pace keeps deadlines, start + n x period: a thousand ticks at 20 ms take 20 s of
// the clock, a busy program gets the ticks it missed (three at most) at once and then the next
// deadline, and a stopped animation owes nothing: run again, its first tick is a period later.
TEST_F(Input, SteadyPaceKeepsDeadlinesOwesAtMostThreeTicksAndNothingWhenStopped) {
  ASSERT_EQ(vexlo_set_pace(20), 1);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  const int64_t start = vexlo_time_ms();
  vexlo_input e;
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_EQ(vexlo_next_input(&e), VEXLO_PERIODIC);
    ASSERT_EQ(e.time_ms - start, 20 * i);
  }
  struct Case {
    int64_t busy_ms;                  // after the last tick
    std::vector<int64_t> tick_after;  // the ticks' times after the last one before the busy time
  };
  const Case cases[] = {
      {5, {20, 40}},
      {70, {70, 70, 70, 80, 100}},  // deadlines at 20, 40, 60 missed: all three owed
      {210, {210, 210, 210, 220}},  // ten missed: three owed
      {20, {20, 40}},               // exactly one period: the tick it owes, then the next on time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busy_ms);
    const int64_t before = e.time_ms;
    sim().busy_for(c.busy_ms);
    for (const int64_t at : c.tick_after) {
      ASSERT_EQ(vexlo_next_input(&e), VEXLO_PERIODIC);
      EXPECT_EQ(e.time_ms - before, at);
    }
  }
  // Stopped, busy for 500 ms, run again: nothing owed, the first tick one period later.
  vexlo_set_animation(VEXLO_STOP_ANIMATION);
  sim().busy_for(500);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  const int64_t restart = vexlo_time_ms();
  ASSERT_EQ(vexlo_next_input(&e), VEXLO_PERIODIC);
  EXPECT_EQ(e.time_ms - restart, 20);
  // Halted by the program between waits and run again from the Run menu: the same.
  vexlo_set_animation(VEXLO_STOP_ANIMATION);
  sim().click(column(0), row(0));
  EXPECT_EQ(next(), ev(VEXLO_MOUSE));
  sim().busy_for(300);
  sim().command(VEXLO_CMD_ANIMATE);
  const int64_t animate = vexlo_time_ms();
  ASSERT_EQ(vexlo_next_input(&e), VEXLO_PERIODIC);
  EXPECT_EQ(e.time_ms - animate, 20);
}

TEST_F(Input, ClassicPaceIsOneTickInTwoAndTheClockIsVirtual) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  vexlo_input a;
  vexlo_input b;
  vexlo_next_input(&a);
  vexlo_next_input(&b);
  EXPECT_EQ(b.time_ms - a.time_ms, 100);
  EXPECT_EQ(vexlo_time_ms(), b.time_ms);
}

TEST_F(Input, BadArgumentsAreCorrectedAndReported) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  const Case cases[] = {
      {[] { vexlo_set_pace(5); }, "Pace of 5 ms not possible, using 10 ms\n"},
      {[] { vexlo_set_pace(-40); }, "Pace of -40 ms not possible, using 10 ms\n"},
      {[] { vexlo_set_pace(5000); }, "Pace of 5000 ms not possible, using 1000 ms\n"},
      {[] { vexlo_enable_input(0x13); }, "Input kinds 19 not known, using 3\n"},
      {[] { vexlo_set_text_encoding(7); }, "Text encoding 7 not known, using Latin-1\n"},
  };
  for (const Case& c : cases) {
    vexlo_reset_state();
    KitSession session;
    c.call();
    EXPECT_EQ(stored_messages().back(), c.message);
  }
}

TEST_F(Input, EveryAskedForEventIsRecordedAndPlaysBackTheSame) {
  vexlo_enable_input(VEXLO_INPUT_ALL);
  vexlo_script_toggle_record();
  sim().key_down(VEXLO_KEY_LEFT);
  sim().move_pointer(column(-3), row(4));
  sim().press_button(3, column(5), row(-6));
  sim().release_button(3, column(5), row(-6));
  sim().turn_wheel(1, column(0), row(1));
  sim().key_up(VEXLO_KEY_LEFT);
  sim().type('k');
  std::vector<Got> live;
  for (int i = 0; i < 10; ++i) live.push_back(next());
  vexlo_script_toggle_record();
  EXPECT_EQ(read_text("VEXLO.SCR"),
            "VEXLO_INPUT_TIME(0, 0);\n"
            "VEXLO_INPUT_KEY_PRESS(256);\n"
            "VEXLO_INPUT_MOVE(-3, 4);\n"
            "VEXLO_INPUT_BUTTON_PRESS(3, 5, -6);\n"
            "VEXLO_INPUT_BUTTON_RELEASE(3, 5, -6);\n"
            "VEXLO_INPUT_WHEEL(1, 0, 1);\n"
            "VEXLO_INPUT_KEY_RELEASE(256);\n"
            "VEXLO_INPUT_KEY_PRESS(75);\n"
            "VEXLO_KBD(107);\n"
            "VEXLO_INPUT_KEY_RELEASE(75);\n");

  // Played back by a program that asked for the same: the same events, held keys included.
  vexlo_reset_state();
  KitSession again;
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  again.sim().max_idle_ticks = 40;
  vexlo_enable_input(VEXLO_INPUT_ALL);
  vexlo_script_toggle_playback();
  std::vector<Got> played;
  for (int i = 0; i < 9; ++i) {
    played.push_back(next());
    if (i == 0) {
      EXPECT_EQ(vexlo_key_held(VEXLO_KEY_LEFT), 1);
    }
  }
  EXPECT_EQ(played, std::vector<Got>(live.begin(), live.begin() + 9));
  EXPECT_EQ(next(), ev(VEXLO_QUIT));
}

// Ctrl+R and Ctrl+P are the kit's: the Ctrl of the accelerator that starts or stops a recording
// is not in the script, and after a playback the keys held are the ones the user holds, not the
// script's nor the Ctrl that the playback swallowed.
TEST_F(Input, TheRunMenusCtrlKeysAreNeverRecordedAndLeaveNoKeyHeld) {
  vexlo_enable_input(VEXLO_INPUT_KEYS);
  sim().ctrl_key('r');
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_CONTROL, VEXLO_MOD_CONTROL));
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_RELEASE, VEXLO_KEY_CONTROL));
  EXPECT_EQ(vexlo_state.recording, 1);
  sim().type('k');
  sim().key_down(VEXLO_KEY_CONTROL);  // Ctrl alone, the program's
  sim().key_up(VEXLO_KEY_CONTROL);
  for (int i = 0; i < 5; ++i) next();
  sim().ctrl_key('r');
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_CONTROL, VEXLO_MOD_CONTROL));
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_RELEASE, VEXLO_KEY_CONTROL));
  EXPECT_EQ(vexlo_state.recording, 0);
  EXPECT_EQ(read_text("VEXLO.SCR"),
            "VEXLO_INPUT_TIME(0, 0);\n"
            "VEXLO_INPUT_KEY_PRESS(75);\n"
            "VEXLO_KBD(107);\n"
            "VEXLO_INPUT_KEY_RELEASE(75);\n"
            "VEXLO_INPUT_KEY_PRESS(17);\n"
            "VEXLO_INPUT_KEY_RELEASE(17);\n");

  {
    std::ofstream out("VEXLO.SCR");
    out << "VEXLO_PERIODIC(5);\nVEXLO_INPUT_KEY_PRESS(65);\n";
  }
  sim().ctrl_key('p');
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_CONTROL, VEXLO_MOD_CONTROL));
  // While the script plays, the program still holds the Ctrl it was given; the user's release
  // of it is replaced by the script's events.
  const Got periodic_with_ctrl = {VEXLO_PERIODIC, 0, 0, 0, 0, 0, VEXLO_MOD_CONTROL, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(next(), periodic_with_ctrl);
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_PRESS, 'A', VEXLO_MOD_CONTROL));
  EXPECT_EQ(next(), ev(VEXLO_QUIT));  // the end of the script, and nothing else comes
  EXPECT_EQ(vexlo_state.playing_back, 0);
  EXPECT_EQ(vexlo_key_held(VEXLO_KEY_CONTROL), 0);
  EXPECT_EQ(vexlo_key_held('A'), 0);
  sim().type('x');
  EXPECT_EQ(next(), key_ev(VEXLO_KEY_PRESS, 'X'));
}

// Shift, Ctrl and Alt are in the modifiers of every kind the program asked for, also when it did
// not ask for keys; the kit's own text window is the program's for the keys it holds.
TEST_F(Input, ModifiersComeWithEveryKindAskedFor) {
  vexlo_enable_input(VEXLO_INPUT_BUTTONS | VEXLO_INPUT_WHEEL);
  sim().key_down(VEXLO_KEY_CONTROL);
  sim().click(column(1), row(2));
  Got got = next();
  EXPECT_EQ(got.kind, VEXLO_BUTTON_PRESS);
  EXPECT_EQ(got.modifiers, VEXLO_MOD_CONTROL);
  sim().key_down(VEXLO_KEY_SHIFT, PLATFORM_WINDOW_TEXT);
  sim().turn_wheel(1, column(0), row(0));
  got = next();
  EXPECT_EQ(got.kind, VEXLO_WHEEL);
  EXPECT_EQ(got.modifiers, VEXLO_MOD_CONTROL | VEXLO_MOD_SHIFT);
  sim().key_up(VEXLO_KEY_CONTROL);
  sim().key_up(VEXLO_KEY_SHIFT, PLATFORM_WINDOW_TEXT);
  sim().click(column(1), row(2));
  EXPECT_EQ(next().modifiers, 0);
}

// A program that asked for the further input records the time of each event, and a replay gives
// vexlo_time_ms those times: a run of periodic events whose ticks kept their steps is one line,
// ticks that came late (owed ones, at the same time) start another.
TEST_F(Input, ARecordingKeepsEachEventsTimeAndPlaybackGivesItBack) {
  struct Seen {
    int32_t kind;
    int64_t time_ms;
    bool operator==(const Seen& o) const { return kind == o.kind && time_ms == o.time_ms; }
  };
  auto take = [] {
    vexlo_input e;
    vexlo_next_input(&e);
    return Seen{e.kind, e.time_ms};
  };
  vexlo_enable_input(VEXLO_INPUT_KEYS);
  vexlo_set_pace(20);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  take();  // a tick before the recording, at 20 ms
  vexlo_script_toggle_record();
  std::vector<Seen> live;
  for (int i = 0; i < 3; ++i) live.push_back(take());
  sim().busy_for(7);
  sim().key_down('W');
  live.push_back(take());
  sim().busy_for(45);  // past the deadlines at 100 and 120
  for (int i = 0; i < 4; ++i) live.push_back(take());
  vexlo_script_toggle_record();
  EXPECT_EQ(read_text("VEXLO.SCR"),
            "VEXLO_INPUT_TIME(40, 20);\n"
            "VEXLO_PERIODIC(3);\n"
            "VEXLO_INPUT_TIME(87, 0);\n"
            "VEXLO_INPUT_KEY_PRESS(87);\n"
            "VEXLO_INPUT_TIME(132, 0);\n"
            "VEXLO_PERIODIC(2);\n"
            "VEXLO_INPUT_TIME(140, 20);\n"
            "VEXLO_PERIODIC(2);\n");

  // Replayed (headless, on a clock of its own that ticks 20 ms a tick), every event at its time.
  vexlo_reset_state();
  KitSession again;
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  again.sim().max_idle_ticks = 40;
  vexlo_enable_input(VEXLO_INPUT_KEYS);
  vexlo_set_pace(20);
  vexlo_script_toggle_playback();
  std::vector<Seen> played;
  for (size_t i = 0; i < live.size(); ++i) played.push_back(take());
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(played[i].kind, live[i].kind) << i;
    EXPECT_EQ(played[i].time_ms, live[i].time_ms) << i;
  }
  EXPECT_EQ(take().kind, VEXLO_QUIT);
  // The clock never goes back after the playback.
  EXPECT_GE(vexlo_time_ms(), live.back().time_ms);
}

TEST_F(Input, AClassicProgramStopsAtTheFirstLineOfAFurtherKind) {
  {
    std::ofstream out("VEXLO.SCR");
    out << "VEXLO_MOUSE(1, 2);\nVEXLO_INPUT_KEY_PRESS(65);\nVEXLO_KBD(66);\n";
  }
  vexlo_script_toggle_playback();
  EXPECT_EQ(next(), ev(VEXLO_MOUSE, 1, 2));
  EXPECT_EQ(next(), ev(VEXLO_QUIT));
  EXPECT_EQ(vexlo_state.playing_back, 0);
}

// The further lines are read strictly: the name, the numbers with a comma and one blank between
// them, ");" and the line's end. A line that is anything else is no event (playback stops).
TEST_F(Input, TheFurtherLinesAreReadStrictly) {
  vexlo_enable_input(VEXLO_INPUT_ALL);
  const Got none = ev(VEXLO_QUIT);
  struct Case {
    const char* text;  // the whole file
    Got first;         // what the first wait gives
  };
  const Case cases[] = {
      {"VEXLO_INPUT_MOVE(1, 2);\n", ev(VEXLO_MOUSE_MOVE, 1, 2)},
      {"VEXLO_INPUT_MOVE(-1, -2);\r\n", ev(VEXLO_MOUSE_MOVE, -1, -2)},
      {"VEXLO_INPUT_MOVE(1, 2);", ev(VEXLO_MOUSE_MOVE, 1, 2)},  // a last line without its end
      {"VEXLO_INPUT_MOVE(2147483647, -2147483648);\n",
       ev(VEXLO_MOUSE_MOVE, 2147483647, -2147483647 - 1)},
      {"VEXLO_INPUT_KEY_PRESS(65);\n", key_ev(VEXLO_KEY_PRESS, 65)},
      // Values of the right form but out of the kit's range are taken as the nearest one.
      {"VEXLO_INPUT_KEY_PRESS(9999);\n", key_ev(VEXLO_KEY_PRESS, VEXLO_KEY_UNKNOWN)},
      {"VEXLO_INPUT_BUTTON_PRESS(7, 1, 2);\n", button_ev(VEXLO_BUTTON_PRESS, 3, 1, 2)},
      {"VEXLO_INPUT_MOVE(1,2);\n", none},
      {"VEXLO_INPUT_MOVE(1,  2);\n", none},
      {"VEXLO_INPUT_MOVE( 1, 2);\n", none},
      {"VEXLO_INPUT_MOVE(1 , 2);\n", none},
      {"VEXLO_INPUT_MOVE(1, 2 );\n", none},
      {"VEXLO_INPUT_MOVE(1, 2) ;\n", none},
      {"VEXLO_INPUT_MOVE(1, 2); \n", none},
      {"VEXLO_INPUT_MOVE(+1, 2);\n", none},
      {"VEXLO_INPUT_MOVE(1, 2, 3);\n", none},
      {"VEXLO_INPUT_MOVE(1);\n", none},
      {"VEXLO_INPUT_MOVE(1, x);\n", none},
      {"VEXLO_INPUT_MOVE(1, 2147483648);\n", none},
      {"VEXLO_INPUT_KEY_PRESS(99999999999);\n", none},
      {"VEXLO_INPUT_WHEEL(1, 2, 3)\n", none},
      {"VEXLO_INPUT_BUTTON_PRESS(1, 2, 3); junk\n", none},
      {"vexlo_input_move(1, 2);\n", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    {
      std::ofstream out("VEXLO.SCR", std::ios::binary);
      out << c.text;
    }
    vexlo_script_toggle_playback();
    EXPECT_EQ(next(), c.first);
    if (vexlo_state.playing_back != 0) vexlo_script_toggle_playback();
    vexlo_script_close();
  }
}

}  // namespace
