// The four anti-aircraft trucks: placement, aim, gun slew and drawing.
#pragma once

#include <cstdint>

#include "world/point.h"

struct City;
struct Truck;

// The gun's points for the truck's current gun_angle: G1..G6 (index 0..5), then Q and R.
struct GunPoints {
  Point g[6];
  Point q;
  Point r;
};

// Places truck t (0..3) at its fixed position with its facing and pivot.
void place_truck(Truck& truck, int32_t t);
// Records the aim point and computes aim_angle from the pivot.
void aim_gun(Truck& truck, int32_t x, int32_t y);
// One tick of the gun's slew toward aim_angle.
void slew_gun(Truck& truck);
GunPoints gun_points(const Truck& truck);
// Draws trucks 0 to 3, each gun first and the body over it.
void draw_trucks(const City& c);
