// The game's entry, title and play phases, event handling by kind, the truck step and the pass.
#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/course.h"
#include "game/game.h"
#include "game/title.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

using Calls = std::vector<std::string>;

// The client pixel of a kit point in the 601 x 501 client area (origin 300, 250).
int32_t column_of(int32_t x) {
  // The centre of the 601 pixel wide area is column 300, so a kit x of -200 lands on column 100.
  return x + 300;
}
int32_t row_of(int32_t y) {
  // Kit y grows upwards and client rows grow downwards, hence the subtraction: y = 240 is row 10,
  // y = -110 is row 360.
  return 250 - y;
}

// Gives each test its own kit session and its own game. Members are built in declaration order, so
// the kit stands before the game exists and is destroyed after it.
class GameLoopTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  // Shorthand for the owned game. It must stay declared after `game`, since its initialiser
  // dereferences that pointer.
  Game& g = *game;
};

// --- title phase ---

struct TitleEventCase {
  const char* what;
  int32_t title_ready;
  int32_t kind, x, y;
  // The expected return of title_event: true means the title phase is over.
  bool ends;
  int32_t quit_pending;
  // Not a field of the game: the test reads it off trucks[0].armed, which is 1 after new_game.
  bool new_game;
};

// The rows pin the hit area of PLAY GAME to its inside: (-49, -119) and (49, -101) hit, while x =
// 50 and y = -100, one unit further out, miss. They also separate clicks, which count only once
// title_ready is 1, from a quit event, which ends the phase at any time.
const TitleEventCase TITLE_EVENT_CASES[] = {
    {"PLAY GAME before the aircraft meet", 0, VEXLO_MOUSE, 0, -110, false, 0, false},
    {"PLAY GAME", 1, VEXLO_MOUSE, 0, -110, true, 0, true},
    {"PLAY GAME lower left corner", 1, VEXLO_MOUSE, -49, -119, true, 0, true},
    {"PLAY GAME upper right corner", 1, VEXLO_MOUSE, 49, -101, true, 0, true},
    {"right of PLAY GAME", 1, VEXLO_MOUSE, 50, -110, false, 0, false},
    {"on PLAY GAME's outline", 1, VEXLO_MOUSE, 0, -100, false, 0, false},
    {"between the buttons", 1, VEXLO_MOUSE, 0, -125, false, 0, false},
    {"QUIT", 1, VEXLO_MOUSE, 0, -140, true, 1, false},
    {"QUIT before the aircraft meet", 0, VEXLO_MOUSE, 0, -140, false, 0, false},
    {"a key never hits a button", 1, VEXLO_KBD, 0, 0, false, 0, false},
    {"a quit event during the intro", 0, VEXLO_QUIT, 0, 0, true, 1, false},
    {"a quit event on the title screen", 1, VEXLO_QUIT, 0, 0, true, 1, false},
    {"an unknown kind is ignored", 1, 9, 0, -110, false, 0, false},
};

TEST_F(GameLoopTest, TitleEventsEndThePhaseOnlyOnTheButtonsOrAQuit) {
  for (const TitleEventCase& c : TITLE_EVENT_CASES) {
    SCOPED_TRACE(c.what);
    // A new game for each row, because a row that hits PLAY GAME arms the trucks and one that
    // quits leaves quit_pending set.
    auto fresh = std::make_unique<Game>();
    fresh->title_ready = c.title_ready;
    fresh->intro_running = 0;
    EXPECT_EQ(title_event(*fresh, c.kind, c.x, c.y), c.ends);
    EXPECT_EQ(fresh->quit_pending, c.quit_pending);
    // new_game arms the trucks.
    EXPECT_EQ(fresh->trucks[0].armed, c.new_game ? 1 : 0);
  }
}

