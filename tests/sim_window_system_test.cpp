// The simulated window system: message order, the idle rules, the virtual clock, the user's
// actions and what it shows.
#include "platform/sim/sim_window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kit/window_sizes.h"

namespace {

// Checks what the simulated window system hands out, and in which order, when user actions,
// timers, repaints and idle time meet. A test queues input through the simulator's own calls, then
// draws messages one at a time with take, which reduces them to comparable Msg values. Queued
// messages come first, then a due text window paint, and with nothing else left a timer tick that
// advances the virtual clock, or a quit. The fixture creates and shows the windows and takes the
// first paint, so its tests start from a quiet system.
struct Msg {
  int32_t window, kind, a, b;
  bool operator==(const Msg& o) const {
    return std::tie(window, kind, a, b) == std::tie(o.window, o.kind, o.a, o.b);
  }
};

// Lets gtest print the four fields when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Msg& m) {
  return out << "{window " << m.window << ", kind " << m.kind << ", a " << m.a << ", b " << m.b
             << "}";
}

// Returns even on an empty queue, because the simulator then makes up a paint, a tick or a quit
// instead of waiting.
Msg take(SimWindowSystem& sim) {
  const PlatformMessage m = sim.next_message();
  return {m.window, m.kind, m.a, m.b};
}

// Stops by the queue's count; asking for messages until none came would run on into ticks or
// quits.
std::vector<Msg> take_all_queued(SimWindowSystem& sim) {
  std::vector<Msg> out;
  while (sim.queued() > 0) out.push_back(take(sim));
  return out;
}

// The 2 is the timer's id, so tests that expect TICK start their timer with id 2.
const Msg TICK{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_TIMER, 2, 0};
const Msg QUIT{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_QUIT, 0, 0};
const Msg TEXT_PAINT{PLATFORM_WINDOW_TEXT, PLATFORM_MSG_PAINT, 0, 0};

// The menu test relies on item 2 starting checked and item 3 unchecked, and on the second entry
// having no text.
const PlatformMenuItem ITEMS[] = {
    {"&One", 1, false, false, false},
    {nullptr, 0, false, false, false},
    {"&Two", 2, true, true, false},
    {"&Three", 3, true, false, true},
};

// Windows created and shown as the kit does it, with the text window's first paint taken.
class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformWindowsLayout layout;
    layout.client_width = VEXLO_CLIENT_WIDTH;
    layout.client_height = VEXLO_CLIENT_HEIGHT;
    layout.menu_items = ITEMS;
    layout.menu_item_count = 4;
    layout.text_width = VEXLO_TEXT_WINDOW_WIDTH;
    // Whole-number division: 1024 / 3 gives the 341 that the size test expects.
    layout.text_height = sim_.screen_height() / 3;
    sim_.create_windows(layout);
    sim_.show_windows();
    // Takes the paint caused by showing the window, which would otherwise come ahead of the first
    // tick in the tests.
    ASSERT_EQ(take(sim_), TEXT_PAINT);
  }
  // The calendar starts at 1000 seconds.
  SimWindowSystem sim_{1000};
};

TEST_F(Sim, QueuedMessagesComeFirstInOrderAndQuitAfterThem) {
  sim_.start_timer(2, 50);
  sim_.click(3, 4);
  sim_.command(7);
  sim_.post_quit();
  sim_.close_graphics_window();
  // Quit does not jump ahead or cut the queue short: the destroy message posted after it still
  // arrives. The running timer adds nothing while messages wait.
  EXPECT_EQ(take_all_queued(sim_),
            (std::vector<Msg>{{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_LBUTTON_DOWN, 3, 4},
                              {PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 7, 0},
                              QUIT,
                              {PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_DESTROY, 0, 0}}));
}

TEST_F(Sim, EmptyQueueWithTimerYieldsTicksOnVirtualClock) {
  sim_.start_timer(2, 50);
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(take(sim_), TICK);
  // The clock moves by one timer interval per tick taken, not with real time, so 21 ticks make
  // exactly 1050 ms.
  EXPECT_EQ(sim_.virtual_ms(), 21 * 50);
  EXPECT_EQ(sim_.timer_messages(), 21);
  EXPECT_EQ(sim_.calendar_time(), 1001);  // 1050 ms: whole seconds only
}

TEST_F(Sim, EmptyQueueWithoutTimerYieldsQuit) {
  EXPECT_EQ(take(sim_), QUIT);
  // Quitting for lack of a timer takes no virtual time.
  EXPECT_EQ(sim_.virtual_ms(), 0);
}

TEST_F(Sim, IdleLimitEndsEndlessTicksAndAnyQueuedMessageResetsIt) {
  sim_.start_timer(2, 50);
  sim_.max_idle_ticks = 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(take(sim_), TICK);
  // The click sets the idle count back to 0. Without it the very next take would be the quit; with
  // it three more ticks come first.
  sim_.click(0, 0);
  take(sim_);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(take(sim_), TICK);
  EXPECT_EQ(take(sim_), QUIT);
}

