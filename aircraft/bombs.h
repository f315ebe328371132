// The bombers' bombs: release, fall, landing and impact.
#pragma once

#include <cstdint>

struct Bomber;

// What a bomb did this pass to its bomber's target_building, for the city to answer.
struct BombReport {
  bool landed = false;  // came down at target_x: the building's debris starts there
  bool hit = false;     // its impact burns on the building: the building is destroyed
};

// Release, fall, landing, then impact or bomb drawing, for one bomber.
BombReport bomb_steps(Bomber& b, int32_t enemy_colour);
// The next picture of the bomber's impact. Not only draws: it grows the impact, and after the
// last picture ends it and clears the bomb's landing and fall.
void draw_impact(Bomber& b);
