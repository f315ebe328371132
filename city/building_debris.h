// The debris of bombed buildings.
#pragma once

#include <cstdint>

struct Game;

// Colours, shapes and velocities of the pieces of the first building_count buildings.
void init_building_debris(Game& g);
// Puts the building's 40 pieces at (x, -230).
void place_building_debris(Game& g, int32_t building, int32_t x);
// Draws and moves a sinking building's debris for one pass.
void step_building_debris(Game& g, int32_t building);
