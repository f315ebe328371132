// Bursts against aircraft: the hit windows, and the falling aircraft debris.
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

// Where a burst hits an aircraft: its reference point strictly less than half_width to either
// side of the burst, and from depth below the burst up to the burst's own height.
struct HitWindow {
  int32_t half_width;
  int32_t depth;
};

constexpr HitWindow HELICOPTER_WINDOW = {30, 15};
constexpr HitWindow BOMBER_WINDOW = {40, 20};

// Brings down, in slot order, every aircraft of the first count slots inside the window of
// burst j at burst; returns how many fell.
template <typename Aircraft>
int32_t bring_down(Fleet& f, Aircraft* slots, int32_t count, HitWindow window, int32_t j,
                   Point burst) {
  int32_t fallen = 0;
  for (int32_t i = 0; i < count; ++i) {
    Aircraft& a = slots[i];
    if (burst.x - window.half_width < a.x && a.x < burst.x + window.half_width &&
        burst.y - window.depth < a.y && a.y < burst.y + 1) {
      mark_aircraft_hit(f, a.x, j, burst);
      fallen += 1;
    }
  }
  return fallen;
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

BurstHits hit_aircraft_in_burst(Fleet& f, int32_t j, Point burst) {
  // Every aircraft in the window falls, so one burst may bring down several.
  return {
      bring_down(f, f.helicopters, std::min(f.helicopter_count, HELICOPTER_SLOTS),
                 HELICOPTER_WINDOW, j, burst),
      bring_down(f, f.bombers, std::min(f.bomber_count, BOMBER_SLOTS), BOMBER_WINDOW, j, burst)};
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
