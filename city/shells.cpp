// Shells stub.
#include "city/shells.h"
#include "game/game.h"

void fire_truck(Truck&, int32_t, int32_t) {}
void latch_launch(Truck&) {}
void move_shell(Truck&) {}
void step_shell(Truck&) {}
void step_burst(Game&, int32_t) {}
