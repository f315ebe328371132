// Helicopters and bombers: their shapes, entry, turning and flight.
#include "aircraft/aircraft.h"

#include <algorithm>

#include "aircraft/aircraft_records.h"
#include "aircraft/bombs.h"
#include "kit/vexlo.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {

enum ShapeKind { SHAPE_RECTANGLE, SHAPE_TRIANGLE, SHAPE_PATH };
enum ShapeColour { SHAPE_ENEMY, SHAPE_BLACK };

struct ShapeOffset {
  int32_t a, b;  // drawn at (x + a * direction, y + b)
};

// One primitive of a shape: a filled rectangle (two corners), a filled triangle (three), or a
// path of black segments of the given width, one line per arrow from each point to the next.
struct ShapeItem {
  ShapeKind kind;
  ShapeColour colour;
  int32_t width;
  int32_t count;
  ShapeOffset points[16];
};

constexpr ShapeItem rect(ShapeColour c, ShapeOffset p, ShapeOffset q) {
  return {SHAPE_RECTANGLE, c, 0, 2, {p, q}};
}
constexpr ShapeItem tri(ShapeColour c, ShapeOffset p, ShapeOffset q, ShapeOffset r) {
  return {SHAPE_TRIANGLE, c, 0, 3, {p, q, r}};
}

constexpr ShapeColour E = SHAPE_ENEMY;
constexpr ShapeColour K = SHAPE_BLACK;

// clang-format off
constexpr ShapeItem helicopter_shape[] = {
    rect(E, {13, 1}, {-23, 13}),
    rect(E, {17, 12}, {13, 1}),
    rect(E, {24, 6}, {17, 4}),
    rect(E, {22, 4}, {-17, 2}),
    rect(E, {20, 8}, {17, 6}),
    rect(E, {-23, 13}, {-28, 6}),
    rect(E, {-22, 17}, {-29, 13}),
    rect(K, {17, 12}, {13, 8}),                    // windscreen
    tri(K, {20, 8}, {17, 12}, {17, 8}),            // windscreen
    tri(E, {24, 6}, {20, 8}, {20, 6}),
    rect(E, {9, 15}, {5, 13}),                     // rotor hub
    tri(E, {-18, 13}, {-22, 17}, {-22, 13}),
    tri(E, {-23, 1}, {-23, 6}, {-28, 6}),
    {SHAPE_PATH, K, 1, 6, {{20, 8}, {24, 6}, {24, 4}, {22, 2}, {19, 1}, {-23, 1}}},
    {SHAPE_PATH, K, 1, 3, {{17, 12}, {13, 13}, {-28, 13}}},
    {SHAPE_PATH, K, 1, 4, {{10, 13}, {9, 15}, {5, 15}, {4, 13}}},
    {SHAPE_PATH, K, 1, 7, {{-18, 13}, {-22, 17}, {-29, 17}, {-29, 13}, {-28, 11}, {-28, 6},
                           {-23, 1}}},
    {SHAPE_PATH, K, 2, 2, {{7, 15}, {7, 17}}},     // main rotor mast
    {SHAPE_PATH, K, 2, 2, {{-25, 17}, {-25, 19}}}, // tail rotor mast
};

// Main and tail rotor blades by rotor_phase: one long (40) and one short (30), swapping.
constexpr ShapeItem rotor_blades[2][2] = {
    {{SHAPE_PATH, K, 1, 2, {{-13, 17}, {27, 17}}}, {SHAPE_PATH, K, 1, 2, {{-10, 19}, {-40, 19}}}},
    {{SHAPE_PATH, K, 1, 2, {{-8, 17}, {22, 17}}}, {SHAPE_PATH, K, 1, 2, {{-5, 19}, {-45, 19}}}},
};