TEST_F(GameLoopTest, PlayGameAnswersFromTheTickOnWhichTheAircraftMeet) {
  // 41 intro ticks, then title steps with title_ticks 0 .. 55; the last makes the title ready.
  int ticks = 0;
  // The limit of 200 turns a title that never becomes ready into a failed tick count below instead
  // of an endless loop.
  while (g.title_ready == 0 && ticks < 200) {
    // The click is tried before every tick, so each state short of ready is shown to refuse it.
    // ASSERT stops at the first wrong answer, as the phase would be over by then.
    ASSERT_FALSE(title_event(g, VEXLO_MOUSE, 0, -110)) << "after " << ticks << " ticks";
    EXPECT_EQ(g.quit_pending, 0);
    title_event(g, VEXLO_PERIODIC, 0, 0);
    ++ticks;
  }
  EXPECT_EQ(ticks, 41 + 56);
  // The step that saw title_ticks 55 made the title ready and still counted itself, which leaves
  // 56.
  EXPECT_EQ(g.title_ticks, 56);
  EXPECT_TRUE(title_event(g, VEXLO_MOUSE, 0, -110));
  EXPECT_EQ(g.trucks[0].armed, 1);
}

TEST_F(GameLoopTest, TitleTickClearsThenDrawsTheScreenUnderTheLettersAndCountsOnlyAfterTheIntro) {
  const std::string clear = "rectangle 0 300 250 -300 -250 0";

  // An intro tick at intro_ticks 10: the black picture, then the growth step with b = 100 and
  // w = 5 (arms reaching 300, inner disc 50); the title's count stays.
  g.intro_ticks = 10;
  title_event(g, VEXLO_PERIODIC, 0, 0);
  const Calls intro = {clear,
                       "rectangle 22 -5 300 5 0 0",
                       "rectangle 22 -5 0 5 -300 0",
                       "rectangle 22 -300 5 0 -5 0",
                       "rectangle 22 0 5 300 -5 0",
                       "circle 1 0 0 100",
                       "circle 23 0 0 50"};
  EXPECT_EQ(kit.take_calls(), intro);
  EXPECT_EQ(g.intro_ticks, 11);
  EXPECT_EQ(g.title_ticks, 0);

  // A tick of the ready title screen, the aircraft met at the centre: the black picture, the
  // screen, all thirteen letters, then both aircraft over them.
  g.intro_running = 0;
  g.title_ready = 1;
  g.title_ticks = 60;
  // The second number is the height of the aircraft and the third its direction. The body expected
  // below spans y 70 to 50 around 60 for the first and -30 to -50 around -40 for the second, with
  // the signs of its x values swapped (-100 and 140 against 100 and -140).
  g.title_planes[0] = {0, 60, -1};
  g.title_planes[1] = {0, -40, +1};
  // The screen is what draw_title_screen draws (its own test holds the calls themselves).
  draw_title_screen();
  // Recorded on its own first, so that the same calls can be looked for inside the tick's output
  // without repeating them here.
  const Calls screen = kit.take_calls();
  ASSERT_FALSE(screen.empty());
  title_event(g, VEXLO_PERIODIC, 0, 0);
  const Calls made = kit.take_calls();
  const Calls letters = {
      "text 3 -140 0 20 \"Z\"", "text 3 -120 0 20 \"A\"", "text 3 -100 0 20 \"N\"",
      "text 3 -80 0 20 \"T\"",  "text 3 -60 0 20 \"O\"",  "text 3 -20 0 20 \"K\"",
      "text 3 0 0 20 \"O\"",    "text 3 20 0 20 \"R\"",   "text 3 40 0 20 \"V\"",
      "text 3 60 0 20 \"E\"",   "text 3 80 0 20 \"L\"",   "text 3 100 0 20 \"I\"",
      "text 3 120 0 20 \"M\"",
  };
  // One clearing call, the screen and thirteen letters come before the aircraft. Each aircraft
  // then takes 15 calls, so the first fills offsets 0 to 14 from here and the second 15 to 29.
  const size_t planes_at = 1 + screen.size() + letters.size();
  ASSERT_EQ(made.size(), planes_at + 2 * 15);
  EXPECT_EQ(made[0], clear);
  EXPECT_EQ(Calls(made.begin() + 1, made.begin() + 1 + screen.size()), screen);
  EXPECT_EQ(Calls(made.begin() + 1 + screen.size(), made.begin() + planes_at), letters);
  // Each aircraft's body first and its lower tail plane last, mirrored by its direction.
  EXPECT_EQ(made[planes_at], "rectangle 1 -100 70 140 50 0");
  EXPECT_EQ(made[planes_at + 14], "rectangle 22 -50 30 -40 50 0");
  EXPECT_EQ(made[planes_at + 15], "rectangle 1 100 -30 -140 -50 0");
  EXPECT_EQ(made[planes_at + 29], "rectangle 22 50 -70 40 -50 0");
  EXPECT_EQ(g.title_ticks, 61);
}

