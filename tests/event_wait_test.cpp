// The kit's start-up, event wait and animation control on the simulated window system.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/script.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"

namespace {

// One wait's return value together with its three outputs, so that a test compares them in one
// step.
struct Event {
  int kind;
  int32_t x;
  int32_t y;
  char key;
  bool operator==(const Event& other) const {
    return kind == other.kind && x == other.x && y == other.y && key == other.key;
  }
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  // The key is printed as a number, since it is often zero or a byte that does not show as a
  // character.
  return out << "{kind " << e.kind << ", x " << e.x << ", y " << e.y << ", key "
             << static_cast<int>(e.key) << "}";
}

Event wait() {
  // The outputs start with values that no expected event has, so an output the kit leaves
  // unwritten makes the comparison fail. Events without a position or key must therefore come back
  // with zeros.
  Event e{0, 123, 456, 'z'};
  e.kind = vexlo_next_event(&e.x, &e.y, &e.key);
  return e;
}

const Event QUIT{VEXLO_QUIT, 0, 0, 0};
const Event PERIODIC{VEXLO_PERIODIC, 0, 0, 0};
// These are the program's coordinates, with the origin at the centre of the client area and y
// growing upwards, unlike the client coordinates passed to the sim's click.
Event mouse(int32_t x, int32_t y) {
  return {VEXLO_MOUSE, x, y, 0};
}
Event key(char c) {
  return {VEXLO_KBD, 0, 0, c};
}

PlatformMessage message(int32_t window, int32_t kind, int32_t a = 0, int32_t b = 0) {
  return PlatformMessage{window, kind, a, b};
}

// The kit started as the game leaves it: text window hidden, so only queued messages and ticks
// arrive. When the wait would block for good, the sim's idle limit ends it with a quit.
class EventWait : public ::testing::Test {
 protected:
  void SetUp() override {
    vexlo_set_text_window_visible(0);
    // A test that expects silence waits once more and looks for QUIT. The limit has to be well
    // above the two ticks that a periodic event can take, or that event would be lost to the quit.
    sim().max_idle_ticks = 40;
  }
  SimWindowSystem& sim() { return session_.sim(); }
  KitSession session_;
};

struct SequenceCase {
  const char* name;
  bool animate;  // animation running before the first wait
  // Runs after the animation is started and before the first wait, so the waits find its messages
  // already queued in this order.
  std::function<void(SimWindowSystem&)> queue;
  std::vector<Event> events;  // what the waits return, in order; then nothing more comes
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* out) {
  *out << c.name;
}

// The client area is 601 by 501, so its centre pixel is (300, 250). A click at client (310, 245)
// is 10 to the right and 5 above it, which gives (10, 5).
const SequenceCase SEQUENCES[] = {
    {"ClickAtClientCentreIsOrigin",
     false,
     [](SimWindowSystem& s) { s.click(300, 250); },
     {mouse(0, 0)}},
    {"ClickRightAndAboveCentre",
     false,
     [](SimWindowSystem& s) { s.click(310, 245); },
     {mouse(10, 5)}},
    {"ClickCornersOfClientArea",
     false,
     [](SimWindowSystem& s) {
       // The odd width and height put the corners at equal distances from the origin: 0 - 300 =
       // -300 and 600 - 300 = 300 across, 250 - 0 = 250 and 250 - 500 = -250 upwards.
       s.click(0, 0);
       s.click(600, 500);
     },
     {mouse(-300, 250), mouse(300, -250)}},
    {"ClickCoordinatesAreUnsigned16Bit",
     false,
     [](SimWindowSystem& s) {
       // Client coordinates keep their low 16 bits before the origin is taken off. 65836 becomes
       // 300, the centre, while -1 becomes 65535 and not a position left of the window, so x is
       // 65235.
       s.click(65536 + 300, 65536 + 250);
       s.click(-1, 0);
     },
     {mouse(0, 0), mouse(65535 - 300, 250)}},
    {"SizeMessageMovesOrigin",
     false,
     [](SimWindowSystem& s) {
       // The new size moves the origin to half of it, rounded down: 401 / 2 = 200 and 301 / 2 =
       // 150. The click that follows is therefore at the origin.
       s.post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_SIZE, 401, 301));
       s.click(200, 150);
     },
     {mouse(0, 0)}},
    {"PlainDigitIsKeyEventWithZeroCoordinates",
     false,
     [](SimWindowSystem& s) { s.type('1'); },
     {key('1')}},
    {"KeyIsLow8BitsOfCharacter",
     false,
     [](SimWindowSystem& s) {
       // 0x1E9 has a bit above the low eight; dropping it leaves 0xE9. The cast in the expected
       // key matches a plain char whether or not it is signed.
       s.post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_CHAR, 0x1E9));
     },
     {key(static_cast<char>(0xE9))}},
    {"CtrlAGivesNoKeyEventAndStartsAnimation",
     false,
     [](SimWindowSystem& s) { s.ctrl_key('a'); },
     {PERIODIC, PERIODIC}},
    {"CtrlShiftAActsLikeCtrlA",
     false,
     [](SimWindowSystem& s) { s.ctrl_key('a', true); },
     {PERIODIC, PERIODIC}},
    {"CharacterWhileCtrlHeldIsNoKeyEvent",
     false,
     [](SimWindowSystem& s) {
       // Ctrl's state is followed through its own key messages, so the three posts must keep this
       // order. The character between them, 'x' & 0x1F = 0x18, is swallowed, and the key-up lets
       // the '2' through again.
       s.post_message(
           message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_CONTROL));
       s.post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_CHAR, 'x' & 0x1F));
       s.post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_KEY_UP, PLATFORM_KEY_CONTROL));
       s.type('2');
     },
     {key('2')}},
    {"CtrlWithOtherLetterDoesNothing",
     false,
     [](SimWindowSystem& s) {
       // The wait returns no event for Ctrl+B, so the first thing it reports is the plain key
       // typed after it.
       s.ctrl_key('b');
       s.type('3');
     },
     {key('3')}},
    {"LetterWithoutCtrlIsNoAccelerator",
     false,
     [](SimWindowSystem& s) { s.type('a'); },
     {key('a')}},
    {"KeysTypedInTextWindowReachProgram",
     false,
     [](SimWindowSystem& s) { s.type('7', PLATFORM_WINDOW_TEXT); },
     {key('7')}},
    {"AcceleratorTypedInTextWindowActs",
     false,
     [](SimWindowSystem& s) { s.ctrl_key('a', false, PLATFORM_WINDOW_TEXT); },
     {PERIODIC, PERIODIC}},
    {"ClickReplacesPendingPeriodicEvent",
     true,
     [](SimWindowSystem& s) {
       // With animation running, this message makes a periodic event pending. The click is handled
       // in the same wait and takes its place, so the periodic event comes from the second wait.
       s.post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_OTHER));
       s.click(300, 250);
     },
     {mouse(0, 0), PERIODIC}},
    {"QuitMessageEndsWaitAtOnce", true, [](SimWindowSystem& s) { s.post_quit(); }, {QUIT}},
    {"DestroyingGraphicsWindowEndsInQuit",
     false,
     [](SimWindowSystem& s) { s.close_graphics_window(); },
     {QUIT}},
    {"QuitCommandEndsInQuit", false, [](SimWindowSystem& s) { s.command(VEXLO_CMD_QUIT); }, {QUIT}},
    {"CtrlQEndsInQuit", false, [](SimWindowSystem& s) { s.ctrl_key('q'); }, {QUIT}},
    {"GrayedItemDoesNothing",
     false,
     [](SimWindowSystem& s) {
       // The typed key shows that the wait went on after the command, with no event and no quit.
       s.command(VEXLO_CMD_GRAYED);
       s.type('g');
     },
     {key('g')}},
};

