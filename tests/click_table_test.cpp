// The play phase's click table: every row on its own, in order, with the flags as earlier rows
// of the same click left them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>

#include "game/game.h"
#include "kit/vexlo_state.h"
#include "tests/support/draw_capture.h"

namespace {

// The fields a click can change, plus what the click left behind: the animation flag and how
// many buildings carry a generated city.
struct Flags {
  // These defaults are the base of each table row, for the start as well as for the result. A row
  // names just the fields that differ, so a result that leaves a field out claims the default for
  // it. A page turned to 2 before the click therefore has to be repeated in the result if it is to
  // stay.
  int32_t file = 0, options = 0, levels = 0, scenery = 0, help = 0, page = 1, high_scores = 0;
  // The click handling clears game_over for New Game and Quit. new_game alone leaves it set, as
  // the course tests show, so the rows here cover that part.
  int32_t game_over = 0, recorded = 0, beaten = 0, quit = 0;
  // The banner starts at 10, part of the way through its twenty passes, so a reset to 0 by the
  // Levels menu shows up. The menu jumps only upwards: level 5 is refused at level 5, and level 10
  // at level 12. Easy, Medium and Hard set 100, 50 and 20 buildings and act at level 1, but not in
  // the rows with level 0 or 2.
  int32_t level = 0, banner = 10, buildings = 100, night = 0, lit = 0, trucks = 19, enemy = 19;
  // The count in built is a result and no input: apply ignores it, so no row can start with a city
  // already generated.
  int32_t selected = 0, animating = 0, built = 0;
  // The defaulted comparison takes in a new field by itself, but apply, read and the output
  // operator each list the fields by hand and have to be extended with it.
  bool operator==(const Flags&) const = default;
};

// GoogleTest uses this operator to print both sides of a failed comparison; without it a mismatch
// would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "{file " << f.file << ", options " << f.options << ", levels " << f.levels
             << ", scenery " << f.scenery << ", help " << f.help << ", page " << f.page
             << ", high_scores " << f.high_scores << ", game_over " << f.game_over << ", recorded "
             << f.recorded << ", beaten " << f.beaten << ", quit " << f.quit << ", level "
             << f.level << ", banner " << f.banner << ", buildings " << f.buildings << ", night "
             << f.night << ", lit " << f.lit << ", trucks " << f.trucks << ", enemy " << f.enemy
             << ", selected " << f.selected << ", animating " << f.animating << ", built "
             << f.built << "}";
}

// Writes a row's start into a fresh Game. It has to cover the same fields as read, apart from
// built, because a field set here but not read back would go unchecked.
void apply(const Flags& f, bool armed, Game& g) {
  g.file_menu_open = f.file;
  g.options_menu_open = f.options;
  g.levels_menu_open = f.levels;
  g.scenery_menu_open = f.scenery;
  g.help_open = f.help;
  g.help_page = f.page;
  g.high_scores_open = f.high_scores;
  g.game_over = f.game_over;
  g.game_over_recorded = f.recorded;
  g.scores_beaten = f.beaten;
  g.quit_pending = f.quit;
  g.level = f.level;
  g.level_banner_passes = f.banner;
  g.building_count = f.buildings;
  g.night = f.night;
  g.lit_windows = f.lit;
  g.truck_colour = f.trucks;
  g.enemy_colour = f.enemy;
  g.selected_truck = f.selected;
  // The animation flag lives in the global kit state and not in Game, so a new Game does not reset
  // it. Setting it for each row keeps the result of one row out of the next.
  vexlo_state.animating = f.animating;
  // All the trucks get the same state, and ready is 1 throughout, so in these rows armed alone
  // decides whether the selected truck may fire.
  for (Truck& truck : g.trucks) {
    truck.armed = armed ? 1 : 0;
    truck.ready = 1;
  }
}

