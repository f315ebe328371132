// The records of the city and its defences: buildings, stars, mountains and the trucks.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>

#include "world/debris.h"
#include "world/point.h"

constexpr int32_t TRUCK_COUNT = 4;
constexpr int32_t BUILDING_SLOTS = 300;
constexpr int32_t BUILDING_DEBRIS_PIECES = 40;
constexpr int32_t STAR_COUNT = 200;
constexpr int32_t MOUNTAIN_COUNT = 20;

using BuildingDebrisPiece = DebrisPiece;

struct Building {
  int32_t x = 0;  // centre
  int32_t width = 0;
  int32_t height = 0;
  int32_t base_y = 0;  // always GROUND_Y
  int32_t colour = 0;
  int32_t destroyed = 0;
  int32_t sinking = 0;
  int32_t debris_age = 0;
  BuildingDebrisPiece building_debris[BUILDING_DEBRIS_PIECES];
};

struct Star {
  int32_t x = 0, y = 0;
};

struct Mountain {
  int32_t colour = 0;
  Point corner1, corner2, peak;
};

// A truck with its gun, its shell and its burst.
struct Truck {
  int32_t x = 0, y = 0;
  int32_t facing = 0;
  int32_t pivot_x = 0, pivot_y = 0;
  int32_t gun_angle = 0;
  int32_t aim_angle = 0;
  int32_t aim_x = 0, aim_y = 0;
  int32_t armed = 0;
  // Shell.
  int32_t shot_pending = 0;
  int32_t launch_angle = 0;
  int32_t ready = 0;
  int32_t travelled = 0;
  double speed = 0.0;
  int32_t head_x = 0, head_y = 0;
  Point nose, tail20, tail10, tail3;
  // Burst.
  int32_t rings_active = 0;
  int32_t radius = 0;
  int32_t streaks_active = 0;
  int32_t streak_length = 0;
  int32_t lethal = 0;
};

// The city's part of the game record.
struct City {
  int32_t building_count = 100;
  int32_t truck_colour = VEXLO_FOREST_GREEN;
  int32_t night = 0;
  int32_t lit_windows = 0;
  Truck trucks[TRUCK_COUNT];
  Building buildings[BUILDING_SLOTS];
  Star stars[STAR_COUNT];
  Mountain mountains[MOUNTAIN_COUNT];
};