// EventWait already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EventSequence : public EventWait, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(EventSequence, YieldsExpectedEvents) {
  const SequenceCase& c = GetParam();
  if (c.animate) vexlo_set_animation(VEXLO_RUN_ANIMATION);
  c.queue(sim());
  // The waits must match in order. Messages behind an event stay queued for the next wait, so a
  // row's later events depend on what the earlier waits consumed.
  for (const Event& expected : c.events) EXPECT_EQ(wait(), expected);
  // The animation state is read after the waits because a queued Ctrl+A may have started it, and
  // then periodic events would go on coming. A row that ends in QUIT has nothing further to show.
  // back() needs at least one event in the row.
  if (!c.animate && vexlo_state.animating == 0 && !(c.events.back() == QUIT)) {
    // Nothing else may come: only the idle limit's quit ends the next wait.
    EXPECT_EQ(wait(), QUIT);
    // The tick count shows that the idle limit ended the wait: a quit message would have ended it
    // sooner.
    EXPECT_GE(sim().timer_messages(), sim().max_idle_ticks);
  }
}

// The name becomes part of the test's name, so it must be unique within the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Messages, EventSequence, ::testing::ValuesIn(SEQUENCES),
                         [](const auto& info) { return std::string(info.param.name); });

// A key press's character and the digit of its place (0: none), as a backend gives them.
struct PlaceCase {
  const char* name;
  bool by_position;  // vexlo_set_digits_by_position
  // -1 when the key gives no character, as on the keypad rows.
  int32_t character;
  int32_t digit;
  std::vector<Event> events;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.name;
}

