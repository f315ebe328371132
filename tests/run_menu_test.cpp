// The Run menu's items and commands, chosen with the mouse or typed as accelerators.
#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <string>
#include <tuple>
#include <vector>

#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"

namespace {

// Everything a command may change.
struct KitFlags {
  // The order of the fields here is the order in which flags() fills them by position, so the two
  // must be changed together. The checks are the marks on the menu items with ids 4 (logging), 5
  // (record), 6 (playback) and 10 (sound).
  int32_t animating, step_requested, logging, recording, playing_back, play_one_requested, sound_on;
  bool check4, check5, check6, check10, text_visible;
  size_t queued;
  // A new field has to go into both lists at the same place; one left out would let a command
  // change it without failing a test.
  bool operator==(const KitFlags& o) const {
    return std::tie(animating, step_requested, logging, recording, playing_back, play_one_requested,
                    sound_on, check4, check5, check6, check10, text_visible,
                    queued) == std::tie(o.animating, o.step_requested, o.logging, o.recording,
                                        o.playing_back, o.play_one_requested, o.sound_on, o.check4,
                                        o.check5, o.check6, o.check10, o.text_visible, o.queued);
  }
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this. The four marks come out as
// adjacent digits in the order 4, 5, 6, 10, so "checks 1001" means that logging and sound are
// ticked.
std::ostream& operator<<(std::ostream& out, const KitFlags& f) {
  return out << "{animating " << f.animating << ", step " << f.step_requested << ", logging "
             << f.logging << ", recording " << f.recording << ", playing_back " << f.playing_back
             << ", play_one " << f.play_one_requested << ", sound " << f.sound_on << ", checks "
             << f.check4 << f.check5 << f.check6 << f.check10 << ", text visible " << f.text_visible
             << ", queued " << f.queued << "}";
}

// Takes a copy from both sides, the kit's global state and the simulated window system, so a flag
// and its menu mark that drift apart show up as a difference.
KitFlags flags(const SimWindowSystem& sim) {
  const vexlo_state_record& s = vexlo_state;
  return {s.animating,
          s.step_requested,
          s.logging,
          s.recording,
          s.playing_back,
          s.play_one_requested,
          s.sound_on,
          sim.menu_checked(VEXLO_CMD_LOGGING),
          sim.menu_checked(VEXLO_CMD_RECORD_SCRIPT),
          sim.menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT),
          sim.menu_checked(VEXLO_CMD_SOUND),
          sim.text_window_visible(),
          sim.queued()};
}

struct ItemCase {
  const char* text;  // nullptr: separator
  int32_t id;
  bool checkable, checked, grayed;
};

TEST(RunMenu, WindowCarriesItemsInOrderWithInitialStates) {
  // Rows are matched to the menu by index, separators included, and the ids are plain numbers, so
  // a moved item or a changed id fails here.
  const ItemCase expected[] = {
      {"&Animate\tCtrl+A", 1, false, false, false},
      {"&Halt animation\tCtrl+H", 2, false, false, false},
      {"Advance one &frame\tCtrl+F", 3, false, false, false},
      {nullptr, 0, false, false, false},
      {"&Logging\tCtrl+L", 4, true, true, false},
      {"&Sound\tCtrl+S", 10, true, true, false},
      {nullptr, 0, false, false, false},
      {"&Record Script\tCtrl+R", 5, true, false, false},
      {"&Playback Script\tCtrl+P", 6, true, false, false},
      {"Play &One Script\tCtrl+O", 7, false, false, false},
      {nullptr, 0, false, false, false},
      {"&Quit\tCtrl+Q", 8, false, false, false},
      {nullptr, 0, false, false, false},
      {"MAC: see the README", 9, false, false, true},
      {"WINDOWS: see the README", 9, false, false, true},
      {"UPDATES: see the README", 9, false, false, true},
  };
  KitSession session;
  EXPECT_EQ(session.sim().menu_title(), "&Run");
  const std::vector<PlatformMenuItem>& items = session.sim().menu_items();
  // Stops the test on a different count, since the loop runs over items and would otherwise read
  // past the end of expected.
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const ItemCase& e = expected[i];
    // For a separator only the missing text is checked; the id and the states in its row are not
    // compared.
    if (e.text == nullptr) {
      EXPECT_EQ(items[i].text, nullptr);
      continue;
    }
    ASSERT_NE(items[i].text, nullptr);
    EXPECT_STREQ(items[i].text, e.text);
    EXPECT_EQ(items[i].id, e.id);
    EXPECT_EQ(items[i].checkable, e.checkable);
    EXPECT_EQ(items[i].checked, e.checked);
    EXPECT_EQ(items[i].grayed, e.grayed);
  }
}