Flags read(const Game& g) {
  Flags f;
  f.file = g.file_menu_open;
  f.options = g.options_menu_open;
  f.levels = g.levels_menu_open;
  f.scenery = g.scenery_menu_open;
  f.help = g.help_open;
  f.page = g.help_page;
  f.high_scores = g.high_scores_open;
  f.game_over = g.game_over;
  f.recorded = g.game_over_recorded;
  f.beaten = g.scores_beaten;
  f.quit = g.quit_pending;
  f.level = g.level;
  f.banner = g.level_banner_passes;
  f.buildings = g.building_count;
  f.night = g.night;
  f.lit = g.lit_windows;
  // Both colours step by one and go from 23 back to 0, while Restore Color sets both to 19, the
  // default of Flags.
  f.trucks = g.truck_colour;
  f.enemy = g.enemy_colour;
  f.selected = g.selected_truck;
  f.animating = vexlo_state.animating;
  f.built = 0;
  // A generated building is at least 35 wide and an unused record in a fresh Game has width 0, so
  // the width tells how many buildings were generated. This shows that Medium builds 50 and not
  // merely that the count was set to 50.
  for (const Building& b : g.buildings) f.built += b.width != 0 ? 1 : 0;
  return f;
}

// The truck whose shot the click made pending at the click point, or -1.
int32_t fired_truck(const Game& g, int32_t x, int32_t y) {
  // Returns the first truck that matches; the rows expect at most one.
  for (int32_t t = 0; t < TRUCK_COUNT; ++t) {
    const Truck& truck = g.trucks[t];
    // The aim point alone is not enough: in a fresh Game it is (0, 0) for every truck, which is
    // also the click point of some rows.
    if (truck.shot_pending == 1 && truck.aim_x == x && truck.aim_y == y) return t;
  }
  return -1;
}

// One click on one starting state. Both Flags are complete states, so a row also checks that the
// click left the other fields alone.
struct ClickCase {
  const char* what;
  Flags start;
  // False in the New Game rows, where the truck can fire only if the new game arms it before the
  // same click reaches the firing test.
  bool armed;  // all trucks may fire before the click
  // The origin is the middle of the window and y grows upwards. A click can fire from x -285 to
  // 285 and from y -235 to 219, both ends included.
  int32_t x, y;
  // The state after all the rows of the handler have seen the click. A later row sees the flags as
  // an earlier one left them, so one click can have two effects: Help/Resume during a game over
  // resumes and quits.
  Flags expected;
  // Most rows expect 0, since selected is 0 by default; the row that selects truck 2 expects 2.
  int32_t fires;  // the truck that fires at the click point, or -1
};