// When digits go by place, a nonzero digit wins over the character: '&' on the place of 1 gives
// '1'. A digit of 0 leaves the character as it is. With the setting off the digit is ignored, and
// a key without a character gives no event.
const PlaceCase PLACES[] = {
    {"LayoutCharacterByDefault", false, '&', '1', {key('&')}},
    {"PlaceDigitWhenAsked", true, '&', '1', {key('1')}},
    {"ShiftedCharacterOfDigitPlaceIsTheDigit", true, '!', '1', {key('1')}},
    {"KeyOffTheDigitPlacesKeepsItsCharacter", true, 'q', 0, {key('q')}},
    {"KeypadWithoutCharacterIsNoEventByDefault", false, -1, '4', {}},
    {"KeypadWithoutCharacterTypesItsDigitWhenAsked", true, -1, '4', {key('4')}},
};

class DigitPlaces : public EventWait, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DigitPlaces, KeyEventIsTheCharacterOrThePlacesDigit) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(vexlo_set_digits_by_position(c.by_position ? 1 : 0), 0);
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_CHAR, c.character, c.digit));
  // Typed in the text window, the key is passed on with its place.
  sim().post_message(message(PLATFORM_WINDOW_TEXT, PLATFORM_MSG_CHAR, c.character, c.digit));
  // The first copy comes from the graphics window and the second from the text window; both must
  // give the same events. For a row without events the loop does nothing, and the QUIT check below
  // shows that neither copy got through.
  for (int copy = 0; copy < 2; ++copy) {
    for (const Event& expected : c.events) EXPECT_EQ(wait(), expected);
  }
  EXPECT_EQ(wait(), QUIT);
  // While Ctrl is held, neither the character nor the place is the program's.
  vexlo_set_digits_by_position(1);
  sim().post_message(
      message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_CONTROL));
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_CHAR, c.character, c.digit));
  // Comparing the whole event matters here. A wait can report the quit kind with a key's data
  // still in it, so a character let through would show in the key field.
  EXPECT_EQ(wait(), QUIT);
}

INSTANTIATE_TEST_SUITE_P(Keys, DigitPlaces, ::testing::ValuesIn(PLACES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventWait, WithOnlyTicksOnePeriodicEventPerTwoTicks) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(wait(), PERIODIC);
    // A tick is itself a message: the first one makes the periodic event pending and the second
    // delivers it. After the third event six ticks have passed, and after the fifth ten.
    EXPECT_EQ(sim().timer_messages(), 2 * i);
  }
  EXPECT_EQ(sim().virtual_ms(), 10 * VEXLO_TIMER_PERIOD_MS);
}

TEST_F(EventWait, OtherMessageMakesPeriodicEventPendingSoTheNextTickDeliversIt) {
  // Here the posted message does the work of the first tick, so one tick is enough.
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_OTHER));
  EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(sim().timer_messages(), 1);
}

TEST_F(EventWait, StepWhileStoppedYieldsExactlyOne) {
  // The returned 1 means that the call was accepted. The step leaves animation stopped, which is
  // why a second wait finds nothing.
  EXPECT_EQ(vexlo_set_animation(VEXLO_STEP_FRAME), 1);
  EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(wait(), QUIT);  // the idle limit: no second periodic event came
}

TEST_F(EventWait, StepWhileRunningKeepsRunning) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  // Through this call a step does not stop a running animation, unlike the Ctrl+F command in the
  // next test.
  vexlo_set_animation(VEXLO_STEP_FRAME);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(vexlo_state.animating, 1);
}