TEST_F(Sim, TextPaintComesOnceAfterQueuedMessagesAndBeforeTick) {
  sim_.start_timer(2, 50);
  sim_.click(1, 1);
  sim_.invalidate_text_window();
  // A second request before the paint is delivered merges with the first, so one paint follows.
  sim_.invalidate_text_window();
  EXPECT_EQ(take(sim_).kind, PLATFORM_MSG_LBUTTON_DOWN);
  EXPECT_EQ(take(sim_), TEXT_PAINT);
  EXPECT_EQ(take(sim_), TICK);
}

TEST_F(Sim, HiddenTextWindowGetsItsPaintWhenShownAgain) {
  sim_.start_timer(2, 50);
  // The return value is the visibility before the call: true here, and false when the window is
  // shown again below.
  EXPECT_TRUE(sim_.set_text_window_visible(false));
  // A request made while hidden is held back, so a tick comes first and the paint follows once the
  // window is visible.
  sim_.invalidate_text_window();
  EXPECT_EQ(take(sim_), TICK);
  EXPECT_FALSE(sim_.set_text_window_visible(true));
  EXPECT_TRUE(sim_.text_window_visible());
  EXPECT_EQ(take(sim_), TEXT_PAINT);
}

TEST_F(Sim, IdleCallbackMayPostBeforeClockAdvances) {
  sim_.start_timer(2, 50);
  struct Idle {
    SimWindowSystem* sim;
    int calls;
  } idle{&sim_, 0};
  // The lambda captures nothing; its state travels through the context pointer, which must stay
  // valid while messages are taken.
  sim_.set_idle_hook(
      [](void* context) {
        auto& idle = *static_cast<Idle*>(context);
        if (++idle.calls == 2) idle.sim->post_quit();
      },
      &idle);
  EXPECT_EQ(take(sim_), TICK);
  EXPECT_EQ(take(sim_), QUIT);
  // The hook ran before the second tick and posted a quit, which was delivered instead, so the
  // clock stands at one interval.
  EXPECT_EQ(sim_.virtual_ms(), 50);
}

TEST_F(Sim, DestroyedGraphicsWindowTakesItsTimer) {
  sim_.start_timer(2, 50);
  sim_.close_graphics_window();
  EXPECT_EQ(take(sim_).kind, PLATFORM_MSG_DESTROY);
  // The timer went with its window; had it survived, this would be a tick.
  EXPECT_EQ(take(sim_), QUIT);
}

TEST_F(Sim, ClosedTextWindowStaysHiddenAndUnpainted) {
  sim_.start_timer(2, 50);
  sim_.close_text_window();
  EXPECT_TRUE(sim_.text_window_closed());
  // False is the earlier visibility again, and the request to show has no effect once the window
  // is closed.
  EXPECT_FALSE(sim_.set_text_window_visible(true));
  EXPECT_FALSE(sim_.text_window_visible());
  sim_.invalidate_text_window();
  EXPECT_EQ(take(sim_), TICK);
  Surface red;
  surface_init(red, 601, 341, rgb(255, 0, 0));
  sim_.present_text_window(red);
  // The red picture was not copied, so presenting to a closed window leaves its screen as it was.
  EXPECT_NE(surface_pixel(sim_.text_screen(), 0, 0), rgb(255, 0, 0));
}

struct TypeCase {
  char character;
  // The code expected in both the key down and the key up message.
  int32_t key;
  // The code expected in the character message between them, where case is kept.
  int32_t char_code;
};

// Prints the number, so a character outside ASCII such as 0xE9 stays readable in the output.
void PrintTo(const TypeCase& c, std::ostream* out) {
  *out << static_cast<int>(c.character);
}

// Takes its windows and first paint from Sim and adds the typed character as the parameter.
class SimType : public Sim, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SimType, QueuesKeyDownCharacterKeyUp) {
  const TypeCase& c = GetParam();
  for (int32_t window : {PLATFORM_WINDOW_GRAPHICS, PLATFORM_WINDOW_TEXT}) {
    sim_.type(c.character, static_cast<PlatformWindow>(window));
    EXPECT_EQ(take_all_queued(sim_), (std::vector<Msg>{{window, PLATFORM_MSG_KEY_DOWN, c.key, 0},
                                                       {window, PLATFORM_MSG_CHAR, c.char_code, 0},
                                                       {window, PLATFORM_MSG_KEY_UP, c.key, 0}}));
  }
}