constexpr ShapeItem bomber_shape[] = {
    rect(E, {30, 16}, {-25, 1}),                   // fuselage
    rect(E, {38, 4}, {30, 2}),
    rect(E, {44, 9}, {30, 4}),                     // nose
    rect(E, {39, 11}, {30, 9}),
    rect(E, {34, 15}, {30, 11}),
    tri(E, {43, 4}, {38, 4}, {38, 2}),
    tri(E, {43, 9}, {39, 11}, {39, 9}),
    tri(E, {-46, 10}, {-25, 10}, {-25, 1}),
    rect(E, {-25, 10}, {-46, 16}),                 // tail
    rect(E, {-34, 18}, {-42, 16}),
    rect(E, {-42, 27}, {-46, 16}),                 // fin
    tri(E, {-34, 18}, {-34, 16}, {-25, 16}),
    tri(E, {-42, 27}, {-42, 18}, {-34, 18}),
    tri(E, {-49, 27}, {-46, 27}, {-46, 16}),
    rect(K, {36, 14}, {34, 12}),                   // cockpit window
    tri(K, {38, 12}, {36, 14}, {36, 12}),          // cockpit window
    {SHAPE_PATH, K, 1, 7, {{30, 1}, {38, 2}, {43, 4}, {44, 6}, {44, 8}, {43, 9}, {39, 11}}},
    {SHAPE_PATH, K, 1, 3, {{36, 14}, {34, 15}, {30, 16}}},
    {SHAPE_PATH, K, 1, 2, {{30, 1}, {-25, 1}}},
    {SHAPE_PATH, K, 1, 5, {{30, 16}, {13, 16}, {6, 17}, {-9, 16}, {-46, 16}}},
    {SHAPE_PATH, K, 1, 7, {{13, 16}, {15, 15}, {15, 14}, {13, 13}, {-7, 9}, {-15, 9}, {-10, 16}}},
    {SHAPE_PATH, K, 1, 16, {{12, 11}, {7, 11}, {6, 10}, {1, 10}, {0, 9}, {-3, 9}, {-5, 8},
                            {-5, 7}, {-3, 6}, {0, 6}, {1, 5}, {6, 5}, {6, 7}, {7, 6}, {12, 6},
                            {12, 11}}},
    {SHAPE_PATH, K, 1, 2, {{7, 11}, {7, 6}}},
    {SHAPE_PATH, K, 1, 2, {{1, 10}, {1, 5}}},
    {SHAPE_PATH, K, 1, 2, {{-3, 9}, {-3, 6}}},
    {SHAPE_PATH, K, 1, 10, {{-25, 1}, {-46, 10}, {-47, 12}, {-47, 14}, {-46, 16}, {-49, 27},
                            {-44, 28}, {-42, 27}, {-34, 18}, {-25, 16}}},
    {SHAPE_PATH, K, 1, 3, {{-42, 27}, {-44, 26}, {-49, 27}}},
};
// clang-format on

template <size_t N>
void draw_shape(const ShapeItem (&shape)[N], int32_t x, int32_t y, int32_t direction,
                int32_t enemy_colour) {
  for (const ShapeItem& item : shape) {
    const int32_t colour = item.colour == SHAPE_ENEMY ? enemy_colour : VEXLO_BLACK;
    int32_t px[16], py[16];
    for (int32_t k = 0; k < item.count; ++k) {
      px[k] = x + item.points[k].a * direction;
      py[k] = y + item.points[k].b;
    }
    switch (item.kind) {
      case SHAPE_RECTANGLE:
        vexlo_draw_rectangle(colour, px[0], py[0], px[1], py[1], 0);
        break;
      case SHAPE_TRIANGLE:
        vexlo_draw_triangle(colour, px[0], py[0], px[1], py[1], px[2], py[2], 0);
        break;
      case SHAPE_PATH:
        for (int32_t k = 0; k + 1 < item.count; ++k)
          vexlo_draw_line(colour, px[k], py[k], px[k + 1], py[k + 1], item.width);
        break;
    }
  }
}

// A parked or departed aircraft (beyond 336 on either side) re-enters on its update.
bool off_screen(int32_t x) {
  return x > 336 || x < -336;
}

}  // namespace

void draw_helicopter(const Helicopter& h, int32_t colour) {
  draw_shape(helicopter_shape, h.x, h.y, h.direction, colour);
  draw_shape(rotor_blades[h.rotor_phase == 1 ? 1 : 0], h.x, h.y, h.direction, colour);
}

void draw_bomber(const Bomber& b, int32_t colour) {
  draw_shape(bomber_shape, b.x, b.y, b.direction, colour);
}

void update_helicopters(Fleet& f) {
  const int32_t count = std::min(f.helicopter_count, HELICOPTER_SLOTS);
  for (int32_t i = 0; i < count; ++i) {
    Helicopter& h = f.helicopters[i];
    draw_helicopter(h, f.enemy_colour);
    h.rotor_phase = h.rotor_phase == 1 ? 0 : 1;
    if (off_screen(h.x)) {
      h.x = game_rand() % 600 - 300;
      h.y = WORLD_TOP;
      h.hover_height = game_rand() % 250 - 100;
      h.direction = game_rand() % 2 == 1 ? 1 : -1;
    }
    if (h.y > h.hover_height)
      h.y -= 8;
    else
      h.x += 5 * h.direction;
  }
}

bool enter_bomber(Bomber& b) {
  if (!off_screen(b.x)) return false;
  if (game_rand() % 2 == 0) {
    b.x = 296;
    b.direction = -1;
  } else {
    b.x = -296;
    b.direction = 1;
  }
  return true;
}

BombReport fly_bomber(Bomber& b, bool entering, int32_t enemy_colour) {
  if (entering) {
    b.turned = 0;
    b.y = game_rand() % 200;
    b.speed = game_rand() % 6 + 5;
    b.bomb_released = 0;
    b.bomb_landed = 0;
  }
  if (b.turned == 0 && b.bomb_released == 0) {
    if (b.x > 276 && b.direction == 1) {
      b.direction = -1;
      b.turned = 1;
    } else if (b.x < -276 && b.direction == -1) {
      b.direction = 1;
      b.turned = 1;
    }
  }
  const BombReport report = bomb_steps(b, enemy_colour);
  b.x += b.speed * b.direction;
  return report;
}