TEST_F(EventWait, AdvanceFrameWhileRunningStopsAndYieldsOneBeyondPending) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  sim().ctrl_key('f');
  EXPECT_EQ(wait(), PERIODIC);  // pending when Ctrl+F arrived
  EXPECT_EQ(wait(), PERIODIC);  // the step
  EXPECT_EQ(vexlo_state.animating, 0);
  EXPECT_EQ(wait(), QUIT);
}

TEST_F(EventWait, HaltWithPeriodicEventPendingStillDeliversIt) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  // Halting stops new periodic events but does not withdraw the one already pending, so one more
  // arrives before silence.
  sim().ctrl_key('h');
  EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(wait(), QUIT);
}

TEST_F(EventWait, StopByProgramBetweenWaitsEndsPeriodicEvents) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  // The step request is made while running so that the stop has something to clear. Left set, it
  // would yield one more periodic event after the program had stopped the animation.
  vexlo_set_animation(VEXLO_STEP_FRAME);
  EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(vexlo_set_animation(VEXLO_STOP_ANIMATION), 1);
  EXPECT_EQ(vexlo_state.step_requested, 0);
  EXPECT_EQ(wait(), QUIT);
}

TEST_F(EventWait, AnimationCodesWithoutMeaningReturnOneAndChangeNothing) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  // Unknown codes are accepted with 1 just like known ones, so a caller cannot tell them apart by
  // the return value. The state checks show that none of them starts, stops, steps or quits.
  for (int32_t code : {3, 4, -1, 6, 1000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(vexlo_set_animation(code), 1);
    EXPECT_EQ(vexlo_state.animating, 1);
    EXPECT_EQ(vexlo_state.step_requested, 0);
    EXPECT_EQ(vexlo_state.quit_requested, 0);
  }
}

TEST_F(EventWait, RequestQuitMakesEveryLaterWaitReturnQuitAfterAnEventCame) {
  // The request does not end a wait by itself. The wait still runs until an event comes and then
  // replaces its kind, leaving the coordinates and key of that event in place.
  EXPECT_EQ(vexlo_set_animation(VEXLO_REQUEST_QUIT), 1);
  sim().click(310, 245);
  sim().type('x');
  const Event first = wait();
  EXPECT_EQ(first, (Event{VEXLO_QUIT, 10, 5, 0}));  // the click's data, reported as quit
  // The click is one message and the typed key is three: key-down, character and key-up. The next
  // wait takes the first two of those three.
  EXPECT_EQ(sim().queued(), 3u);                    // it waited for the click, no further
  EXPECT_EQ(wait().kind, VEXLO_QUIT);
  EXPECT_EQ(sim().queued(), 1u);  // the key's key-up
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  EXPECT_EQ(wait().kind, VEXLO_QUIT);
  // The quit is laid over the returned kind alone; the state keeps the kind of the event that
  // really came.
  EXPECT_EQ(vexlo_state.event_kind, VEXLO_PERIODIC);
}

TEST_F(EventWait, QuitMessageLeavesLaterMessagesQueued) {
  sim().post_quit();
  // Posted behind the quit, this click must still be queued afterwards: the wait stops at the quit
  // message.
  sim().click(1, 1);
  EXPECT_EQ(wait(), QUIT);
  EXPECT_EQ(sim().queued(), 1u);
}

TEST_F(EventWait, QuitMessageEndsWaitDuringPlayback) {
  // The flag is set by hand and no script is opened. Playback can replace an event, but it must
  // not hold back a quit.
  vexlo_state.playing_back = 1;
  sim().post_quit();
  EXPECT_EQ(wait(), QUIT);
}

