// City stub: filled in by the city work.
#include "city/city.h"
#include "game/game.h"

void generate_city(Game&) {}
void draw_city(Game&) {}
void draw_road() {}
void destroy_building(Game& g, int32_t building) { g.buildings[building].destroyed = 1; }
