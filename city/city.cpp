// The city: building generation, the background with its sinking buildings, and the road.
#include "city/city.h"

#include "game/game.h"
#include "game/game_random.h"
#include "kit/vexlo.h"

namespace {

constexpr int32_t BASE_Y = -230;

void draw_stars(const Game& g) {
  // A roll of 1 repeats the previous star's colour; the first star of a pass has none, so it
  // starts from yellow.
  int32_t colour = VEXLO_YELLOW;
  for (const Star& s : g.stars) {
    // Rolled for every star, hidden or not, so the generator advances 200 draws per night pass.
    const int32_t roll = game_rand() % 3;
    if (roll == 0) colour = VEXLO_YELLOW;
    if (roll == 2) colour = VEXLO_ORANGE;
    if (s.y > -100) vexlo_draw_pixel(colour, s.x, s.y);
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
  for (int32_t x = -300; x <= 290; x += 15) vexlo_draw_line(VEXLO_WHITE, x, y, x + 10, y, 1);
}

void draw_kerb_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  vexlo_draw_rectangle(VEXLO_GRAY_20, x1, y1, x2, y2, 0);
  vexlo_draw_rectangle(VEXLO_BLACK, x1, y1, x2, y2, 1);
}

}  // namespace

void generate_city(Game& g) {
  static const int32_t colours[3] = {VEXLO_GRAY_20, VEXLO_GRAY_50, VEXLO_WHITE};
  for (int32_t i = 0; i < g.building_count; ++i) {
    Building& b = g.buildings[i];
    b.colour = colours[game_rand() % 3];
    b.height = game_rand() % 200 + 50;
    b.width = game_rand() % 30 + 35;
    b.x = game_rand() % 600 - 300;
    b.base_y = BASE_Y;
    b.destroyed = 0;
    b.debris_age = 0;
  }
}

void draw_city(Game& g) {
  const int32_t sky = g.night == 1 ? VEXLO_BLACK : VEXLO_BLUE;
  const int32_t window = g.night == 1 ? VEXLO_YELLOW : VEXLO_BLACK;

  vexlo_draw_rectangle(sky, 300, 250, -300, -250, 0);
  vexlo_draw_rectangle(VEXLO_BROWN, 300, -100, -300, -233, 0);
  vexlo_draw_rectangle(sky, 300, -233, -300, -250, 0);
  if (g.night == 1) draw_stars(g);

  for (const Mountain& m : g.mountains) {
    vexlo_draw_triangle(m.colour, m.corner1.x, m.corner1.y, m.corner2.x, m.corner2.y, m.peak.x,
                        m.peak.y, 0);
  }

  for (int32_t i = 0; i < g.building_count; ++i) {
    Building& b = g.buildings[i];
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
    if (g.lit_windows == 1) draw_windows(b, window);
  }
}

void draw_road() {
  vexlo_draw_rectangle(VEXLO_GRAY_50, 300, -202, -300, -220, 0);
  draw_dashes(-217);
  draw_dashes(-214);
  vexlo_draw_line(VEXLO_YELLOW, -300, -211, 300, -211, 1);
  draw_dashes(-208);
  draw_dashes(-205);
  vexlo_draw_line(VEXLO_WHITE, -300, -202, 300, -202, 1);
  vexlo_draw_line(VEXLO_WHITE, -300, -220, 300, -220, 1);
  draw_kerb_box(-300, -221, 300, -227);
  for (int32_t x = -300; x < 300; x += 75) draw_kerb_box(x, -227, x + 15, -250);
  draw_kerb_box(-300, -201, 300, -196);
  // Drawn last over the lower dashes and edge line, leaving the upper half of the road visible.
  draw_kerb_box(-300, -221, 300, -214);
}

void destroy_building(Game& g, int32_t building) {
  g.buildings[building].destroyed = 1;
}