// --- the whole program on the simulated window system ---

// Runs game_main with an action at every moment the message queue runs dry.
struct ProgramRun {
  SimWindowSystem sim;
  // Counts the events the kit has handed to the program. The tests note it at a click or a close
  // and later check how many more followed.
  int32_t events = 0;
  int32_t waits_after_title = -1;
  Calls calls;

  // Installs itself as the context of the kit's hooks and of the idle hook, so the object must
  // stay where it was built for as long as the program runs. Actions captured by reference need
  // their variables declared before the run.
  explicit ProgramRun(std::function<void(ProgramRun&)> idle, int64_t start_seconds = 0)
      : sim(start_seconds), on_idle(std::move(idle)) {
    vexlo_reset_state();
    vexlo_use_window_system(&sim);
    // The hooks are plain function pointers, so these lambdas capture nothing and find the run
    // through the context argument.
    vexlo_state.hooks.draw_call = [](void* context, const char* line) {
      std::string s(line);
      // Drops the line end, so that recorded calls compare equal to the expected strings, which
      // have none.
      if (!s.empty() && s.back() == '\n') s.pop_back();
      static_cast<ProgramRun*>(context)->calls.push_back(s);
    };
    vexlo_state.hooks.event_returned = [](void* context, int32_t, int32_t, int32_t, char) {
      static_cast<ProgramRun*>(context)->events += 1;
    };
    vexlo_state.hooks.context = this;
    sim.set_idle_hook(
        [](void* self) {
          auto& run = *static_cast<ProgramRun*>(self);
          run.on_idle(run);
        },
        this);
    sim.max_idle_ticks = 5000;
  }
  // The body of a destructor runs before the members go, so the kit's state is reset while the
  // simulated window system it points to still exists.
  ~ProgramRun() { vexlo_reset_state(); }

  std::function<void(ProgramRun&)> on_idle;
};

TEST(GameProgram, PlayGameStartsTheGameAndAQuitEventEndsItAfterItsPass) {
  bool clicked = false;
  bool closed = false;
  int32_t events_at_click = 0;
  ProgramRun run([&](ProgramRun& r) {
    // The action runs every time the queue is empty, so the flag keeps it from queueing a second
    // click.
    if (!clicked && game_record().title_ready == 1) {
      r.sim.click(column_of(0), row_of(-110));
      clicked = true;
      events_at_click = r.events;
    } else if (clicked && !closed && r.events >= events_at_click + 3) {
      r.sim.close_graphics_window();
      closed = true;
    }
  });
  EXPECT_EQ(game_main(nullptr, nullptr, "", 1), 0);
  const Game& g = game_record();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(closed);
  EXPECT_EQ(g.title_ready, 1);
  EXPECT_EQ(g.quit_pending, 1);
  EXPECT_EQ(g.trucks[0].armed, 1) << "PLAY GAME starts a new game";
  // The click, two ticks of play and the quit event.
  EXPECT_EQ(run.events, events_at_click + 3 + 1);
  EXPECT_EQ(run.calls.front(), "rectangle 0 300 250 -300 -250 0");
  EXPECT_EQ(vexlo_state.logging, 0);
  EXPECT_FALSE(run.sim.text_window_visible());
}

