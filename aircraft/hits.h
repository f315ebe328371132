// Bursts against aircraft and the debris of aircraft brought down.
// The pass calls update_debris_set and (through hit_test_burst) hit_aircraft_in_burst once per
// truck j, around truck j's burst; a new game and a new enemy colour call init_aircraft_debris.
#pragma once

#include <cstdint>

#include "world/point.h"

struct Fleet;

// What one burst brought down.
struct BurstHits {
  int32_t helicopters = 0;
  int32_t bombers = 0;
};

// Colours, shapes and velocities of every set's pieces; on a new game and a new enemy colour.
void init_aircraft_debris(Fleet& f);
// Draws and moves debris set j for one pass, or parks it when it is spent.
void update_debris_set(Fleet& f, int32_t j);
// Brings down every aircraft in the window of a lethal burst of truck j at burst.
BurstHits hit_aircraft_in_burst(Fleet& f, int32_t j, Point burst);
// Brings one aircraft down with burst j: seeds debris set j at burst, parks the aircraft (its x).
void mark_aircraft_hit(Fleet& f, int32_t& aircraft_x, int32_t j, Point burst);