// A letter's key code is its capital whatever the case, so 'a' gives key 'A' and character 'a'.
// 0xE9 has no key code of its own here, and its character must arrive as 233, not as the negative
// number a signed char would give.
INSTANTIATE_TEST_SUITE_P(Characters, SimType,
                         ::testing::Values(TypeCase{'a', 'A', 'a'}, TypeCase{'Z', 'Z', 'Z'},
                                           TypeCase{'5', '5', '5'}, TypeCase{' ', ' ', ' '},
                                           TypeCase{'\xE9', PLATFORM_KEY_OTHER, 0xE9}));

TEST_F(Sim, CtrlKeyQueuesCtrlAroundLetterAndShiftAroundItWhenAsked) {
  const int32_t g = PLATFORM_WINDOW_GRAPHICS;
  sim_.ctrl_key('a');
  // The modifier is pressed first and released last, and no character message is queued. The
  // lower-case letter becomes the key 'A'.
  EXPECT_EQ(take_all_queued(sim_),
            (std::vector<Msg>{{g, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_CONTROL, 0},
                              {g, PLATFORM_MSG_KEY_DOWN, 'A', 0},
                              {g, PLATFORM_MSG_KEY_UP, 'A', 0},
                              {g, PLATFORM_MSG_KEY_UP, PLATFORM_KEY_CONTROL, 0}}));
  const int32_t t = PLATFORM_WINDOW_TEXT;
  sim_.ctrl_key('q', true, PLATFORM_WINDOW_TEXT);
  EXPECT_EQ(take_all_queued(sim_),
            (std::vector<Msg>{{t, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_CONTROL, 0},
                              {t, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_SHIFT, 0},
                              {t, PLATFORM_MSG_KEY_DOWN, 'Q', 0},
                              {t, PLATFORM_MSG_KEY_UP, 'Q', 0},
                              {t, PLATFORM_MSG_KEY_UP, PLATFORM_KEY_SHIFT, 0},
                              {t, PLATFORM_MSG_KEY_UP, PLATFORM_KEY_CONTROL, 0}}));
}

TEST_F(Sim, PresentCopiesTopLeftOfPictureIntoClientArea) {
  Surface picture;
  // 540 rows against a client area of 501, so the bottom 39 must be cut off.
  surface_init(picture, 601, 540, rgb(0, 0, 255));
  // Pixels are stored row by row: row 500, column 600 in a picture 601 wide.
  picture.pixels[500 * 601 + 600] = rgb(1, 1, 1);  // last client pixel
  picture.pixels[501 * 601] = rgb(2, 2, 2);        // first row below the client area
  sim_.present_picture(picture);
  EXPECT_EQ(sim_.present_count(), 1);
  ASSERT_EQ(sim_.screen().width, 601);
  ASSERT_EQ(sim_.screen().height, 501);
  EXPECT_EQ(surface_pixel(sim_.screen(), 0, 0), rgb(0, 0, 255));
  EXPECT_EQ(surface_pixel(sim_.screen(), 600, 500), rgb(1, 1, 1));
}

TEST_F(Sim, TextWindowSizeFollowsLayoutAndResize) {
  int32_t w = 0, h = 0;
  sim_.text_window_client_size(&w, &h);
  EXPECT_EQ(w, 601);
  EXPECT_EQ(h, 341);
  sim_.set_text_window_size(200, 40);
  sim_.text_window_client_size(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(take(sim_), TEXT_PAINT);  // a resized window repaints
  Surface grey;
  surface_init(grey, 200, 40, rgb(9, 9, 9));
  sim_.present_text_window(grey);
  EXPECT_EQ(sim_.text_screen().pixels, grey.pixels);
}

TEST_F(Sim, MenuKeepsItsOwnCopyAndTracksChecks) {
  // Stops the test here if the count is wrong, because the lines below index into the list.
  ASSERT_EQ(sim_.menu_items().size(), 4u);
  EXPECT_STREQ(sim_.menu_items()[0].text, "&One");
  EXPECT_EQ(sim_.menu_items()[1].text, nullptr);
  // Compares addresses, not words: the simulator must hold its own text, so the caller's array
  // need not outlive the call.
  EXPECT_NE(sim_.menu_items()[0].text, ITEMS[0].text);
  EXPECT_TRUE(sim_.menu_checked(2));
  EXPECT_FALSE(sim_.menu_checked(3));
  sim_.check_menu_item(2, false);
  sim_.check_menu_item(3, true);
  EXPECT_FALSE(sim_.menu_checked(2));
  EXPECT_TRUE(sim_.menu_checked(3));
  // An id that is not in the menu reads as unchecked.
  EXPECT_FALSE(sim_.menu_checked(99));
}

TEST(SimScreen, HeightIs1024AndClientSizeFollowsLayout) {
  SimWindowSystem sim;
  EXPECT_EQ(sim.screen_height(), 1024);
  PlatformWindowsLayout layout;
  layout.client_width = 320;
  layout.client_height = 200;
  sim.create_windows(layout);
  int32_t w = 0, h = 0;
  sim.graphics_client_size(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
}

}  // namespace
