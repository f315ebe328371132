// The debris of bombed buildings: thrown up from the building's foot while it sinks.
#include "city/building_debris.h"

#include <vexlo/vexlo.h>

#include "city/city_records.h"
#include "world/debris.h"
#include "world/game_math.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {
// Each building's pieces are rolled once, moved to the point of impact, then drawn for at most 30
// passes while the building sinks. step_building_debris relies on the sinking flag, which
// draw_city works out again on every pass, so it belongs after draw_city.
constexpr int32_t BUILDING_DEBRIS_PASSES = 30;
}

void init_building_debris(City& c) {
  static constexpr int32_t DEBRIS_COLOURS[4] = {VEXLO_BLACK, VEXLO_GRAY_20, VEXLO_GRAY_50,
                                                VEXLO_WHITE};
  for (int32_t b = 0; b < c.building_count; ++b) {
    for (BuildingDebrisPiece& p : c.buildings[b].building_debris) {
      p.colour = DEBRIS_COLOURS[game_rand() % 4];
      // The x offsets are drawn before the y offsets.
      p.dx1 = game_rand() % 4 - 2;
      p.dx2 = game_rand() % 4 - 2;
      p.dx3 = game_rand() % 4 - 2;
      p.dy1 = game_rand() % 4 - 2;
      p.dy2 = game_rand() % 4 - 2;
      p.dy3 = game_rand() % 4 - 2;
      p.vx = game_rand() % 8 - 4;
      p.vy = game_rand() % 12;
    }
  }
}

void place_building_debris(City& c, int32_t building, int32_t x) {
  for (BuildingDebrisPiece& p : c.buildings[building].building_debris) {
    p.x = x;
    p.y = GROUND_Y;
  }
}

void step_building_debris(City& c, int32_t building) {
  Building& b = c.buildings[building];
  if (b.sinking != 1 || b.debris_age >= BUILDING_DEBRIS_PASSES) return;
  // The age is scaled by a sixth and squared, so the value passed on grows faster with each pass:
  // age 12 gives t = 2 and passes 4.
  const double t = b.debris_age * 0.16666666666666666;
  draw_and_move_debris(b.building_debris, BUILDING_DEBRIS_PIECES, round_int(t * t));
  b.debris_age += 1;
}
