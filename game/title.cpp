// Title stub.
#include "game/title.h"
#include "game/game.h"

void intro_step(Game&) {}
void title_step(Game&) {}
void draw_title_planes(Game&) {}
void draw_title_screen() {}