TEST_F(EventWait, PictureIsPresentedOnlyWhenDirtyAndAtMostOncePerMessage) {
  // Start-up leaves the picture dirty: the first message presents it.
  sim().click(0, 0);
  wait();
  EXPECT_EQ(sim().present_count(), 1);
  EXPECT_EQ(vexlo_state.picture_dirty, 0);

  // The picture is clean by now, so handling another message must leave the count at 1.
  sim().click(0, 0);
  wait();
  EXPECT_EQ(sim().present_count(), 1);  // nothing drawn: nothing presented

  // Writing a pixel directly goes round the drawing functions, so the dirty flag has to be set by
  // hand on the next line.
  vexlo_state.picture.pixels[0] = rgb(1, 2, 3);
  vexlo_state.picture_dirty = 1;
  // The paint presents the picture and clears the flag. Were the flag left set, the click would
  // present it again and the count would be 3, not 2.
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_PAINT));
  sim().click(0, 0);
  wait();
  EXPECT_EQ(sim().present_count(), 2);  // the paint presented it; the dirty copy is not repeated
  EXPECT_EQ(sim().screen().pixels[0], rgb(1, 2, 3));
}

TEST_F(EventWait, DrawingBetweenWaitsReachesScreenAtNextTick) {
  // This first step gets the start-up picture presented, so that the count taken below starts from
  // a clean picture.
  vexlo_set_animation(VEXLO_STEP_FRAME);
  wait();
  const int64_t presented = sim().present_count();
  // The rectangle spans the origin, which is client pixel (300, 250), the one read back from the
  // screen below.
  vexlo_draw_rectangle(VEXLO_WHITE, -1, -1, 1, 1, 0);
  vexlo_set_animation(VEXLO_STEP_FRAME);
  wait();
  // One present for the whole wait, although it can take two ticks: the second finds the picture
  // clean.
  EXPECT_EQ(sim().present_count(), presented + 1);
  EXPECT_EQ(surface_pixel(sim().screen(), 300, 250), vexlo_colour_value(VEXLO_WHITE));
}

TEST_F(EventWait, PaintOfGraphicsWindowPresentsEvenWhenClean) {
  // This click uses up the dirty picture left by start-up, so the extra present counted below can
  // come from the paint message alone.
  sim().click(0, 0);
  wait();
  const int64_t presented = sim().present_count();
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_PAINT));
  sim().click(0, 0);
  wait();
  EXPECT_EQ(sim().present_count(), presented + 1);
}

TEST_F(EventWait, SetLoggingOnShowsHiddenTextWindowAndOffLeavesIt) {
  EXPECT_FALSE(sim().text_window_visible());
  // The returned 1 means accepted, not the former setting: logging was on here and off at the next
  // call, and both return 1.
  EXPECT_EQ(vexlo_set_logging(0), 1);
  EXPECT_FALSE(sim().text_window_visible());
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_LOGGING));
  // A nonzero value other than 1 also turns logging on and is stored as 1. Turning it off later
  // leaves the text window showing.
  EXPECT_EQ(vexlo_set_logging(7), 1);
  EXPECT_EQ(vexlo_state.logging, 1);
  EXPECT_TRUE(sim().text_window_visible());
  EXPECT_TRUE(sim().menu_checked(VEXLO_CMD_LOGGING));
  EXPECT_EQ(vexlo_set_logging(0), 1);
  EXPECT_EQ(vexlo_state.logging, 0);
  EXPECT_TRUE(sim().text_window_visible());
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_LOGGING));
}

TEST_F(EventWait, SetTextWindowVisibleAnswersWhetherItWasVisible) {
  // The fixture has hidden the window, so the first answer is 0. The second is compared with zero
  // and not with 1, as the test fixes no particular nonzero value.
  EXPECT_EQ(vexlo_set_text_window_visible(1), 0);
  EXPECT_NE(vexlo_set_text_window_visible(0), 0);
  EXPECT_EQ(vexlo_set_text_window_visible(0), 0);
}

TEST_F(EventWait, HooksSeeEveryWaitAndWhatItReturns) {
  struct Seen {
    int begins = 0;
    std::vector<Event> returned;
  } seen;
  // The hooks are plain function pointers, so the lambdas cannot capture; the context pointer is
  // how they reach the local record.
  vexlo_state.hooks.context = &seen;
  vexlo_state.hooks.wait_begin = [](void* context) { ++static_cast<Seen*>(context)->begins; };
  vexlo_state.hooks.event_returned = [](void* context, int32_t kind, int32_t x, int32_t y, char k) {
    static_cast<Seen*>(context)->returned.push_back({kind, x, y, k});
  };
  sim().click(310, 245);
  sim().type('q');
  wait();
  // With the quit requested, the wait still consumes the 'q'. The hook must see what the program
  // gets, the quit kind with the key kept, and not the key event underneath.
  vexlo_set_animation(VEXLO_REQUEST_QUIT);
  wait();
  // The record is a local that is gone before the fixture's session ends, so the hooks must be
  // taken off here.
  vexlo_state.hooks.wait_begin = nullptr;
  vexlo_state.hooks.event_returned = nullptr;
  EXPECT_EQ(seen.begins, 2);
  EXPECT_EQ(seen.returned, (std::vector<Event>{mouse(10, 5), {VEXLO_QUIT, 0, 0, 'q'}}));
}

