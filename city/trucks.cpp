// Trucks stub.
#include "city/trucks.h"

void place_truck(Truck&, int32_t) {}
void aim_gun(Truck&, int32_t, int32_t) {}
void slew_gun(Truck&) {}
GunPoints gun_points(const Truck&) { return {}; }
void draw_trucks(const Game&) {}
