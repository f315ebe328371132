// The drawn frame, menu bar, drop-down menus and Help window. These only draw.
#pragma once

#include <cstdint>

struct Game;

// The outline of an 80 x 18 button centred on (x, y).
void draw_menu_button(int32_t x, int32_t y);
// Border, menu bar, score and kills boxes; drawn last in every pass.
void draw_frame(const Game& g);
void draw_file_menu();
void draw_options_menu(int32_t level);
void draw_levels_menu(int32_t level);
void draw_scenery_menu();
void draw_help(int32_t help_page);