TEST(StartUp, OpensWindowsPictureOriginAndTimer) {
  // A bare session, without EventWait's changes, shows the state exactly as start-up leaves it.
  KitSession session;
  SimWindowSystem& sim = session.sim();
  const PlatformWindowsLayout& layout = sim.windows_layout();
  EXPECT_STREQ(layout.graphics_title, "VEXLO Graphics");
  EXPECT_EQ(layout.graphics_x, 0);
  EXPECT_EQ(layout.graphics_y, 0);
  EXPECT_EQ(layout.client_width, 601);
  EXPECT_EQ(layout.client_height, 501);
  EXPECT_STREQ(layout.text_title, "VEXLO Text");
  EXPECT_EQ(layout.text_x, 0);
  EXPECT_EQ(layout.text_y, 550);
  EXPECT_EQ(layout.text_width, 601);
  EXPECT_EQ(layout.text_height, 1024 / 3);
  EXPECT_EQ(layout.show_mode, 1);
  EXPECT_EQ(sim.menu_title(), "&Run");
  EXPECT_TRUE(sim.menu_checked(VEXLO_CMD_LOGGING));
  EXPECT_TRUE(sim.text_window_visible());

  EXPECT_TRUE(vexlo_state.started);
  // The origin comes from the client size, 601 / 2 = 300 and 501 / 2 = 250. The picture is taller
  // than the client area, and half its height would give 270.
  EXPECT_EQ(vexlo_state.origin_x, 300);
  EXPECT_EQ(vexlo_state.origin_y, 250);
  EXPECT_EQ(vexlo_state.picture.width, 601);
  EXPECT_EQ(vexlo_state.picture.height, 540);
  EXPECT_EQ(vexlo_state.picture.pixels, std::vector<uint32_t>(601 * 540, 0u));
  EXPECT_EQ(vexlo_state.animating, 0);
  EXPECT_EQ(vexlo_state.logging, 1);

  // With the text window hidden no other message shortens the wait, so the step takes its full two
  // ticks.
  vexlo_set_text_window_visible(0);
  vexlo_set_animation(VEXLO_STEP_FRAME);
  // A caller may pass null for outputs it does not want.
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_PERIODIC);
  EXPECT_EQ(sim.virtual_ms(), 2 * 50);  // two ticks of the 50 ms timer
}

// Without a display start-up must fail loudly: a kit that reported success here would hand the
// program a silent quit as its first event.
TEST(StartUp, WithoutDisplayReturnsZeroAndSaysWhy) {
  vexlo_reset_state();
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
  // The values are copied because the pointer from getenv may no longer be valid once the variable
  // is changed. The flags keep an unset variable apart from an empty one.
  std::string saved[2];
  bool had[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) saved[i] = value;
    unsetenv(names[i]);
  }
  testing::internal::CaptureStderr();
  // No simulated window system is put in place after the reset, so start-up has to look for a real
  // display.
  const int started = vexlo_startup(nullptr, nullptr, "", 1);
  const std::string err = testing::internal::GetCapturedStderr();
  // The environment is put back before the checks, so later tests in this process find it as it
  // was.
  for (int i = 0; i < 2; ++i) {
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
  }

  EXPECT_EQ(started, 0);
  EXPECT_FALSE(vexlo_state.started);
  const std::string reason = "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  EXPECT_EQ(stored_messages(), std::vector<std::string>{reason + "\n"});
  // The same reason goes to two places: stored as it stands, and on standard error with the
  // program's name in front.
  EXPECT_EQ(err, std::string(program_invocation_short_name) + ": " + reason + "\n");
  int32_t x = 9, y = 9;
  char k = 'k';
  // Without a successful start-up the wait returns at once with a quit, so a program that ignores
  // the 0 still leaves its event loop.
  EXPECT_EQ(vexlo_next_event(&x, &y, &k), VEXLO_QUIT);
  EXPECT_EQ(vexlo_shutdown(), 1);
  vexlo_reset_state();
}

