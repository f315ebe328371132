// Every button of the screens as data: where it is drawn and which clicks answer it, one row per
// button, read by the drawing (menus.cpp, course.cpp, title.cpp) and by the click tests
// (game_main.cpp, menu_items.cpp) alike.
//
// A button's click area is not its drawn outline: most answer a pixel or two inside or outside
// it, the game-over New Game far below it. Both are kept as the game has always had them.
#pragma once

#include <cstdint>

#include "world/point.h"

// Inclusive kit-coordinate ranges of the clicks a button answers.
struct Area {
  int32_t x_min, x_max, y_min, y_max;
};

constexpr bool inside(const Area& area, int32_t x, int32_t y) {
  return x >= area.x_min && x <= area.x_max && y >= area.y_min && y <= area.y_max;
}

struct Button {
  const char* label;
  Point centre;    // of the drawn outline
  Point label_at;  // where the label's text stands
  Area click;
};

// The menu bar's five buttons share it in thirds of 296, truncated: -198, -99, 0, 98, 197.
constexpr int32_t menu_bar_x(int32_t n) {
  return 296 * n / 3 - 296;
}
constexpr int32_t MENU_BAR_Y = 233;

enum MenuTitle { FILE_TITLE, OPTIONS_TITLE, LEVELS_TITLE, SCENERY_TITLE, HELP_TITLE, TITLE_COUNT };

// A drop-down's items are drawn under its title's centre and answer in its title's x range.
inline constexpr Button MENU_BAR[TITLE_COUNT] = {
    {"File", {menu_bar_x(1), MENU_BAR_Y}, {-207, 226}, {-237, -158, 225, 251}},
    {"Options", {menu_bar_x(2), MENU_BAR_Y}, {-115, 226}, {-138, -59, 225, 251}},
    {"Levels", {menu_bar_x(3), MENU_BAR_Y}, {-12, 226}, {-39, 39, 225, 251}},
    {"Scenery", {menu_bar_x(4), MENU_BAR_Y}, {82, 226}, {60, 137, 225, 251}},
    {"Help", {menu_bar_x(5), MENU_BAR_Y}, {187, 226}, {158, 237, 225, 251}},
};

// The windows' buttons, drawn with draw_menu_button. Help's and the game-over window's stand in
// the same places, so Help's Resume also answers as game-over Quit while both are shown.
inline constexpr Button HELP_NEXT_PAGE = {
    "Next Page", {-50, -60}, {-74, -68}, {-89, -11, -68, -52}};
inline constexpr Button HELP_RESUME = {"Resume", {50, -60}, {30, -68}, {11, 89, -68, -52}};
inline constexpr Button GAME_OVER_NEW_GAME = {
    "New Game", {-50, -60}, {-75, -68}, {-89, -11, -85, -51}};
inline constexpr Button GAME_OVER_QUIT = {"Quit", {50, -60}, {40, -68}, {11, 89, -68, -52}};
inline constexpr Button HIGH_SCORES_BACK = {"Back", {0, -85}, {-10, -92}, {-39, 39, -93, -77}};

// The title screen's 100 x 20 buttons.
inline constexpr Button TITLE_PLAY_GAME = {
    "PLAY GAME", {0, -110}, {-44, -119}, {-49, 49, -119, -101}};
inline constexpr Button TITLE_QUIT = {"QUIT", {0, -140}, {-20, -149}, {-49, 49, -149, -131}};

// Drawn over the picture while the game is paused; it answers no click.
inline constexpr Button PAUSE_LABEL = {"PAUSED", {0, 0}, {-24, -8}, {0, -1, 0, -1}};
