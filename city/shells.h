// Shells and bursts of the trucks.
#pragma once

#include <cstdint>

struct Truck;

// The firing click for a truck: aims and marks the shot pending when the truck may fire.
void fire_truck(Truck& truck, int32_t x, int32_t y);
// Launch test on a periodic tick.
void latch_launch(Truck& truck);
// Shell move on a periodic tick (the speed step is the caller's).
void move_shell(Truck& truck);
// Flight drawing and arrival, once per pass.
void step_shell(Truck& truck);
// Spark rings and streaks, once per pass; the pass on which the streaks have run their length
// ends the burst, and returns true (the game charges for it then).
bool step_burst(Truck& truck);
