// Bombs stub.
#include "aircraft/bombs.h"
#include "game/game.h"

void bomb_steps(Game&, int32_t) {}
void draw_impact(Game&, int32_t) {}
