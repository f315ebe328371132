// Hits stub.
#include "aircraft/hits.h"
#include "game/game.h"

void init_aircraft_debris(Game&) {}
void update_debris_set(Game&, int32_t) {}
void hit_test_burst(Game&, int32_t) {}
void mark_aircraft_hit(Game&, int32_t&, int32_t) {}
