// The bombers' bombs: release, fall, landing and impact.
#pragma once

#include <cstdint>

struct Game;

// Release, fall, landing, then impact or bomb drawing, for bomber i.
void bomb_steps(Game& g, int32_t i);
// The next picture of bomber i's impact; ends the impact after the last.
void draw_impact(Game& g, int32_t i);