// The test calls before, takes the flags, lets expect edit that copy and compares it with the
// flags after the command. Whatever expect does not touch is thereby required to stay as it was.
struct CommandCase {
  const char* name;
  int32_t id;
  void (*before)();           // the kit's flags before the command
  void (*expect)(KitFlags&);  // how the command changes the flags
};

void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

void running() {
  vexlo_state.animating = 1;
}
// A pending step tells apart the commands that keep it, such as Animate, from those that drop it,
// such as Playback.
void stopped_with_step() {
  vexlo_state.animating = 0;
  vexlo_state.step_requested = 1;
}

// The functions are lambdas without captures because the fields are plain function pointers. Each
// name also becomes part of a test's name, so it must be unique and hold only letters, digits or
// underscores.
const CommandCase COMMANDS[] = {
    {"AnimateStartsAnimation", VEXLO_CMD_ANIMATE, stopped_with_step,
     [](KitFlags& f) { f.animating = 1; }},
    {"HaltStopsAnimationAndKeepsStep", VEXLO_CMD_HALT,
     [] {
       // Both flags start at 1, so clearing the step along with the animation would be noticed.
       running();
       vexlo_state.step_requested = 1;
     },
     [](KitFlags& f) { f.animating = 0; }},
    {"AdvanceFrameStopsAndRequestsStep", VEXLO_CMD_ADVANCE_FRAME, running,
     [](KitFlags& f) {
       f.animating = 0;
       f.step_requested = 1;
     }},
    {"LoggingOffSwitchesFlagAndMarkAndLeavesWindowHidden", VEXLO_CMD_LOGGING, running,
     [](KitFlags& f) {
       f.logging = 0;
       f.check4 = false;
     }},
    {"LoggingOffLeavesShownWindowShown", VEXLO_CMD_LOGGING,
     [] { vexlo_set_text_window_visible(1); },
     [](KitFlags& f) {
       // SetUp hid the window and this case showed it again, so text_visible is already true in
       // the copy and must stay true.
       f.logging = 0;
       f.check4 = false;
     }},
    // The log lines go to the text window: switched on from the menu, it must be seen.
    {"LoggingOnSwitchesFlagAndMarkAndShowsHiddenWindow", VEXLO_CMD_LOGGING,
     [] {
       // The command switches to the opposite state, so logging must be off first for this case to
       // test switching on.
       vexlo_set_logging(0);
       vexlo_set_text_window_visible(0);
     },
     [](KitFlags& f) {
       f.logging = 1;
       f.check4 = true;
       f.text_visible = true;
     }},
    {"SoundSwitchesFlagAndMarkOff", VEXLO_CMD_SOUND, running,
     [](KitFlags& f) {
       f.sound_on = 0;
       f.check10 = false;
     }},
    {"SoundSwitchesFlagAndMarkOn", VEXLO_CMD_SOUND, [] { vexlo_set_sound(0); },
     [](KitFlags& f) {
       f.sound_on = 1;
       f.check10 = true;
     }},
    {"RecordStartsRecording", VEXLO_CMD_RECORD_SCRIPT, running,
     [](KitFlags& f) {
       f.recording = 1;
       f.check5 = true;
       // Where the script goes is told in the text window, shown.
       f.text_visible = true;
     }},
    {"PlaybackStopsAnimationAndStartsPlayback", VEXLO_CMD_PLAYBACK_SCRIPT, stopped_with_step,
     [](KitFlags& f) {
       f.animating = 0;
       f.step_requested = 0;
       f.playing_back = 1;
       f.check6 = true;
     }},
    {"PlayOneStopsAnimationAndRequestsOneScripted", VEXLO_CMD_PLAY_ONE_SCRIPT, running,
     [](KitFlags& f) {
       f.animating = 0;
       f.step_requested = 0;
       f.play_one_requested = 1;
     }},
    {"QuitPostsQuitMessage", VEXLO_CMD_QUIT, running, [](KitFlags& f) { f.queued += 1; }},
    {"GrayedItemDoesNothing", VEXLO_CMD_GRAYED, stopped_with_step, [](KitFlags&) {}},
    {"UnknownIdDoesNothing", 77, running, [](KitFlags&) {}},
};

class RunCommand : public ::testing::TestWithParam<CommandCase> {
 protected:
  // Runs after session_ is constructed, so the window is hidden in a kit that has already started,
  // and a command that shows it makes a visible difference.
  void SetUp() override { vexlo_set_text_window_visible(0); }
  KitSession session_;
};

