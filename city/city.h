// The city: buildings, sky, plain, stars, mountains, lit windows and the elevated road.
#pragma once

#include <cstdint>

struct Game;

// Fills the first building_count building records.
void generate_city(Game& g);
// Sky, plain, stars, mountains, buildings with their sinking step and windows; first in a pass.
void draw_city(Game& g);
// The elevated road.
void draw_road();
// Marks a building destroyed; nothing else.
void destroy_building(Game& g, int32_t building);
