// Bursts against aircraft: the hit windows, points and kills, and the falling aircraft debris.
#include "aircraft/hits.h"

#include <vexlo/vexlo.h>

#include <algorithm>

#include "aircraft/aircraft_records.h"
#include "world/debris.h"
#include "world/game_math.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {

constexpr int32_t AIRCRAFT_DEBRIS_PASSES = 25;
// A spent set waits out of sight, above and right of the picture.
constexpr int32_t AIRCRAFT_DEBRIS_PARKED = 500;

// Random velocity -5 .. 5; the halves round away from zero.
int32_t debris_velocity() {
  return round_int((game_rand() % 20 - 10) * 0.5);
}

}  // namespace

void init_aircraft_debris(Fleet& f) {
  for (AircraftDebrisSet& set : f.aircraft_debris) {
    for (AircraftDebrisPiece& p : set.pieces) {
      p.colour = game_rand() % 4 == 0 ? VEXLO_BLACK : f.enemy_colour;
      p.dx1 = game_rand() % 4 - 2;
      p.dy1 = game_rand() % 4 - 2;
      p.dx2 = game_rand() % 4 - 2;
      p.dy2 = game_rand() % 4 - 2;
      p.dx3 = game_rand() % 4 - 2;
      p.dy3 = game_rand() % 4 - 2;
      p.vx = debris_velocity();
      p.vy = debris_velocity();
    }
  }
}

void update_debris_set(Fleet& f, int32_t j) {
  AircraftDebrisSet& set = f.aircraft_debris[j];
  if (set.active == 1 && set.age < AIRCRAFT_DEBRIS_PASSES) {
    const double fall = set.age * 0.125;
    draw_and_move_debris(set.pieces, AIRCRAFT_DEBRIS_PIECES, round_int(fall * fall));
    set.age += 1;
  } else {
    set.active = 0;
    set.age = 0;
    for (AircraftDebrisPiece& p : set.pieces) {
      p.x = AIRCRAFT_DEBRIS_PARKED;
      p.y = AIRCRAFT_DEBRIS_PARKED;
    }
  }
}

BurstScore hit_aircraft_in_burst(Fleet& f, int32_t j, Point burst) {
  BurstScore score;
  const int32_t ax = burst.x;
  const int32_t ay = burst.y;

  // Every aircraft in the window falls, so one burst may score several times.
  const int32_t helicopters = std::min(f.helicopter_count, HELICOPTER_SLOTS);
  for (int32_t i = 0; i < helicopters; ++i) {
    Helicopter& h = f.helicopters[i];
    if (ax - 30 < h.x && h.x < ax + 30 && ay - 15 < h.y && h.y < ay + 1) {
      mark_aircraft_hit(f, h.x, j, burst);
      score.points += 75;
      score.kills += 1;
    }
  }
  const int32_t bombers = std::min(f.bomber_count, BOMBER_SLOTS);
  for (int32_t i = 0; i < bombers; ++i) {
    Bomber& b = f.bombers[i];
    if (ax - 40 < b.x && b.x < ax + 40 && ay - 20 < b.y && b.y < ay + 1) {
      mark_aircraft_hit(f, b.x, j, burst);
      score.points += 150;
      score.kills += 1;
    }
  }
  return score;
}

void mark_aircraft_hit(Fleet& f, int32_t& aircraft_x, int32_t j, Point burst) {
  AircraftDebrisSet& set = f.aircraft_debris[j];
  for (AircraftDebrisPiece& p : set.pieces) {
    p.x = burst.x;
    p.y = burst.y;
  }
  aircraft_x = AIRCRAFT_PARKED_X;
  set.active = 1;
}
