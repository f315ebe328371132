// The game's entry, title and play phases, event handling by kind, the truck step and the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "city/city.h"
#include "city/trucks.h"
#include "game/course.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/title.h"
#include "kit/vexlo.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

using Calls = std::vector<std::string>;

// The client pixel of a kit point in the 601 x 501 client area (origin 300, 250).
int32_t column_of(int32_t x) {
  return x + 300;
}
int32_t row_of(int32_t y) {
  return 250 - y;
}

// Where `part` occurs in `calls` as one contiguous run at or after `from`; npos if it does not.
size_t find_run(const Calls& calls, const Calls& part, size_t from = 0) {
  if (part.empty()) return from;
  const auto at = std::search(calls.begin() + static_cast<ptrdiff_t>(from), calls.end(),
                              part.begin(), part.end());
  return at == calls.end() ? std::string::npos : static_cast<size_t>(at - calls.begin());
}

class GameLoopTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  Game& g = *game;
};

// --- title phase ---

struct TitleEventCase {
  const char* what;
  int32_t title_ready;
  int32_t kind, x, y;
  bool ends;
  int32_t quit_pending;
  bool new_game;
};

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
  while (g.title_ready == 0 && ticks < 200) {
    ASSERT_FALSE(title_event(g, VEXLO_MOUSE, 0, -110)) << "after " << ticks << " ticks";
    EXPECT_EQ(g.quit_pending, 0);
    title_event(g, VEXLO_PERIODIC, 0, 0);
    ++ticks;
  }
  EXPECT_EQ(ticks, 41 + 56);
  EXPECT_EQ(g.title_ticks, 56);
  EXPECT_TRUE(title_event(g, VEXLO_MOUSE, 0, -110));
  EXPECT_EQ(g.trucks[0].armed, 1);
}

TEST_F(GameLoopTest, TitleTickClearsThenDrawsTheScreenUnderTheLettersAndCountsOnlyAfterTheIntro) {
  const Calls clear = {"rectangle 0 300 250 -300 -250 0"};

  auto intro = std::make_unique<Game>();
  auto intro_copy = std::make_unique<Game>();
  title_event(*intro, VEXLO_PERIODIC, 0, 0);
  Calls made = kit.take_calls();
  intro_step(*intro_copy);
  Calls expected = clear;
  for (const std::string& c : kit.take_calls()) expected.push_back(c);
  EXPECT_EQ(made, expected);
  EXPECT_EQ(intro->title_ticks, 0);

  g.intro_running = 0;
  g.title_ready = 1;
  g.title_ticks = 60;
  auto copy = std::make_unique<Game>(g);
  title_event(g, VEXLO_PERIODIC, 0, 0);
  made = kit.take_calls();
  draw_title_screen();
  title_step(*copy);
  expected = clear;
  for (const std::string& c : kit.take_calls()) expected.push_back(c);
  EXPECT_EQ(made, expected);
  EXPECT_EQ(g.title_ticks, 61);
}

// --- the whole program on the simulated window system ---

// Runs game_main with an action at every moment the message queue runs dry.
struct ProgramRun {
  SimWindowSystem sim;
  int32_t events = 0;
  int32_t waits_after_title = -1;
  Calls calls;

