// The bombers' bombs: release with a ballistic lead, fall, landing and the ground impact.
#include "aircraft/bombs.h"

#include <vexlo/vexlo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "aircraft/aircraft_records.h"
#include "world/game_math.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {

// Horizontal distance the bomb covers while falling from the bomber's height to the ground.
int32_t ballistic_lead(const Bomber& b) {
  const int32_t height = b.y - GROUND_Y;
  const double fall = height > 0 ? std::sqrt(static_cast<double>(height)) : 0.0;
  return round_int(fall * b.direction * b.speed);
}

// A landed bomb waits out of sight above the picture.
constexpr int32_t BOMB_PARKED_Y = 500;

bool passed_target(const Bomber& b) {
  return b.direction == -1 ? b.bomb_x < b.target_x : b.bomb_x > b.target_x;
}

}  // namespace

BombReport bomb_steps(Bomber& b, int32_t enemy_colour) {
  BombReport report;

  // Every pass in the window restarts the bomb, so it leaves from the last position inside it.
  if (b.turned == 1) {
    const int32_t lead = ballistic_lead(b);
    if (b.target_x < b.x + lead + 10 && b.target_x > b.x + lead - 10) {
      b.bomb_x = b.x;
      b.bomb_y = b.y;
      b.bomb_active = 1;
      b.bomb_released = 1;
      b.bomb_landed = 0;
      b.bomb_visible = 1;
      b.fall_steps = 0;
      b.impact_size = 0;
    }
  }

  if (b.bomb_landed == 0 && b.bomb_active == 1) {
    b.bomb_x += b.speed * b.direction;
    // A spent bomb keeps its fall_steps across its bomber's entries, so after a very long game
    // the drop would overflow 32 bits: computed wide, the height stops at the lowest value.
    const int64_t half = b.fall_steps / 2;
    const int64_t y = static_cast<int64_t>(b.bomb_y) - half * half;
    b.bomb_y = static_cast<int32_t>(std::max<int64_t>(y, std::numeric_limits<int32_t>::min()));
    if (b.fall_steps < std::numeric_limits<int32_t>::max()) b.fall_steps += 1;
  }

  if (b.bomb_y < -130 && passed_target(b)) {
    b.bomb_landed = 1;
    b.bomb_visible = 0;
    b.bomb_y = BOMB_PARKED_Y;
    report.landed = true;
  }

  // A bomb whose bomber re-entered (left or was shot down) is no longer released: it harms nothing.
  if (b.bomb_landed == 1 && b.bomb_released == 1) {
    draw_impact(b);
    report.hit = true;
  } else if (b.bomb_visible == 1) {
    vexlo_draw_line(enemy_colour, b.bomb_x - 3, b.bomb_y, b.bomb_x + 3, b.bomb_y, 3);
  }
  return report;
}

void draw_impact(Bomber& b) {
  static constexpr int32_t FIRE_COLOURS[3] = {VEXLO_RED, VEXLO_YELLOW, VEXLO_ORANGE};
  // The colour is drawn for the closing call too, so the generator advances once per pass.
  const int32_t colour = FIRE_COLOURS[game_rand() % 3];
  const int32_t c = b.impact_size;
  if (c >= 60) {
    b.impact_size = 0;
    b.bomb_landed = 0;
    b.fall_steps = 0;
    return;
  }
  const int32_t tx = b.target_x;
  vexlo_draw_oval(colour, tx - c, c / 7 + GROUND_Y, tx + c, GROUND_Y - c / 7, 0);
  vexlo_draw_oval(colour, tx - c / 2, c + GROUND_Y, tx + c / 2, GROUND_Y - c, 0);
  b.impact_size += 6;
}