// Here events_at_click serves as the flag as well: -1 means the button has not been clicked yet.
TEST(GameProgram, QuitButtonEndsTheProgramWithoutPlaying) {
  int32_t events_at_click = -1;
  ProgramRun run([&](ProgramRun& r) {
    if (events_at_click < 0 && game_record().title_ready == 1) {
      r.sim.click(column_of(0), row_of(-140));
      events_at_click = r.events;
    }
  });
  EXPECT_EQ(game_main(nullptr, nullptr, "", 1), 0);
  EXPECT_EQ(game_record().quit_pending, 1);
  EXPECT_EQ(game_record().trucks[0].armed, 0);
  EXPECT_EQ(run.events, events_at_click + 1) << "no event after the QUIT click";
}

TEST(GameProgram, QuitEventDuringTheIntroEndsTheProgramAtOnce) {
  int32_t events_at_close = -1;
  ProgramRun run([&](ProgramRun& r) {
    if (events_at_close < 0 && game_record().intro_ticks == 5) {
      r.sim.close_graphics_window();
      events_at_close = r.events;
    }
  });
  EXPECT_EQ(game_main(nullptr, nullptr, "", 1), 0);
  EXPECT_EQ(game_record().quit_pending, 1);
  // The quit event is no tick, so the count stays where it was when the window was closed.
  EXPECT_EQ(game_record().intro_ticks, 5);
  EXPECT_EQ(run.events, events_at_close + 1);
}

// The simulated clock starts at 1 second, which makes the seed 1 and the colours of the flashes
// predictable. The window is closed once the intro is over, so the program ends by itself.
TEST(GameProgram, CalendarTimeSeedsTheGeneratorBeforeTheIntroFlashes) {
  ProgramRun run(
      [](ProgramRun& r) {
        if (game_record().intro_running == 0) r.sim.close_graphics_window();
      },
      1);
  game_main(nullptr, nullptr, "", 1);
  Calls flashes;
  for (const std::string& c : run.calls) {
    // A flash fills the whole picture in a colour other than 0. The rfind at position 0 tests the
    // prefix: "rectangle 5 300 250 ..." is kept, and the black clearing of each tick, "rectangle 0
    // 300 250 ...", is left out.
    if (c.find(" 300 250 -300 -250 0") != std::string::npos && c.rfind("rectangle 0 ", 0) != 0) {
      flashes.push_back(c);
    }
  }
  ASSERT_EQ(flashes.size(), 20u);
  // Seed 1 gives 41, 18467, 6334, 26500, 19169: yellow, orange, white, red, yellow.
  const Calls first = {"rectangle 5 300 250 -300 -250 0", "rectangle 13 300 250 -300 -250 0",
                       "rectangle 1 300 250 -300 -250 0", "rectangle 2 300 250 -300 -250 0",
                       "rectangle 5 300 250 -300 -250 0"};
  EXPECT_EQ(Calls(flashes.begin(), flashes.begin() + 5), first);
}

// --- play phase ---

struct KeyCase {
  char key;
  // The truck is told by its place because its index does not follow the order on the screen: from
  // left to right the trucks are 0, 2, 3 and 1.
  int32_t truck_x;  // x of the truck selected afterwards
};

TEST_F(GameLoopTest, KeysOneToFourSelectTheTrucksFromLeftToRight) {
  new_game(g);
  const KeyCase cases[] = {{'1', -250}, {'2', -180}, {'3', 180}, {'4', 250}};
  for (const KeyCase& c : cases) {
    // Starts from a truck other than the one the key selects, so a key that does nothing fails the
    // check.
    g.selected_truck = c.key == '1' ? 3 : 0;
    play_event(g, VEXLO_KBD, 0, 0, c.key);
    EXPECT_EQ(g.trucks[g.selected_truck].x, c.truck_x) << "key " << c.key;
  }
}

