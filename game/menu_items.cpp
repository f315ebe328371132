// The drop-down menus' items: labels, places, click areas, conditions and effects.
#include "game/menu_items.h"

#include <vexlo/vexlo.h>

#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "game/course.h"
#include "game/game.h"
#include "game/watch.h"

namespace {

// Items that close their drop-down and go back to play end with this call, and the High Scores
// item asks for the opposite, VEXLO_STOP_ANIMATION.
void run_animation() {
  watch_set_animation(VEXLO_RUN_ANIMATION);
}

// The level goes unnamed because the answer does not depend on it; the parameter is there so that
// the function fits MenuItemRow::answers_at beside first_level and below.
bool any_level(int32_t) {
  return true;
}

// A difficulty can be chosen only at level 1.
bool first_level(int32_t level) {
  return level == 1;
}

// A level jump goes only upward.
template <int32_t TARGET>
bool below(int32_t level) {
  // The comparison is strict: at level 5 the "Level 5" item is already dead and its label red,
  // while 10 and 15 still answer.
  return level < TARGET;
}

// The new count is stored first: the debris and the city are then built from g alone, so they can
// learn of it only there. The menu's rows pass 100, 50 or 20 buildings, the easiest game having
// the most.
void choose_difficulty(Game& g, int32_t building_count) {
  g.options_menu_open = 0;
  g.building_count = building_count;
  init_building_debris(g);
  generate_city(g);
  run_animation();
}

// The target is a template argument because MenuItemRow::effect is a plain function pointer that
// receives only the game; jump_to_level<10> is such a function. Score and kills are not touched
// here.
template <int32_t LEVEL>
void jump_to_level(Game& g) {
  g.level = LEVEL;
  g.levels_menu_open = 0;
  g.level_banner_passes = 0;
  run_animation();
}

// Steps through the colour numbers as a ring: 0 gives 1, and VEXLO_GRAY_20 gives 0 again. A number
// above VEXLO_GRAY_20 also returns to 0.
int32_t next_colour(int32_t colour) {
  return colour >= VEXLO_GRAY_20 ? 0 : colour + 1;
}

// The drop-downs' items stand under their titles' centres.
constexpr int32_t FILE_X = MENU_BAR[FILE_TITLE].centre.x;
constexpr int32_t OPTIONS_X = MENU_BAR[OPTIONS_TITLE].centre.x;
constexpr int32_t LEVELS_X = MENU_BAR[LEVELS_TITLE].centre.x;
constexpr int32_t SCENERY_X = MENU_BAR[SCENERY_TITLE].centre.x;
}  // namespace

// All three conditions must hold. The menus' areas share heights, "New Game" and "Easy" both
// answering y 199 to 219, so the x range and the open menu tell them apart. Nothing is changed
// here: running item.effect is left to the caller.
bool answers(const MenuItemRow& item, const Game& g, int32_t x, int32_t y) {
  return inside(item.click, x, y) && g.*item.menu == 1 && item.answers_at(g.level);
}

// The rows must follow the order of FileMenuItem. Too many rows do not compile, but a missing one
// would leave an empty row whose null answers_at gets called. The extern declaration in the header
// gives these constexpr tables external linkage, so that other files can read them.
constexpr MenuItemRow FILE_MENU_ITEMS[FILE_ITEM_COUNT] = {
    {"New Game",
     {FILE_X, 206},
     under_title(FILE_TITLE, 199, 219),
     &Game::file_menu_open,
     any_level,
     [](Game& g) {
       g.file_menu_open = 0;
       run_animation();
       new_game(g);
     }},
    {"Quit",
     {FILE_X, 184},
     under_title(FILE_TITLE, 177, 197),
     &Game::file_menu_open,
     any_level,
     [](Game& g) { g.quit_pending = 1; }},
    {"Resume",
     {FILE_X, 162},
     under_title(FILE_TITLE, 155, 175),
     &Game::file_menu_open,
     any_level,
     [](Game& g) {
       g.file_menu_open = 0;
       run_animation();
     }},
};

