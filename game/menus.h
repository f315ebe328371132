// The drawn frame, menu bar, drop-down menus and Help window. These only draw.
#pragma once

#include <cstdint>

struct Button;
struct Game;

// A rectangle by two opposite corners.
struct Rect {
  int32_t x1, y1, x2, y2;
};

// A grey panel with a black outline, and a second black outline inside it.
void draw_panel(const Rect& panel, const Rect& inner_outline);
// A panel centred on the origin, its second outline 2 inside the first all round.
void draw_centred_panel(int32_t half_width, int32_t half_height);

// The outline of an 80 x 18 button centred on (x, y).
void draw_menu_button(int32_t x, int32_t y);
// A window's button: its outline, and its label in size 12.
void draw_button(const Button& button, int32_t label_colour);
// Border, menu bar, score and kills boxes; drawn last in every pass.
void draw_frame(const Game& g);
void draw_file_menu();
void draw_options_menu(int32_t level);
void draw_levels_menu(int32_t level);
void draw_scenery_menu();
void draw_help(int32_t help_page);
