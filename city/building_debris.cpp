// Building debris stub.
#include "city/building_debris.h"
#include "game/game.h"

void init_building_debris(Game&) {}
void place_building_debris(Game&, int32_t, int32_t) {}
void step_building_debris(Game&, int32_t) {}