TEST_P(RunCommand, ChangesOnlyItsFlags) {
  const CommandCase& c = GetParam();
  c.before();
  // Must come after before() and ahead of the command, or the comparison would not isolate what
  // the command did.
  KitFlags expected = flags(session_.sim());
  c.expect(expected);
  vexlo_run_command(c.id);
  EXPECT_EQ(flags(session_.sim()), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, RunCommand, ::testing::ValuesIn(COMMANDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunMenu, QuitMessageOfQuitCommandEndsWait) {
  KitSession session;
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  // Goes through the simulated menu instead of calling vexlo_run_command. Animation is on, yet the
  // first wait must already return the quit.
  session.sim().command(VEXLO_CMD_QUIT);
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_QUIT);
}

// Each accelerator, typed in either window with or without Shift, does what its command does.
struct AcceleratorCase {
  char letter;
  int32_t id;
};

void PrintTo(const AcceleratorCase& c, std::ostream* out) {
  *out << "Ctrl+" << c.letter;
}

const AcceleratorCase ACCELERATORS[] = {
    {'a', VEXLO_CMD_ANIMATE},         {'h', VEXLO_CMD_HALT},
    {'f', VEXLO_CMD_ADVANCE_FRAME},   {'l', VEXLO_CMD_LOGGING},
    {'r', VEXLO_CMD_RECORD_SCRIPT},   {'p', VEXLO_CMD_PLAYBACK_SCRIPT},
    {'o', VEXLO_CMD_PLAY_ONE_SCRIPT}, {'q', VEXLO_CMD_QUIT},
    {'s', VEXLO_CMD_SOUND},
};

// Delivers every queued message to the kit's handlers, as the event wait's message step does.
void deliver_queued(SimWindowSystem& sim) {
  // The count is read anew each round, so messages posted by a handler are delivered too, such as
  // the quit that Ctrl+Q causes.
  while (sim.queued() > 0) {
    const PlatformMessage m = sim.next_message();
    if (m.kind == PLATFORM_MSG_QUIT) {
      // The return has to follow, because the reposted message keeps the queue from ever becoming
      // empty.
      sim.post_quit();  // keep it where a test can count it
      return;
    }
    vexlo_dispatch_message(m.window, m.kind, m.a, m.b);
  }
}

// The session ends on return and the flags are a copy, so the caller can open its own session on
// the same global state.
KitFlags flags_after_command(int32_t id) {
  KitSession session;
  running();
  vexlo_run_command(id);
  return flags(session.sim());
}

class Accelerator : public ::testing::TestWithParam<std::tuple<AcceleratorCase, bool, int>> {};

TEST_P(Accelerator, ActsLikeItsCommand) {
  const auto [accelerator, shift, window] = GetParam();
  // Computed before this test's session opens, since both sessions work on the one vexlo_state.
  const KitFlags expected = flags_after_command(accelerator.id);
  KitSession session;
  running();
  session.sim().ctrl_key(accelerator.letter, shift, static_cast<PlatformWindow>(window));
  deliver_queued(session.sim());
  // For 'q' the direct command leaves one quit queued, and deliver_queued puts back the one it
  // took, so both sides count 1.
  EXPECT_EQ(flags(session.sim()), expected);
  EXPECT_EQ(vexlo_state.ctrl_down, 0);
}

// For example, 'a' with Shift in the text window gives "a_shift_in_text_window", and without
// either just "a".
std::string accelerator_name(
    const ::testing::TestParamInfo<std::tuple<AcceleratorCase, bool, int>>& info) {
  const AcceleratorCase& accelerator = std::get<0>(info.param);
  return std::string(1, accelerator.letter) + (std::get<1>(info.param) ? "_shift" : "") +
         (std::get<2>(info.param) == PLATFORM_WINDOW_TEXT ? "_in_text_window" : "");
}

// Nine letters, with and without Shift, in two windows: 9 * 2 * 2 = 36 tests.
INSTANTIATE_TEST_SUITE_P(Letters, Accelerator,
                         ::testing::Combine(::testing::ValuesIn(ACCELERATORS), ::testing::Bool(),
                                            ::testing::Values(PLATFORM_WINDOW_GRAPHICS,
                                                              PLATFORM_WINDOW_TEXT)),
                         accelerator_name);

TEST(RunMenu, LetterWithoutCtrlRunsNoCommand) {
  KitSession session;
  running();
  const KitFlags before = flags(session.sim());
  // These are the letters of ACCELERATORS, repeated by hand; a new accelerator has to be added
  // here as well.
  for (char letter : std::string("afhloprqs")) {
    // The message carries the capital letter: 'f' gives 102 - 97 + 65 = 70, which is 'F'. It is
    // dispatched directly, with no Ctrl press before it.
    const PlatformMessage down{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_KEY_DOWN, letter - 'a' + 'A'};
    vexlo_dispatch_message(down.window, down.kind, down.a, down.b);
  }
  EXPECT_EQ(flags(session.sim()), before);
}

}  // namespace
