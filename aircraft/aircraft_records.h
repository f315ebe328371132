// The records of the enemy's aircraft: helicopters, bombers with their bombs, and the debris of
// aircraft brought down.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>

#include "world/debris.h"

constexpr int32_t HELICOPTER_SLOTS = 40;
constexpr int32_t BOMBER_SLOTS = 40;
constexpr int32_t AIRCRAFT_DEBRIS_SETS = 4;  // one per truck: set j falls from truck j's burst
constexpr int32_t AIRCRAFT_DEBRIS_PIECES = 30;

struct Helicopter {
  int32_t x = 0, y = 0;
  int32_t direction = 0;
  int32_t hover_height = 0;
  int32_t rotor_phase = 0;
};

// A bomber with its bomb.
struct Bomber {
  int32_t x = 0, y = 0;
  int32_t direction = 0;
  int32_t speed = 0;
  int32_t turned = 0;
  int32_t target_building = 0;
  int32_t target_x = 0;
  int32_t bomb_released = 0;
  int32_t bomb_active = 0;
  int32_t bomb_visible = 0;
  int32_t bomb_landed = 0;
  int32_t bomb_x = 0, bomb_y = 0;
  int32_t fall_steps = 0;
  int32_t impact_size = 0;
};

using AircraftDebrisPiece = DebrisPiece;

struct AircraftDebrisSet {
  int32_t active = 0;
  int32_t age = 0;
  AircraftDebrisPiece pieces[AIRCRAFT_DEBRIS_PIECES];
};

// The enemy's part of the game record.
struct Fleet {
  int32_t helicopter_count = 0;
  int32_t bomber_count = 0;
  int32_t enemy_colour = VEXLO_FOREST_GREEN;
  Helicopter helicopters[HELICOPTER_SLOTS];
  Bomber bombers[BOMBER_SLOTS];
  AircraftDebrisSet aircraft_debris[AIRCRAFT_DEBRIS_SETS];
};