TEST_F(GameLoopTest, EveryKeyRunsExactlyOnePassAndOnlyDigitsOneToFourSelect) {
  new_game(g);
  for (char key : {'1', '2', '3', '4', '5', '0', 'a', ' ', '\x80'}) {
    g.selected_truck = 3;
    // Keys 1, 2, 3 and 4 mean indices 0, 2, 3 and 1. All other keys must leave the 3 set above,
    // which is also what key 3 gives; the test before this one tells those two apart.
    const int32_t expected_truck = key == '1' ? 0 : key == '2' ? 2 : key == '4' ? 1 : 3;
    // Copied before the key is handled, so that a bare run_pass on the copy gives the calls a
    // single pass makes from the same state.
    auto copy = std::make_unique<Game>(g);
    game_srand(77);
    kit.clear_calls();
    play_event(g, VEXLO_KBD, 0, 0, key);
    const Calls made = kit.take_calls();
    // Seeded again with the same number, so that both passes see the same random sequence and
    // their calls can be compared one by one.
    game_srand(77);
    run_pass(*copy);
    const Calls pass = kit.take_calls();
    EXPECT_EQ(g.selected_truck, expected_truck) << "key " << static_cast<int>(key);
    EXPECT_FALSE(pass.empty());
    EXPECT_EQ(made, pass) << "key " << static_cast<int>(key);
  }
}

// Truck 1 has a launch angle and gains 5 with each step, 10 to 15 to 20. Truck 2 has the same
// speed but no launch angle, and keeps its 10.
TEST_F(GameLoopTest, TruckStepSpeedsUpOnlyShellsUnderWay) {
  g.trucks[1].launch_angle = 45;
  g.trucks[1].speed = 10.0;
  g.trucks[2].speed = 10.0;
  truck_step(g);
  EXPECT_DOUBLE_EQ(g.trucks[1].speed, 15.0);
  EXPECT_DOUBLE_EQ(g.trucks[2].speed, 10.0);
  EXPECT_DOUBLE_EQ(g.trucks[0].speed, 0.0);
  truck_step(g);
  EXPECT_DOUBLE_EQ(g.trucks[1].speed, 20.0);
}

TEST_F(GameLoopTest, OnlyTicksRunTheTruckStep) {
  g.trucks[0].launch_angle = 45;
  g.trucks[0].speed = 10.0;
  // Guns and shells stand still on a click outside every area, a key and a quit.
  for (int32_t kind : {VEXLO_MOUSE, VEXLO_KBD, VEXLO_QUIT}) {
    auto copy = std::make_unique<Game>(g);
    play_event(*copy, kind, 290, 0, 'x');
    EXPECT_EQ(copy->trucks[0].gun_angle, g.trucks[0].gun_angle) << "kind " << kind;
    EXPECT_EQ(copy->trucks[0].travelled, g.trucks[0].travelled) << "kind " << kind;
  }
  // A tick speeds the shell up before its pass (whatever the pass then makes of it).
  auto copy = std::make_unique<Game>(g);
  // Builds the expected tick by hand: the truck step first, then the pass. The seed is set after
  // this step but before the whole of play_event, so a random number taken by the truck step would
  // shift those of the pass and could make the calls differ.
  truck_step(*copy);
  auto ticked = std::make_unique<Game>(g);
  game_srand(5);
  kit.clear_calls();
  play_event(*ticked, VEXLO_PERIODIC, 0, 0, 0);
  const Calls tick_calls = kit.take_calls();
  game_srand(5);
  run_pass(*copy);
  EXPECT_EQ(tick_calls, kit.take_calls());
}

TEST_F(GameLoopTest, QuitEventSetsQuitPendingAndStillRunsThePass) {
  auto copy = std::make_unique<Game>(g);
  game_srand(3);
  play_event(g, VEXLO_QUIT, 0, 0, 0);
  const Calls made = kit.take_calls();
  game_srand(3);
  run_pass(*copy);
  EXPECT_EQ(g.quit_pending, 1);
  EXPECT_EQ(made, kit.take_calls());
}