TEST(BeforeStartUp, CallsReturnZeroAndChangeNothing) {
  vexlo_reset_state();
  SimWindowSystem sim;
  // A window system is at hand but start-up has not run, so the zeros below come from the kit not
  // being started.
  vexlo_use_window_system(&sim);
  EXPECT_EQ(vexlo_set_animation(VEXLO_RUN_ANIMATION), 0);
  EXPECT_EQ(vexlo_set_animation(VEXLO_REQUEST_QUIT), 0);
  EXPECT_EQ(vexlo_set_logging(0), 0);
  EXPECT_EQ(vexlo_set_text_window_visible(1), 0);
  EXPECT_EQ(vexlo_state.animating, 0);
  EXPECT_EQ(vexlo_state.quit_requested, 0);
  // Logging is on by default, so the refused vexlo_set_logging(0) would show here if it had taken
  // effect.
  EXPECT_EQ(vexlo_state.logging, 1);
  EXPECT_FALSE(sim.text_window_visible());
  vexlo_reset_state();
}

TEST(ShutDown, ReturnsOneAndClosesScriptFile) {
  KitSession session;
  // The test does not close this file itself: shutdown takes over the handle, closes it and clears
  // the pointer.
  vexlo_state.script_file = std::tmpfile();
  ASSERT_NE(vexlo_state.script_file, nullptr);
  EXPECT_EQ(vexlo_shutdown(), 1);
  EXPECT_EQ(vexlo_state.script_file, nullptr);
}

// Playback through the wait, from a script file of the test's own.
class PlaybackWait : public EventWait {
 protected:
  void SetUp() override {
    // The base set-up must be called by hand, or the text window would stay visible and the idle
    // limit would not be set.
    EventWait::SetUp();
    char name[] = "/tmp/event_wait_scriptXXXXXX";
    // mkstemp creates the file and opens it. Only the unique name is needed, so the descriptor is
    // closed at once.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    // The state borrows the string's buffer, so path_ must not change while the kit may still open
    // the script.
    vexlo_state.script_path = path_.c_str();
  }
  void TearDown() override {
    // The script is closed first because playback may still hold it open when a test ends in the
    // middle.
    vexlo_script_close();
    std::remove(path_.c_str());
  }
  void write_script(const char* text) {
    // Opening with "w" replaces the former contents. A failed ASSERT here leaves this helper
    // alone; the calling test goes on.
    FILE* file = std::fopen(path_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  }
  std::string path_;
};

TEST_F(PlaybackWait, ScriptedEventReplacesClickOfSameWait) {
  // 65 is the code of 'A'. The click wakes the wait and is consumed, but the scripted event is
  // what the wait returns, so the queue ends up empty.
  write_script("VEXLO_KBD(65);\n");
  vexlo_run_command(VEXLO_CMD_PLAYBACK_SCRIPT);
  sim().click(300, 250);
  EXPECT_EQ(wait(), key('A'));
  EXPECT_EQ(sim().queued(), 0u);
}

TEST_F(PlaybackWait, ScriptedPeriodicEventDoesNotWaitForTick) {
  // The 2 is a repeat count, so one line serves two waits. Two messages are posted because each
  // wait needs one to wake it without a tick.
  write_script("VEXLO_PERIODIC(2);\n");
  vexlo_run_command(VEXLO_CMD_PLAYBACK_SCRIPT);
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_OTHER));
  sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_OTHER));
  EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(wait(), PERIODIC);
  EXPECT_EQ(sim().timer_messages(), 0);
}

TEST_F(PlaybackWait, UnrecognisedLineStopsPlaybackAndClearsItsMark) {
  // The first line is not a known event, so playback stops there and the typed 'c' comes through
  // as a live key. The second line, 66 or 'B', must stay unread until it is asked for.
  write_script("VEXLO_XYZ(1);\nVEXLO_KBD(66);\n");
  vexlo_run_command(VEXLO_CMD_PLAYBACK_SCRIPT);
  ASSERT_TRUE(sim().menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT));
  sim().type('c');
  EXPECT_EQ(wait(), key('c'));
  EXPECT_EQ(vexlo_state.playing_back, 0);
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT));
  vexlo_run_command(VEXLO_CMD_PLAY_ONE_SCRIPT);
  EXPECT_EQ(wait(), key('B'));  // goes on after the unrecognised line
}