  explicit ProgramRun(std::function<void(ProgramRun&)> idle, int64_t start_seconds = 0)
      : sim(start_seconds), on_idle(std::move(idle)) {
    vexlo_reset_state();
    vexlo_use_window_system(&sim);
    vexlo_state.hooks.draw_call = [](void* context, const char* line) {
      std::string s(line);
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
  ~ProgramRun() { vexlo_reset_state(); }

  std::function<void(ProgramRun&)> on_idle;
};

TEST(GameProgram, PlayGameStartsTheGameAndAQuitEventEndsItAfterItsPass) {
  bool clicked = false;
  bool closed = false;
  int32_t events_at_click = 0;
  ProgramRun run([&](ProgramRun& r) {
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
  EXPECT_EQ(game_record().intro_ticks, 5);
  EXPECT_EQ(run.events, events_at_close + 1);
}

TEST(GameProgram, CalendarTimeSeedsTheGeneratorBeforeTheIntroFlashes) {
  ProgramRun run(
      [](ProgramRun& r) {
        if (game_record().intro_running == 0) r.sim.close_graphics_window();
      },
      1);
  game_main(nullptr, nullptr, "", 1);
  Calls flashes;
  for (const std::string& c : run.calls) {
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
  int32_t truck_x;  // x of the truck selected afterwards
};

TEST_F(GameLoopTest, KeysOneToFourSelectTheTrucksFromLeftToRight) {
  new_game(g);
  const KeyCase cases[] = {{'1', -250}, {'2', -180}, {'3', 180}, {'4', 250}};
  for (const KeyCase& c : cases) {
    g.selected_truck = c.key == '1' ? 3 : 0;
    play_event(g, VEXLO_KBD, 0, 0, c.key);
    EXPECT_EQ(g.trucks[g.selected_truck].x, c.truck_x) << "key " << c.key;
  }
}

TEST_F(GameLoopTest, EveryKeyRunsExactlyOnePassAndOnlyDigitsOneToFourSelect) {
  new_game(g);
  for (char key : {'1', '2', '3', '4', '5', '0', 'a', ' ', '\x80'}) {
    g.selected_truck = 3;
    const int32_t expected_truck = key == '1' ? 0 : key == '2' ? 2 : key == '4' ? 1 : 3;
    auto copy = std::make_unique<Game>(g);
    game_srand(77);
    kit.clear_calls();
    play_event(g, VEXLO_KBD, 0, 0, key);
    const Calls made = kit.take_calls();
    game_srand(77);
    run_pass(*copy);
    const Calls pass = kit.take_calls();
    EXPECT_EQ(g.selected_truck, expected_truck) << "key " << static_cast<int>(key);
    EXPECT_FALSE(pass.empty());
    EXPECT_EQ(made, pass) << "key " << static_cast<int>(key);
  }
}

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
    vexlo_set_animation(VEXLO_RUN_ANIMATION);
    auto copy = std::make_unique<Game>(g);
    game_srand(9);
    kit.clear_calls();
    play_event(g, kind, 0, 0, 0);
    const Calls made = kit.take_calls();
    game_srand(9);
    run_pass(*copy);
    Calls expected = {"text 2 0 0 16 \"Program error!\""};
    for (const std::string& c : kit.take_calls()) expected.push_back(c);
    EXPECT_EQ(made, expected) << "kind " << kind;
    EXPECT_EQ(vexlo_state.animating, 0) << "kind " << kind;
    EXPECT_EQ(g.quit_pending, 0);
  }
}

struct WindowCase {
  const char* what;
  int32_t Game::*flag;
};

TEST_F(GameLoopTest, EveryOpenWindowStopsTheAnimationInItsPass) {
  const WindowCase cases[] = {
      {"File", &Game::file_menu_open},     {"Options", &Game::options_menu_open},
      {"Levels", &Game::levels_menu_open}, {"Scenery", &Game::scenery_menu_open},
      {"Help", &Game::help_open},          {"high scores", &Game::high_scores_open},
  };
  for (const WindowCase& c : cases) {
    auto fresh = std::make_unique<Game>();
    (*fresh).*c.flag = 1;
    vexlo_set_animation(VEXLO_RUN_ANIMATION);
    run_pass(*fresh);
    EXPECT_EQ(vexlo_state.animating, 0) << c.what;
  }
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  run_pass(g);
  EXPECT_EQ(vexlo_state.animating, 1) << "no window open";
}

TEST_F(GameLoopTest, PassDrawsCityFirstThenWindowsInOrderAndTheFrameLast) {
  new_game(g);
  g.file_menu_open = g.options_menu_open = g.levels_menu_open = g.scenery_menu_open = 1;
  g.help_open = g.high_scores_open = 1;
  g.help_page = 2;
  g.level = 3;
  kit.clear_calls();
  game_srand(11);
  auto copy = std::make_unique<Game>(g);
  run_pass(g);
  const Calls pass = kit.take_calls();

  // What the same record gives step by step, for the pieces that only draw.
  game_srand(11);
  draw_city(*copy);
  const Calls city = kit.take_calls();
  const std::vector<Calls> windows = [&] {
    std::vector<Calls> out;
    draw_file_menu();
    out.push_back(kit.take_calls());
    draw_options_menu(g.level);
    out.push_back(kit.take_calls());
    draw_levels_menu(g.level);
    out.push_back(kit.take_calls());
    draw_scenery_menu();
    out.push_back(kit.take_calls());
    draw_help(2);
    out.push_back(kit.take_calls());
    draw_high_scores(g);
    out.push_back(kit.take_calls());
    return out;
  }();
  draw_frame(g);
  const Calls frame = kit.take_calls();

  ASSERT_GE(pass.size(), city.size() + frame.size());
  EXPECT_TRUE(std::equal(city.begin(), city.end(), pass.begin())) << "draw_city comes first";
  EXPECT_TRUE(std::equal(frame.rbegin(), frame.rend(), pass.rbegin())) << "draw_frame is last";
  size_t at = city.size();
  const char* names[] = {"File", "Options", "Levels", "Scenery", "Help", "high scores"};
  for (size_t i = 0; i < windows.size(); ++i) {
    const size_t found = find_run(pass, windows[i], at);
    ASSERT_NE(found, std::string::npos) << names[i] << " menu drawn after the one before";
    at = found + windows[i].size();
  }
  EXPECT_LE(at, pass.size() - frame.size());
}

TEST_F(GameLoopTest, FileQuitEndsThePlayPhaseAfterItsPassWithTheFileMenuDrawn) {
  new_game(g);
  vexlo_set_animation(VEXLO_STOP_ANIMATION);
  kit.sim().click(column_of(-200), row_of(240));  // File
  kit.sim().click(column_of(-200), row_of(187));  // File/Quit
  kit.sim().max_idle_ticks = 100;
  kit.clear_calls();
  play_phase(g);
  const Calls calls = kit.take_calls();
  EXPECT_EQ(g.quit_pending, 1);
  EXPECT_EQ(g.file_menu_open, 1);
  EXPECT_EQ(kit.sim().queued(), 0u);

  EXPECT_EQ(kit.sim().timer_messages(), 0) << "no wait after the pass of File/Quit";

  draw_file_menu();
  const Calls menu = kit.take_calls();
  draw_frame(g);
  const Calls frame = kit.take_calls();
  ASSERT_GE(calls.size(), menu.size() + frame.size());
  EXPECT_TRUE(std::equal(frame.rbegin(), frame.rend(), calls.rbegin()));
  if (!menu.empty()) {
    // Both passes draw the menu: the one that opened it and the last one.
    const size_t first = find_run(calls, menu);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(find_run(calls, menu, first + menu.size()), std::string::npos);
  }
}

}  // namespace
