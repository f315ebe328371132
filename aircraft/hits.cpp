// Bursts against aircraft: the hit windows, points and kills, and the falling aircraft debris.
#include "aircraft/hits.h"

#include <algorithm>

#include "game/debris.h"
#include "game/game.h"
#include "game/game_math.h"
#include "game/game_random.h"
#include "kit/vexlo.h"

namespace {

constexpr int32_t DEBRIS_PASSES = 25;
constexpr int32_t DEBRIS_PARKED = 500;

// Random velocity -5 .. 5; the halves round away from zero.
int32_t debris_velocity() {
  return round_int((game_rand() % 20 - 10) * 0.5);
}

}  // namespace

void init_aircraft_debris(Game& g) {
  for (AircraftDebrisSet& set : g.aircraft_debris) {
    for (AircraftDebrisPiece& p : set.pieces) {
      p.colour = game_rand() % 4 == 0 ? VEXLO_BLACK : g.enemy_colour;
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

void update_debris_set(Game& g, int32_t j) {
  AircraftDebrisSet& set = g.aircraft_debris[j];
  if (set.active == 1 && set.age < DEBRIS_PASSES) {
    const double fall = set.age * 0.125;
    draw_and_move_debris(set.pieces, AIRCRAFT_DEBRIS_PIECES, round_int(fall * fall));
    set.age += 1;
  } else {
    set.active = 0;
    set.age = 0;
    for (AircraftDebrisPiece& p : set.pieces) {
      p.x = DEBRIS_PARKED;
      p.y = DEBRIS_PARKED;
    }
  }
}

void hit_test_burst(Game& g, int32_t j) {
  const Truck& t = g.trucks[j];
  if (t.lethal != 1 || t.ready != 1) return;
  const int32_t ax = t.aim_x;
  const int32_t ay = t.aim_y;

  // Every aircraft in the window falls, so one burst may score several times.
  const int32_t helicopters = std::min(g.helicopter_count, static_cast<int32_t>(HELICOPTER_SLOTS));
  for (int32_t i = 0; i < helicopters; ++i) {
    Helicopter& h = g.helicopters[i];
    if (ax - 30 < h.x && h.x < ax + 30 && ay - 15 < h.y && h.y < ay + 1) {
      mark_aircraft_hit(g, h.x, j);
      g.score += 75;
      g.kills += 1;
    }
  }
  const int32_t bombers = std::min(g.bomber_count, static_cast<int32_t>(BOMBER_SLOTS));
  for (int32_t i = 0; i < bombers; ++i) {
    Bomber& b = g.bombers[i];
    if (ax - 40 < b.x && b.x < ax + 40 && ay - 20 < b.y && b.y < ay + 1) {
      mark_aircraft_hit(g, b.x, j);
      g.score += 150;
      g.kills += 1;
    }
  }
}

void mark_aircraft_hit(Game& g, int32_t& aircraft_x, int32_t j) {
  const Truck& t = g.trucks[j];
  AircraftDebrisSet& set = g.aircraft_debris[j];
  for (AircraftDebrisPiece& p : set.pieces) {
    p.x = t.aim_x;
    p.y = t.aim_y;
  }
  aircraft_x = 350;
  set.active = 1;
}
