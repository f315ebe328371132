// The debris of bombed buildings.
#pragma once

#include <cstdint>

struct City;

// Colours, shapes and velocities of the pieces of the first building_count buildings.
void init_building_debris(City& c);
// Puts the building's pieces at (x, GROUND_Y): where its bomb came down.
void place_building_debris(City& c, int32_t building, int32_t x);
// Draws and moves a sinking building's debris for one pass.
void step_building_debris(City& c, int32_t building);
