// Helicopters and bombers: entry, flight and drawing.
#pragma once

#include <cstdint>

#include "aircraft/bombs.h"

struct Fleet;
struct Helicopter;
struct Bomber;

void draw_helicopter(const Helicopter& h, int32_t colour);
void draw_bomber(const Bomber& b, int32_t colour);
// Advances and draws helicopter slots 0 .. helicopter_count - 1.
void update_helicopters(Fleet& f);

// A bomber's pass comes in two halves, drawn first: enter_bomber, then (when it enters) the
// caller picks its target building and sets target_x, then fly_bomber.
//
// A parked or departed bomber re-enters at a random edge; true when it does.
bool enter_bomber(Bomber& b);
// The rest of the pass: the entry's height and speed, the turn at the far edge, the bomb's steps
// and the move; reports what the bomb did to the target.
BombReport fly_bomber(Bomber& b, bool entering, int32_t enemy_colour);
