// The intro explosion and flashes, the title letters, the two title aircraft and the title
// screen; one step per periodic tick of the title phase.
#include "game/title.h"

#include <cmath>
#include <cstdint>

#include "game/game.h"
#include "kit/vexlo.h"
#include "world/game_math.h"
#include "world/game_random.h"
#include "world/point.h"
#include "world/world_constants.h"

namespace {

constexpr int32_t kIntroGrowthSteps = 20;
constexpr int32_t kIntroFlashes = 20;
constexpr int32_t kPlanesFromTick = 42;
constexpr int32_t kPlaneStep = 40;

constexpr int32_t kFlashColours[4] = {VEXLO_RED, VEXLO_YELLOW, VEXLO_WHITE, VEXLO_ORANGE};

struct TitleLetter {
  const char* text;
  int32_t x;
  int32_t after_ticks;  // shown once title_ticks exceeds this
};

constexpr TitleLetter kTitleLetters[] = {
    {"Z", -140, 3}, {"A", -120, 6}, {"N", -100, 9}, {"T", -80, 12}, {"O", -60, 15},
    {"K", -20, 18}, {"O", 0, 21},   {"R", 20, 24},  {"V", 40, 27},  {"E", 60, 30},
    {"L", 80, 33},  {"I", 100, 36}, {"M", 120, 39},
};

enum PlanePrimitiveKind { PLANE_RECTANGLE, PLANE_TRIANGLE };

// Offsets from the aircraft's reference point; dx is multiplied by the direction. A rectangle
// uses its first two points.
struct PlanePrimitive {
  PlanePrimitiveKind kind;
  int32_t colour;
  int32_t dx1, dy1, dx2, dy2, dx3, dy3;
};

constexpr PlanePrimitive kTitlePlane[] = {
    {PLANE_RECTANGLE, VEXLO_WHITE, 100, 10, -140, -10, 0, 0},
    {PLANE_RECTANGLE, VEXLO_WHITE, 125, 5, 100, -5, 0, 0},
    {PLANE_TRIANGLE, VEXLO_WHITE, 125, 5, 100, 10, 100, 5},
    {PLANE_TRIANGLE, VEXLO_WHITE, 125, -5, 100, -10, 100, -5},
    {PLANE_TRIANGLE, VEXLO_GRAY_20, 140, 0, 125, 5, 125, -5},
    {PLANE_TRIANGLE, VEXLO_GRAY_50, 60, 10, 50, 30, 50, 10},
    {PLANE_TRIANGLE, VEXLO_GRAY_50, 60, -10, 50, -30, 50, -10},
    {PLANE_RECTANGLE, VEXLO_GRAY_50, 60, 1, 40, -1, 0, 0},
    {PLANE_RECTANGLE, VEXLO_GRAY_50, -80, 2, -140, -2, 0, 0},
    {PLANE_RECTANGLE, VEXLO_GRAY_50, -120, 30, -140, 10, 0, 0},
    {PLANE_RECTANGLE, VEXLO_GRAY_50, -120, -10, -140, -30, 0, 0},
    {PLANE_TRIANGLE, VEXLO_GRAY_50, -80, 10, -120, 10, -120, 30},
    {PLANE_TRIANGLE, VEXLO_GRAY_50, -80, -10, -120, -10, -120, -30},
    {PLANE_RECTANGLE, VEXLO_GRAY_50, 50, 30, 40, 10, 0, 0},
    {PLANE_RECTANGLE, VEXLO_GRAY_50, 50, -30, 40, -10, 0, 0},
};

void draw_title_plane(const TitlePlane& plane) {
  const int32_t X = plane.x;
  const int32_t Y = plane.y;
  const int32_t D = plane.direction;
  for (const PlanePrimitive& p : kTitlePlane) {
    if (p.kind == PLANE_RECTANGLE) {
      vexlo_draw_rectangle(p.colour, X + p.dx1 * D, Y + p.dy1, X + p.dx2 * D, Y + p.dy2, 0);
    } else {
      vexlo_draw_triangle(p.colour, X + p.dx1 * D, Y + p.dy1, X + p.dx2 * D, Y + p.dy2,
                          X + p.dx3 * D, Y + p.dy3, 0);
    }
  }
}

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

}  // namespace

void intro_step(Game& g) {
  if (g.intro_ticks < kIntroGrowthSteps) {
    explosion_step(g.intro_ticks);
    g.intro_ticks += 1;
  } else if (g.intro_flash_ticks < kIntroFlashes) {
    const int32_t colour = kFlashColours[game_rand() % 4];
    vexlo_draw_rectangle(colour, WORLD_RIGHT, WORLD_TOP, WORLD_LEFT, WORLD_BOTTOM, 0);
    g.intro_flash_ticks += 1;
  } else {
    g.intro_running = 0;
  }
}

void title_step(Game& g) {
  for (const TitleLetter& letter : kTitleLetters) {
    if (g.title_ticks > letter.after_ticks) {
      vexlo_draw_text(VEXLO_GREEN, letter.x, 0, 20, letter.text);
    }
  }
  if (g.title_ticks > kPlanesFromTick) draw_title_planes(g);
}

void draw_title_planes(Game& g) {
  for (TitlePlane& plane : g.title_planes) {
    draw_title_plane(plane);
    if (plane.direction == -1 && plane.x > 0) {
      plane.x -= kPlaneStep;
    } else if (plane.direction == 1 && plane.x < 0) {
      plane.x += kPlaneStep;
    } else {
      g.title_ready = 1;
    }
  }
}

void draw_title_screen() {
  for (int32_t r = 20; r <= 80; r += 20) vexlo_draw_oval(VEXLO_RED, r, r, -r, -r, 1);

  constexpr Point kSpokeEnds[8] = {{0, 100}, {0, -100}, {100, 0},  {-100, 0},
                                   {40, 40}, {40, -40}, {-40, 40}, {-40, -40}};
  for (const Point& end : kSpokeEnds) vexlo_draw_line(VEXLO_RED, 0, 0, end.x, end.y, 1);

  vexlo_draw_text(VEXLO_GREEN, -30, -20, 12, "v1.1");

  vexlo_draw_rectangle(VEXLO_GRAY_50, -50, -100, 50, -120, 1);
  vexlo_draw_rectangle(VEXLO_GRAY_50, -48, -102, 48, -118, 1);
  vexlo_draw_text(VEXLO_GREEN, -44, -119, 15, "PLAY GAME");

  vexlo_draw_rectangle(VEXLO_GRAY_50, -50, -130, 50, -150, 1);
  vexlo_draw_rectangle(VEXLO_GRAY_50, -48, -132, 48, -148, 1);
  vexlo_draw_text(VEXLO_GREEN, -20, -149, 15, "QUIT");
}
