// The city: building generation, the background with its sinking buildings, and the road.
#include "city/city.h"

#include <vexlo/vexlo.h>

#include "city/city_records.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {

void draw_stars(const City& c) {
  // A roll of 1 repeats the previous star's colour; the first star of a pass has none, so it
  // starts from yellow.
  int32_t colour = VEXLO_YELLOW;
  for (const Star& s : c.stars) {
    // Rolled for every star, hidden or not, so the generator advances 200 draws per night pass.
    const int32_t roll = game_rand() % 3;
    if (roll == 0) colour = VEXLO_YELLOW;
    if (roll == 2) colour = VEXLO_ORANGE;
    if (s.y > HORIZON_Y) vexlo_draw_pixel(colour, s.x, s.y);
  }
}

void draw_windows(const Building& b, int32_t colour) {
  const int32_t half = b.width / 2;
  for (int32_t top = b.base_y + b.height - 4; top > b.base_y + 4; top -= 8) {
    for (int32_t left = b.x - half + 4; left < b.x + half - 4; left += 8) {
      vexlo_draw_rectangle(colour, left, top, left + 2, top - 4, 0);
    }
  }
}

void draw_dashes(int32_t y) {
  for (int32_t x = WORLD_LEFT; x <= WORLD_RIGHT - 10; x += 15)
    vexlo_draw_line(VEXLO_WHITE, x, y, x + 10, y, 1);
}

void draw_kerb_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  vexlo_draw_rectangle(VEXLO_GRAY_20, x1, y1, x2, y2, 0);
  vexlo_draw_rectangle(VEXLO_BLACK, x1, y1, x2, y2, 1);
}

}  // namespace

void generate_city(City& c) {
  static constexpr int32_t BUILDING_COLOURS[3] = {VEXLO_GRAY_20, VEXLO_GRAY_50, VEXLO_WHITE};
  for (int32_t i = 0; i < c.building_count; ++i) {
    Building& b = c.buildings[i];
    b.colour = BUILDING_COLOURS[game_rand() % 3];
    b.height = game_rand() % 200 + 50;
    b.width = game_rand() % 30 + 35;
    b.x = game_rand() % 600 - 300;
    b.base_y = GROUND_Y;
    b.destroyed = 0;
    b.debris_age = 0;
  }
}

void draw_city(City& c) {
  const int32_t sky = c.night == 1 ? VEXLO_BLACK : VEXLO_BLUE;
  const int32_t window = c.night == 1 ? VEXLO_YELLOW : VEXLO_BLACK;

  vexlo_draw_rectangle(sky, WORLD_RIGHT, WORLD_TOP, WORLD_LEFT, WORLD_BOTTOM, 0);
  vexlo_draw_rectangle(VEXLO_BROWN, WORLD_RIGHT, HORIZON_Y, WORLD_LEFT, GROUND_Y - 3, 0);
  vexlo_draw_rectangle(sky, WORLD_RIGHT, GROUND_Y - 3, WORLD_LEFT, WORLD_BOTTOM, 0);
  if (c.night == 1) draw_stars(c);

  for (const Mountain& m : c.mountains) {
    vexlo_draw_triangle(m.colour, m.corner1.x, m.corner1.y, m.corner2.x, m.corner2.y, m.peak.x,
                        m.peak.y, 0);
  }

  for (int32_t i = 0; i < c.building_count; ++i) {
    Building& b = c.buildings[i];
    const int32_t half = b.width / 2;
    vexlo_draw_rectangle(b.colour, b.x - half, b.base_y + b.height, b.x + half, b.base_y, 0);
    vexlo_draw_rectangle(VEXLO_BLACK, b.x - half, b.base_y + b.height, b.x + half, b.base_y, 1);

    b.sinking = 0;
    if (b.destroyed == 1 && b.height > 20) {
      b.x += game_rand() % 3 - 1;
      b.height -= 4;
      b.sinking = 1;
    }
    // Windows follow the building as it stands after this pass's sinking step.
    if (c.lit_windows == 1) draw_windows(b, window);
  }
}

void draw_road() {
  vexlo_draw_rectangle(VEXLO_GRAY_50, WORLD_RIGHT, -202, WORLD_LEFT, -220, 0);
  draw_dashes(-217);
  draw_dashes(-214);
  vexlo_draw_line(VEXLO_YELLOW, WORLD_LEFT, -211, WORLD_RIGHT, -211, 1);
  draw_dashes(-208);
  draw_dashes(-205);
  vexlo_draw_line(VEXLO_WHITE, WORLD_LEFT, -202, WORLD_RIGHT, -202, 1);
  vexlo_draw_line(VEXLO_WHITE, WORLD_LEFT, -220, WORLD_RIGHT, -220, 1);
  draw_kerb_box(WORLD_LEFT, -221, WORLD_RIGHT, -227);
  for (int32_t x = WORLD_LEFT; x < WORLD_RIGHT; x += 75)
    draw_kerb_box(x, -227, x + 15, WORLD_BOTTOM);
  draw_kerb_box(WORLD_LEFT, -201, WORLD_RIGHT, -196);
  // Drawn last over the lower dashes and edge line, leaving the upper half of the road visible.
  draw_kerb_box(WORLD_LEFT, -221, WORLD_RIGHT, -214);
}

void destroy_building(City& c, int32_t building) {
  c.buildings[building].destroyed = 1;
}