// Titles lie at y 225 and above, outside the firing area, so clicks on them expect -1. Menu items,
// window buttons and empty spots lie inside it, so a click there also fires the selected truck,
// even when the menu is closed or the item refuses. Items stand 22 apart, from 209 downwards. The
// Help and game-over windows share their button areas: with both open, a click at (-50, -60) turns
// to page 2 and also starts a new game.
const ClickCase CLICK_CASES[] = {
    // File.
    {"File title opens File and closes the others, not the high scores",
     {.options = 1, .levels = 1, .scenery = 1, .help = 1, .high_scores = 1},
     true,
     -200,
     240,
     {.file = 1, .high_scores = 1},
     -1},
    {"File title at its corners", {}, true, -237, 225, {.file = 1}, -1},
    {"File title leaves the game-over window",
     {.game_over = 1},
     true,
     -158,
     251,
     {.file = 1, .game_over = 1},
     -1},
    {"File/Quit quits, the menu stays open, and the truck fires",
     {.file = 1},
     true,
     -200,
     187,
     {.file = 1, .quit = 1},
     0},
    {"File/Quit of a closed menu does nothing", {}, true, -200, 187, {}, 0},
    {"File/New Game starts a new game and the re-armed truck fires",
     {.file = 1, .level = 3, .trucks = 5, .enemy = 6},
     false,
     -200,
     209,
     {.animating = 1, .built = 100},
     0},
    {"File/Resume closes and runs", {.file = 1}, true, -200, 165, {.animating = 1}, 0},
    // Options.
    {"Options title",
     {.file = 1, .levels = 1, .scenery = 1, .help = 1},
     true,
     -100,
     240,
     {.options = 1},
     -1},
    {"Easy at level 1",
     {.options = 1, .level = 1, .buildings = 20},
     true,
     -100,
     209,
     {.level = 1, .buildings = 100, .animating = 1, .built = 100},
     0},
    {"Medium at level 1",
     {.options = 1, .level = 1},
     true,
     -100,
     187,
     {.level = 1, .buildings = 50, .animating = 1, .built = 50},
     0},
    {"Hard at level 1",
     {.options = 1, .level = 1},
     true,
     -100,
     165,
     {.level = 1, .buildings = 20, .animating = 1, .built = 20},
     0},
    {"Easy at level 2 does nothing and the menu stays",
     {.options = 1, .level = 2, .buildings = 20},
     true,
     -100,
     209,
     {.options = 1, .level = 2, .buildings = 20},
     0},
    {"Hard at level 0 does nothing", {.options = 1}, true, -100, 165, {.options = 1}, 0},
    {"High Scores opens the window and stops",
     {.options = 1, .animating = 1},
     true,
     -100,
     143,
     {.high_scores = 1},
     0},
    {"Back on its left half returns to Options",
     {.high_scores = 1},
     true,
     -20,
     -85,
     {.options = 1, .animating = 1},
     0},
    {"Back on its right half returns to Options",
     {.high_scores = 1},
     true,
     20,
     -85,
     {.options = 1, .animating = 1},
     0},
    {"Beside Back nothing happens", {.high_scores = 1}, true, -45, -85, {.high_scores = 1}, 0},
    {"Back with no high-score window does nothing", {}, true, 0, -85, {}, 0},
    {"Options/Resume", {.options = 1}, true, -100, 121, {.animating = 1}, 0},
    // Levels.
    {"Levels title",
     {.file = 1, .options = 1, .scenery = 1, .help = 1, .game_over = 1},
     true,
     0,
     240,
     {.levels = 1, .game_over = 1},
     -1},
    {"Level 5 from level 1 shows the banner anew",
     {.levels = 1, .level = 1, .banner = 25},
     true,
     0,
     209,
     {.level = 5, .banner = 0, .animating = 1},
     0},
    {"Level 5 at level 5 does nothing",
     {.levels = 1, .level = 5},
     true,
     0,
     209,
     {.levels = 1, .level = 5},
     0},
    {"Level 10 from level 9",
     {.levels = 1, .level = 9},
     true,
     0,
     187,
     {.level = 10, .banner = 0, .animating = 1},
     0},
    {"Level 10 at level 12 does nothing",
     {.levels = 1, .level = 12},
     true,
     0,
     187,
     {.levels = 1, .level = 12},
     0},
    {"Level 15 from level 14",
     {.levels = 1, .level = 14},
     true,
     0,
     165,
     {.level = 15, .banner = 0, .animating = 1},
     0},
    {"Levels/Resume", {.levels = 1}, true, 0, 143, {.animating = 1}, 0},
    {"Level 5 of a closed menu does nothing", {}, true, 0, 209, {}, 0},
    // Scenery: the items leave the menu open.
    {"Scenery title",
     {.file = 1, .options = 1, .levels = 1, .help = 1},
     true,
     100,
     240,
     {.scenery = 1},
     -1},
    {"Night", {.scenery = 1}, true, 100, 187, {.scenery = 1, .night = 1}, 0},
    {"Day", {.scenery = 1, .night = 1}, true, 100, 209, {.scenery = 1}, 0},
    {"Change Trucks", {.scenery = 1, .trucks = 5}, true, 100, 165, {.scenery = 1, .trucks = 6}, 0},
    {"Change Trucks from 23 gives 0",
     {.scenery = 1, .trucks = 23},
     true,
     100,
     165,
     {.scenery = 1, .trucks = 0},
     0},
    {"Change Enemy", {.scenery = 1}, true, 100, 143, {.scenery = 1, .enemy = 20}, 0},
    {"Change Enemy from 23 gives 0",
     {.scenery = 1, .enemy = 23},
     true,
     100,
     143,
     {.scenery = 1, .enemy = 0},
     0},
    {"Restore Color", {.scenery = 1, .trucks = 3, .enemy = 7}, true, 100, 121, {.scenery = 1}, 0},
    {"Windows on", {.scenery = 1}, true, 100, 99, {.scenery = 1, .lit = 1}, 0},
    {"Windows off", {.scenery = 1, .lit = 1}, true, 100, 99, {.scenery = 1}, 0},
    {"Scenery/Resume", {.scenery = 1}, true, 100, 77, {.animating = 1}, 0},
    {"Night of a closed menu does nothing", {}, true, 100, 187, {}, 0},
    // Help.
    {"Help title opens page 1 and closes the drop-downs",
     {.file = 1,
      .options = 1,
      .levels = 1,
      .scenery = 1,
      .page = 2,
      .high_scores = 1,
      .game_over = 1},
     true,
     200,
     240,
     {.help = 1, .high_scores = 1, .game_over = 1},
     -1},
    {"Next Page", {.help = 1}, true, -50, -60, {.help = 1, .page = 2}, 0},
    {"Next Page on page 2 stays",
     {.help = 1, .page = 2},
     true,
     -50,
     -60,
     {.help = 1, .page = 2},
     0},
    {"Help/Resume", {.help = 1, .page = 2}, true, 50, -60, {.page = 2, .animating = 1}, 0},
    // Game over, sharing Help's areas.
    {"game-over Quit",
     {.game_over = 1, .recorded = 1},
     true,
     50,
     -60,
     {.recorded = 1, .quit = 1},
     0},
    {"Help/Resume during a game over also quits",
     {.help = 1, .game_over = 1},
     true,
     50,
     -60,
     {.quit = 1, .animating = 1},
     0},
    {"game-over New Game starts a new game and the re-armed truck fires",
     {.game_over = 1, .recorded = 1, .beaten = 3, .level = 4},
     false,
     -50,
     -80,
     {.animating = 1, .built = 100},
     0},
    {"Next Page during a game over also starts a new game",
     {.help = 1, .game_over = 1, .recorded = 1, .beaten = 2, .level = 7},
     true,
     -50,
     -60,
     {.help = 1, .page = 2, .animating = 1, .built = 100},
     0},
    {"game-over New Game without a game over only fires",
     {.level = 4},
     true,
     -50,
     -80,
     {.level = 4},
     0},
    // Firing.
    {"A click in the sky fires the selected truck",
     {.selected = 2},
     true,
     0,
     0,
     {.selected = 2},
     2},
    {"A disarmed truck does not fire", {}, false, 0, 0, {}, -1},
    {"The lowest left corner of the play area fires", {}, true, -285, -235, {}, 0},
    {"The top right corner of the play area fires", {}, true, 285, 219, {}, 0},
    {"y = 220 never fires", {}, true, 0, 220, {}, -1},
    {"x = 286 never fires", {}, true, 286, 0, {}, -1},
    {"x = -286 never fires", {}, true, -286, 0, {}, -1},
    {"y = -236 never fires", {}, true, 0, -236, {}, -1},
};

TEST(ClickTable, EachCaseLeavesTheFlagsAndFiresAsTheTableSays) {
  for (const ClickCase& c : CLICK_CASES) {
    // Adds the row's description to each failure, as all the rows run through the same two checks.
    SCOPED_TRACE(c.what);
    // Each row gets its own session and Game, so the order of the table does not matter and a
    // failing row cannot upset the next.
    KitSession kit;
    auto game = std::make_unique<Game>();
    Game& g = *game;
    apply(c.start, c.armed, g);
    // A single call with no game pass after it, so the shot is still pending and the flags are
    // just as the click left them.
    handle_click(g, c.x, c.y);
    EXPECT_EQ(read(g), c.expected) << "click (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(fired_truck(g, c.x, c.y), c.fires) << "click (" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
