// The intro explosion and flashes, the title letters, the two title aircraft and the title
// screen; one step per periodic tick of the title phase.
#include "game/title.h"

#include <vexlo/vexlo.h>

#include <cmath>
#include <cstdint>

#include "game/buttons.h"
#include "game/game.h"
#include "world/game_math.h"
#include "world/game_random.h"
#include "world/point.h"
#include "world/shape.h"
#include "world/world_constants.h"

namespace {

constexpr int32_t INTRO_GROWTH_STEPS = 20;
constexpr int32_t INTRO_FLASHES = 20;
constexpr int32_t PLANES_FROM_TICK = 42;
constexpr int32_t PLANE_STEP = 40;

constexpr int32_t FLASH_COLOURS[4] = {VEXLO_RED, VEXLO_YELLOW, VEXLO_WHITE, VEXLO_ORANGE};
// Under reduced flashing: each flash colour's darker, less saturated neighbour in the palette,
// held for a number of flashes that keeps the picture to at most 3 changes a second even at one
// periodic event per 50 ms tick (the fastest the kit delivers them).
constexpr int32_t DIM_FLASH_COLOURS[4] = {VEXLO_BROWN, VEXLO_OLIVE, VEXLO_GRAY_50, VEXLO_BROWN};
constexpr int32_t DIM_FLASH_HOLD = 10;
// The title as it stands once the planes have met: the tick after the one that brought them in.
constexpr int32_t TITLE_TICKS_WHEN_READY = 56;

struct TitleLetter {
  const char* text;
  int32_t x;
  int32_t after_ticks;  // shown once title_ticks exceeds this
};

constexpr TitleLetter TITLE_LETTERS[] = {
    {"Z", -140, 3}, {"A", -120, 6}, {"N", -100, 9}, {"T", -80, 12}, {"O", -60, 15},
    {"K", -20, 18}, {"O", 0, 21},   {"R", 20, 24},  {"V", 40, 27},  {"E", 60, 30},
    {"L", 80, 33},  {"I", 100, 36}, {"M", 120, 39},
};

constexpr ShapeItem TITLE_PLANE_SHAPE[] = {
    shape_rectangle(VEXLO_WHITE, {100, 10}, {-140, -10}),
    shape_rectangle(VEXLO_WHITE, {125, 5}, {100, -5}),
    shape_triangle(VEXLO_WHITE, {125, 5}, {100, 10}, {100, 5}),
    shape_triangle(VEXLO_WHITE, {125, -5}, {100, -10}, {100, -5}),
    shape_triangle(VEXLO_GRAY_20, {140, 0}, {125, 5}, {125, -5}),
    shape_triangle(VEXLO_GRAY_50, {60, 10}, {50, 30}, {50, 10}),
    shape_triangle(VEXLO_GRAY_50, {60, -10}, {50, -30}, {50, -10}),
    shape_rectangle(VEXLO_GRAY_50, {60, 1}, {40, -1}),
    shape_rectangle(VEXLO_GRAY_50, {-80, 2}, {-140, -2}),
    shape_rectangle(VEXLO_GRAY_50, {-120, 30}, {-140, 10}),
    shape_rectangle(VEXLO_GRAY_50, {-120, -10}, {-140, -30}),
    shape_triangle(VEXLO_GRAY_50, {-80, 10}, {-120, 10}, {-120, 30}),
    shape_triangle(VEXLO_GRAY_50, {-80, -10}, {-120, -10}, {-120, -30}),
    shape_rectangle(VEXLO_GRAY_50, {50, 30}, {40, 10}),
    shape_rectangle(VEXLO_GRAY_50, {50, -30}, {40, -10}),
};

void explosion_step(int32_t a) {
  const int32_t b = round_int(std::pow(static_cast<double>(a), 2.0));
  const int32_t w = round_int(b * 0.05);
  vexlo_draw_rectangle(VEXLO_GRAY_50, -w, 3 * b, w, 0, 0);
  vexlo_draw_rectangle(VEXLO_GRAY_50, -w, 0, w, -3 * b, 0);
  vexlo_draw_rectangle(VEXLO_GRAY_50, -3 * b, w, 0, -w, 0);
  vexlo_draw_rectangle(VEXLO_GRAY_50, 0, w, 3 * b, -w, 0);
  vexlo_draw_circle(VEXLO_WHITE, 0, 0, b);
  vexlo_draw_circle(VEXLO_GRAY_20, 0, 0, round_int(b * 0.5));
}

// Two grey outlines, 100 x 20 and 96 x 16, and the label in green.
void draw_title_button(const Button& button) {
  const Point c = button.centre;
  vexlo_draw_rectangle(VEXLO_GRAY_50, c.x - 50, c.y + 10, c.x + 50, c.y - 10, 1);
  vexlo_draw_rectangle(VEXLO_GRAY_50, c.x - 48, c.y + 8, c.x + 48, c.y - 8, 1);
  vexlo_draw_text(VEXLO_GREEN, button.label_at.x, button.label_at.y, 15, button.label);
}

}  // namespace

