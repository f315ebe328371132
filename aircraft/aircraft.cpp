// Aircraft stub.
#include "aircraft/aircraft.h"
#include "game/game.h"

void draw_helicopter(const Helicopter&, int32_t) {}
void draw_bomber(const Bomber&, int32_t) {}
void update_helicopters(Game&) {}
void update_bombers(Game&) {}
