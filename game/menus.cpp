// Menus stub.
#include "game/menus.h"
#include "game/game.h"

void draw_menu_button(int32_t, int32_t) {}
void draw_frame(const Game&) {}
void draw_file_menu() {}
void draw_options_menu(int32_t) {}
void draw_levels_menu(int32_t) {}
void draw_scenery_menu() {}
void draw_help(int32_t) {}