void intro_step(Game& g) {
  if (g.intro_ticks < INTRO_GROWTH_STEPS) {
    explosion_step(g.intro_ticks);
    g.intro_ticks += 1;
  } else if (g.intro_flash_ticks < INTRO_FLASHES) {
    // Drawn on every flash, shown or not: the random sequence after the intro stays the same.
    const int32_t r = game_rand() % 4;
    int32_t colour = FLASH_COLOURS[r];
    if (g.reduce_flashing == 1) {
      if (g.intro_flash_ticks % DIM_FLASH_HOLD == 0) g.flash_colour = DIM_FLASH_COLOURS[r];
      colour = g.flash_colour;
    }
    vexlo_draw_rectangle(colour, WORLD_RIGHT, WORLD_TOP, WORLD_LEFT, WORLD_BOTTOM, 0);
    g.intro_flash_ticks += 1;
  } else {
    g.intro_running = 0;
  }
}

void skip_to_title(Game& g) {
  for (; g.intro_flash_ticks < INTRO_FLASHES; ++g.intro_flash_ticks) game_rand();
  g.intro_ticks = INTRO_GROWTH_STEPS;
  g.intro_running = 0;
  g.title_ticks = TITLE_TICKS_WHEN_READY;
  for (TitlePlane& plane : g.title_planes) plane.x = 0;
  g.title_ready = 1;
}

void title_step(Game& g) {
  for (const TitleLetter& letter : TITLE_LETTERS) {
    if (g.title_ticks > letter.after_ticks) {
      vexlo_draw_text(VEXLO_GREEN, letter.x, 0, 20, letter.text);
    }
  }
  if (g.title_ticks > PLANES_FROM_TICK) draw_title_planes(g);
}

void draw_title_planes(Game& g) {
  for (TitlePlane& plane : g.title_planes) {
    // Every colour of the planes is fixed: there is no own colour to give.
    draw_shape(TITLE_PLANE_SHAPE, {plane.x, plane.y}, plane.direction, VEXLO_BLACK);
    if (plane.direction == -1 && plane.x > 0) {
      plane.x -= PLANE_STEP;
    } else if (plane.direction == 1 && plane.x < 0) {
      plane.x += PLANE_STEP;
    } else {
      g.title_ready = 1;
    }
  }
}

void draw_title_screen() {
  for (int32_t r = 20; r <= 80; r += 20) vexlo_draw_oval(VEXLO_RED, r, r, -r, -r, 1);

  constexpr Point SPOKE_ENDS[8] = {{0, 100}, {0, -100}, {100, 0},  {-100, 0},
                                   {40, 40}, {40, -40}, {-40, 40}, {-40, -40}};
  for (const Point& end : SPOKE_ENDS) vexlo_draw_line(VEXLO_RED, 0, 0, end.x, end.y, 1);

  vexlo_draw_text(VEXLO_GREEN, -30, -20, 12, "v1.1");

  draw_title_button(TITLE_PLAY_GAME);
  draw_title_button(TITLE_QUIT);
}
