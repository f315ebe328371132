// The city: buildings, sky, plain, stars, mountains, lit windows and the elevated road.
#pragma once

#include <cstdint>

struct City;

// Fills the first building_count building records.
void generate_city(City& c);
// Sky, plain, stars, mountains, buildings and windows; first in a pass.
// Not only draws: each destroyed building sinks one step and jiggles sideways.
void draw_city(City& c);
// The elevated road.
void draw_road();
// Marks a building destroyed; nothing else.
void destroy_building(City& c, int32_t building);