TEST_F(GameLoopTest, UnknownEventKindStopsTheAnimationAndReportsProgramErrorBeforeThePass) {
  for (int32_t kind : {0, 5, -1, 1000}) {
    // Set again for each kind, since the one before has stopped the animation.
    vexlo_set_animation(VEXLO_RUN_ANIMATION);
    auto copy = std::make_unique<Game>(g);
    game_srand(9);
    kit.clear_calls();
    play_event(g, kind, 0, 0, 0);
    const Calls made = kit.take_calls();
    game_srand(9);
    run_pass(*copy);
    // The error text must be the first call, with the calls of an ordinary pass following it
    // unchanged.
    Calls expected = {"text 2 0 0 16 \"Program error!\""};
    for (const std::string& c : kit.take_calls()) expected.push_back(c);
    EXPECT_EQ(made, expected) << "kind " << kind;
    EXPECT_EQ(vexlo_state.animating, 0) << "kind " << kind;
    EXPECT_EQ(g.quit_pending, 0);
  }
}

struct WindowCase {
  const char* what;
  // A pointer to member, so that one loop can set a different flag of the game for each row.
  int32_t Game::*flag;
};

TEST_F(GameLoopTest, EveryOpenWindowStopsTheAnimationInItsPass) {
  const WindowCase cases[] = {
      {"File", &Game::file_menu_open},     {"Options", &Game::options_menu_open},
      {"Levels", &Game::levels_menu_open}, {"Scenery", &Game::scenery_menu_open},
      {"Help", &Game::help_open},          {"high scores", &Game::high_scores_open},
  };
  for (const WindowCase& c : cases) {
    // A new game for each row keeps exactly one window open, so a flag that fails to stop the
    // animation is not hidden by another.
    auto fresh = std::make_unique<Game>();
    (*fresh).*c.flag = 1;
    vexlo_set_animation(VEXLO_RUN_ANIMATION);
    run_pass(*fresh);
    EXPECT_EQ(vexlo_state.animating, 0) << c.what;
  }
  // The counterpart: the fixture's game has no window open, and the same pass leaves the animation
  // running.
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  run_pass(g);
  EXPECT_EQ(vexlo_state.animating, 1) << "no window open";
}

// The menu bar's titles: the last five calls of every pass.
const Calls MENU_TITLES = {
    "text 1 -207 226 11 \"File\"",  "text 1 -115 226 11 \"Options\"",
    "text 1 -12 226 11 \"Levels\"", "text 1 82 226 11 \"Scenery\"",
    "text 1 187 226 11 \"Help\"",
};

// Where each call of `markers` occurs in `calls`, each after the one before; npos when one does
// not.
size_t find_in_order(const Calls& calls, const Calls& markers, size_t from) {
  for (const std::string& m : markers) {
    const auto at = std::find(calls.begin() + static_cast<ptrdiff_t>(from), calls.end(), m);
    if (at == calls.end()) return std::string::npos;
    // Continues behind the match, so one call cannot stand for two markers. Other calls may lie
    // between the markers.
    from = static_cast<size_t>(at - calls.begin()) + 1;
  }
  // The index just after the last match, which a caller can pass as `from` to continue the search.
  return from;
}

