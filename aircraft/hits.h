// Hits of bursts on aircraft, aircraft debris and scoring.
#pragma once

#include <cstdint>

struct Game;

void init_aircraft_debris(Game& g);
void update_debris_set(Game& g, int32_t j);
void hit_test_burst(Game& g, int32_t j);
// Brings one aircraft down with burst j: seeds debris set j, parks the aircraft (its x).
void mark_aircraft_hit(Game& g, int32_t& aircraft_x, int32_t j);