constexpr MenuItemRow OPTIONS_MENU_ITEMS[OPTIONS_ITEM_COUNT] = {
    {"Easy",
     {OPTIONS_X, 206},
     under_title(OPTIONS_TITLE, 199, 219),
     &Game::options_menu_open,
     first_level,
     [](Game& g) { choose_difficulty(g, 100); }},
    {"Medium",
     {OPTIONS_X, 184},
     under_title(OPTIONS_TITLE, 177, 197),
     &Game::options_menu_open,
     first_level,
     [](Game& g) { choose_difficulty(g, 50); }},
    {"Hard",
     {OPTIONS_X, 162},
     under_title(OPTIONS_TITLE, 155, 175),
     &Game::options_menu_open,
     first_level,
     [](Game& g) { choose_difficulty(g, 20); }},
    {"High Scores",
     {OPTIONS_X, 140},
     under_title(OPTIONS_TITLE, 133, 153),
     &Game::options_menu_open,
     any_level,
     [](Game& g) {
       // The drop-down gives way to the High Scores window, and this is the one item in the four
       // tables that stops the animation instead of starting it.
       g.options_menu_open = 0;
       g.high_scores_open = 1;
       watch_set_animation(VEXLO_STOP_ANIMATION);
     }},
    {"Resume",
     {OPTIONS_X, 118},
     under_title(OPTIONS_TITLE, 111, 131),
     &Game::options_menu_open,
     any_level,
     [](Game& g) {
       g.options_menu_open = 0;
       run_animation();
     }},
};

constexpr MenuItemRow LEVELS_MENU_ITEMS[LEVELS_ITEM_COUNT] = {
    {"Level 5",
     {LEVELS_X, 206},
     under_title(LEVELS_TITLE, 199, 219),
     &Game::levels_menu_open,
     below<5>,
     jump_to_level<5>},
    {"Level 10",
     {LEVELS_X, 184},
     under_title(LEVELS_TITLE, 177, 197),
     &Game::levels_menu_open,
     below<10>,
     jump_to_level<10>},
    {"Level 15",
     {LEVELS_X, 162},
     under_title(LEVELS_TITLE, 155, 175),
     &Game::levels_menu_open,
     below<15>,
     jump_to_level<15>},
    {"Resume",
     {LEVELS_X, 140},
     under_title(LEVELS_TITLE, 133, 153),
     &Game::levels_menu_open,
     any_level,
     [](Game& g) {
       g.levels_menu_open = 0;
       run_animation();
     }},
};

// Its items leave the menu open, except Resume.
constexpr MenuItemRow SCENERY_MENU_ITEMS[SCENERY_ITEM_COUNT] = {
    {"Day ",
     {SCENERY_X, 206},
     under_title(SCENERY_TITLE, 199, 219),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) { g.night = 0; }},
    {"Night ",
     {SCENERY_X, 184},
     under_title(SCENERY_TITLE, 177, 197),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) { g.night = 1; }},
    {"Change Trucks",
     {SCENERY_X, 162},
     under_title(SCENERY_TITLE, 155, 175),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) { g.truck_colour = next_colour(g.truck_colour); }},
    {"Change Enemy",
     {SCENERY_X, 140},
     under_title(SCENERY_TITLE, 133, 153),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) {
       g.enemy_colour = next_colour(g.enemy_colour);
       // The aircraft debris is set up again after each change of the enemy colour, here and in
       // Restore Color; the truck colour has no such step.
       init_aircraft_debris(g);
     }},
    {"Restore Color",
     {SCENERY_X, 118},
     under_title(SCENERY_TITLE, 111, 131),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) {
       g.truck_colour = VEXLO_FOREST_GREEN;
       g.enemy_colour = VEXLO_FOREST_GREEN;
       init_aircraft_debris(g);
     }},
    {"Windows",
     {SCENERY_X, 96},
     under_title(SCENERY_TITLE, 89, 109),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) { g.lit_windows = g.lit_windows != 1 ? 1 : 0; }},
    {"Resume",
     {SCENERY_X, 74},
     under_title(SCENERY_TITLE, 67, 87),
     &Game::scenery_menu_open,
     any_level,
     [](Game& g) {
       g.scenery_menu_open = 0;
       run_animation();
     }},
};