TEST_F(GameLoopTest, PassDrawsCityFirstThenWindowsInOrderAndTheFrameLast) {
  new_game(g);
  // All six windows are open at once, so a single pass shows their order.
  g.file_menu_open = g.options_menu_open = g.levels_menu_open = g.scenery_menu_open = 1;
  g.help_open = g.high_scores_open = 1;
  g.help_page = 2;
  g.level = 3;
  kit.clear_calls();
  run_pass(g);
  const Calls pass = kit.take_calls();

  // The day sky, the plain and the strip below the road open the pass.
  const Calls city = {"rectangle 4 300 250 -300 -250 0", "rectangle 14 300 -100 -300 -233 0",
                      "rectangle 4 300 -233 -300 -250 0"};
  // Ends the test on a short pass, since the comparisons below take the first three and the last
  // five calls.
  ASSERT_GE(pass.size(), city.size() + MENU_TITLES.size());
  EXPECT_EQ(Calls(pass.begin(), pass.begin() + 3), city) << "draw_city comes first";

  // Each window's panel and one label of it, in the order the pass draws them, then the frame.
  struct Window {
    const char* name;
    Calls markers;
  };
  const Window windows[] = {
      {"File", {"rectangle 22 -153 246 -242 146 0", "text 1 -233 198 12 \"New Game\""}},
      {"Options", {"rectangle 22 -54 246 -143 104 0", "text 2 -134 198 12 \"Easy\""}},
      {"Levels", {"rectangle 22 44 246 -44 126 0", "text 1 -35 198 12 \"Level 5\""}},
      {"Scenery", {"rectangle 22 142 246 55 60 0", "text 1 63 198 12 \"Day \""}},
      {"Help", {"rectangle 22 150 80 -150 -80 0", "text 2 -74 -68 12 \"Next Page\""}},
      {"high scores", {"rectangle 22 100 100 -100 -100 0", "text 1 -35 80 15 \"High Scores\""}},
      {"frame", {"rectangle 22 -296 -246 -196 -216 0", "text 1 -280 -234 11 \"Score: 0\""}},
  };
  // Each search starts where the previous window's last marker was found, which is what proves the
  // order.
  size_t at = city.size();
  for (const Window& w : windows) {
    at = find_in_order(pass, w.markers, at);
    // Has to stop the test: npos as the start of the next search would point far outside the
    // calls.
    ASSERT_NE(at, std::string::npos) << w.name << " drawn after the one before";
  }
  EXPECT_EQ(Calls(pass.end() - 5, pass.end()), MENU_TITLES) << "draw_frame is last";
}

TEST_F(GameLoopTest, FileQuitEndsThePlayPhaseAfterItsPassWithTheFileMenuDrawn) {
  new_game(g);
  vexlo_set_animation(VEXLO_STOP_ANIMATION);
  kit.sim().click(column_of(-200), row_of(240));  // File
  // Both clicks are queued before the phase starts. The second finds File/Quit only because the
  // pass of the first has opened the menu.
  kit.sim().click(column_of(-200), row_of(187));  // File/Quit
  kit.sim().max_idle_ticks = 100;
  kit.clear_calls();
  play_phase(g);
  const Calls calls = kit.take_calls();
  EXPECT_EQ(g.quit_pending, 1);
  EXPECT_EQ(g.file_menu_open, 1);
  EXPECT_EQ(kit.sim().queued(), 0u);

  EXPECT_EQ(kit.sim().timer_messages(), 0) << "no wait after the pass of File/Quit";

  // Both passes draw the menu (the one that opened it and the last one), each under its frame.
  const std::string file_panel = "rectangle 22 -153 246 -242 146 0";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), file_panel), 2);
  ASSERT_GE(calls.size(), MENU_TITLES.size());
  EXPECT_EQ(Calls(calls.end() - 5, calls.end()), MENU_TITLES);
  // Searches backwards for the last panel. The base of a reverse iterator is one past the element
  // it refers to, hence the - 1: a panel at index 7 has its base at 8.
  const size_t last_panel = static_cast<size_t>(
      std::find(calls.rbegin(), calls.rend(), file_panel).base() - calls.begin() - 1);
  // Starting at the last panel shows that the final pass itself drew the Quit label and then the
  // frame, not just the pass that opened the menu.
  EXPECT_NE(
      find_in_order(calls, {"text 1 -233 176 12 \"Quit\"", "text 1 -280 -234 11 \"Score: 0\""},
                    last_panel),
      std::string::npos);
}

}  // namespace
