// The drop-down menus' items as data: one row per item, read both by the drawing of the
// drop-downs (game/menus.cpp) and by the play phase's click table (game/game_main.cpp), so that
// an item's label, place, click area, condition and effect are written once.
#pragma once

#include <cstdint>

#include "game/buttons.h"
#include "world/point.h"

struct Game;

// The clicks an item under a title answers: the title's x range, y_min to y_max.
constexpr Area under_title(MenuTitle title, int32_t y_min, int32_t y_max) {
  return {MENU_BAR[title].click.x_min, MENU_BAR[title].click.x_max, y_min, y_max};
}

struct MenuItemRow {
  const char* label;
  Point drawn;  // the 80 x 18 button's centre; the label starts 35 left of it and 8 below
  // The clicks it answers: its title's x range, from 7 below the drawn centre to 13 above it.
  // Not the drawn button: the two have always been this far apart.
  Area click;
  int32_t Game::*menu;                // it answers only while this drop-down is open
  bool (*answers_at)(int32_t level);  // and only at these levels; its label is red at the others
  void (*effect)(Game& g);
};

// Each menu's items from top to bottom, the order they are drawn in.
enum FileMenuItem { FILE_NEW_GAME, FILE_QUIT, FILE_RESUME, FILE_ITEM_COUNT };
enum OptionsMenuItem {
  OPTIONS_EASY,
  OPTIONS_MEDIUM,
  OPTIONS_HARD,
  OPTIONS_HIGH_SCORES,
  OPTIONS_RESUME,
  OPTIONS_ITEM_COUNT
};
enum LevelsMenuItem { LEVELS_5, LEVELS_10, LEVELS_15, LEVELS_RESUME, LEVELS_ITEM_COUNT };
enum SceneryMenuItem {
  SCENERY_DAY,
  SCENERY_NIGHT,
  SCENERY_CHANGE_TRUCKS,
  SCENERY_CHANGE_ENEMY,
  SCENERY_RESTORE_COLOR,
  SCENERY_WINDOWS,
  SCENERY_RESUME,
  SCENERY_ITEM_COUNT
};

extern const MenuItemRow FILE_MENU_ITEMS[FILE_ITEM_COUNT];
extern const MenuItemRow OPTIONS_MENU_ITEMS[OPTIONS_ITEM_COUNT];
extern const MenuItemRow LEVELS_MENU_ITEMS[LEVELS_ITEM_COUNT];
extern const MenuItemRow SCENERY_MENU_ITEMS[SCENERY_ITEM_COUNT];

// Whether a click at (x, y) reaches the item in the game's present state.
bool answers(const MenuItemRow& item, const Game& g, int32_t x, int32_t y);