// Halting in the background: a focus message with a = 0 when the program loses the focus, 1
// when it is back.
class BackgroundHalt : public EventWait {
 protected:
  void focus(bool focused) {
    sim().post_message(message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_FOCUS, focused ? 1 : 0));
  }
  // Runs the queued messages through one wait that a click ends.
  void wait_through_click() {
    // The click is queued behind the focus messages, so they have been handled by the time the
    // wait returns. It also replaces a periodic event that may be pending.
    sim().click(300, 250);
    ASSERT_EQ(wait(), mouse(0, 0));
  }
};

TEST_F(BackgroundHalt, OffByDefaultLosingTheFocusChangesNothing) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  focus(false);
  wait_through_click();
  EXPECT_EQ(vexlo_state.animating, 1);
  EXPECT_EQ(wait(), PERIODIC);
}

TEST_F(BackgroundHalt, LosingTheFocusHaltsAndComingBackRunsAgain) {
  // The order matters: the setting must be on before the focus is lost for the halt to take place.
  ASSERT_EQ(vexlo_set_background_halt(1), 1);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  focus(false);
  wait_through_click();
  EXPECT_EQ(vexlo_state.animating, 0);
  EXPECT_EQ(wait(), QUIT) << "no periodic event comes in the background (the sim's idle limit)";
  // Cleared so that a quit request left by the idle limit cannot turn the click and the periodic
  // event below into quits.
  vexlo_state.quit_requested = 0;
  focus(true);
  wait_through_click();
  EXPECT_EQ(vexlo_state.animating, 1);
  EXPECT_EQ(wait(), PERIODIC);
}

TEST_F(BackgroundHalt, AnimationHaltedBeforeLeavingStaysHaltedOnReturn) {
  vexlo_set_background_halt(1);
  // The kit must remember that nothing was running when the focus went, so its return has nothing
  // to start again.
  vexlo_set_animation(VEXLO_STOP_ANIMATION);
  focus(false);
  focus(true);
  wait_through_click();
  EXPECT_EQ(vexlo_state.animating, 0);
}

TEST_F(BackgroundHalt, HaltOrRunChosenInTheBackgroundStandsOnReturn) {
  struct Case {
    const char* what;
    std::function<void()> choose;
    // Coming back resumes the animation only while the halt is still the kit's own. A choice made
    // in the meantime cancels that: three rows leave it halted, and Animate leaves it running.
    int32_t animating_after;
  };
  const Case cases[] = {
      {"the Run menu's Halt", [] { vexlo_run_command(VEXLO_CMD_HALT); }, 0},
      {"the program's stop", [] { vexlo_set_animation(VEXLO_STOP_ANIMATION); }, 0},
      {"the Run menu's Advance one frame", [] { vexlo_run_command(VEXLO_CMD_ADVANCE_FRAME); }, 0},
      {"the Run menu's Animate", [] { vexlo_run_command(VEXLO_CMD_ANIMATE); }, 1},
  };
  vexlo_set_background_halt(1);
  for (const Case& c : cases) {
    // Restarting here undoes what the previous row left behind, so that each row loses the focus
    // with animation running.
    vexlo_set_animation(VEXLO_RUN_ANIMATION);
    focus(false);
    wait_through_click();
    ASSERT_EQ(vexlo_state.animating, 0) << c.what;
    c.choose();
    // Advance one frame asks for a step. Clearing it keeps a periodic event from that step out of
    // the waits that follow, here and in the next row.
    vexlo_state.step_requested = 0;
    focus(true);
    wait_through_click();
    EXPECT_EQ(vexlo_state.animating, c.animating_after) << c.what;
  }
}

TEST_F(BackgroundHalt, SwitchedOffWhileHaltedRunsAgain) {
  vexlo_set_background_halt(1);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  focus(false);
  wait_through_click();
  ASSERT_EQ(vexlo_state.animating, 0);
  // Switching the setting off ends the halt within the call itself: there is no focus message and
  // no wait before the check.
  vexlo_set_background_halt(0);
  EXPECT_EQ(vexlo_state.animating, 1);
}

}  // namespace
