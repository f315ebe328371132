// Helicopters and bombers: their shapes, entry, turning and flight.
#include "aircraft/aircraft.h"

#include <vexlo/vexlo.h>

#include <algorithm>

#include "aircraft/aircraft_records.h"
#include "aircraft/bombs.h"
#include "world/game_random.h"
#include "world/shape.h"
#include "world/world_constants.h"

namespace {

// Draws the aircraft from fixed tables of shapes and moves them one pass at a time, with y growing
// upwards. Helicopters are handled whole by update_helicopters: drawn, re-entered at the top when
// off screen, lowered to their hover height, then flown sideways until they leave. A bomber is
// first offered to enter_bomber, which picks an edge, then given to fly_bomber, which turns it
// once at the far side, runs its bomb and moves it. For both kinds x doubles as the state: a value
// beyond the limits of off_screen marks a slot waiting to re-enter.
constexpr int32_t ENEMY_COLOUR = SHAPE_OWN_COLOUR;

// Offsets are from the aircraft's reference point, with the nose towards positive x, the way
// direction 1 flies. The black windscreen follows the cabin rectangle it overlaps, and the
// outlines come last.
constexpr ShapeItem HELICOPTER_SHAPE[] = {
    shape_rectangle(ENEMY_COLOUR, {13, 1}, {-23, 13}),
    shape_rectangle(ENEMY_COLOUR, {17, 12}, {13, 1}),
    shape_rectangle(ENEMY_COLOUR, {24, 6}, {17, 4}),
    shape_rectangle(ENEMY_COLOUR, {22, 4}, {-17, 2}),
    shape_rectangle(ENEMY_COLOUR, {20, 8}, {17, 6}),
    shape_rectangle(ENEMY_COLOUR, {-23, 13}, {-28, 6}),
    shape_rectangle(ENEMY_COLOUR, {-22, 17}, {-29, 13}),
    shape_rectangle(VEXLO_BLACK, {17, 12}, {13, 8}),          // windscreen
    shape_triangle(VEXLO_BLACK, {20, 8}, {17, 12}, {17, 8}),  // windscreen
    shape_triangle(ENEMY_COLOUR, {24, 6}, {20, 8}, {20, 6}),
    shape_rectangle(ENEMY_COLOUR, {9, 15}, {5, 13}),  // rotor hub
    shape_triangle(ENEMY_COLOUR, {-18, 13}, {-22, 17}, {-22, 13}),
    shape_triangle(ENEMY_COLOUR, {-23, 1}, {-23, 6}, {-28, 6}),
    shape_path(VEXLO_BLACK, 1, {{20, 8}, {24, 6}, {24, 4}, {22, 2}, {19, 1}, {-23, 1}}),
    shape_path(VEXLO_BLACK, 1, {{17, 12}, {13, 13}, {-28, 13}}),
    shape_path(VEXLO_BLACK, 1, {{10, 13}, {9, 15}, {5, 15}, {4, 13}}),
    shape_path(VEXLO_BLACK, 1,
               {{-18, 13}, {-22, 17}, {-29, 17}, {-29, 13}, {-28, 11}, {-28, 6}, {-23, 1}}),
    shape_path(VEXLO_BLACK, 2, {{7, 15}, {7, 17}}),      // main rotor mast
    shape_path(VEXLO_BLACK, 2, {{-25, 17}, {-25, 19}}),  // tail rotor mast
};

// Main and tail rotor blades by rotor_phase: one long (40) and one short (30), swapping.
constexpr ShapeItem ROTOR_BLADES[2][2] = {
    {shape_path(VEXLO_BLACK, 1, {{-13, 17}, {27, 17}}),
     shape_path(VEXLO_BLACK, 1, {{-10, 19}, {-40, 19}})},
    {shape_path(VEXLO_BLACK, 1, {{-8, 17}, {22, 17}}),
     shape_path(VEXLO_BLACK, 1, {{-5, 19}, {-45, 19}})},
};

// Laid out like the helicopter, nose towards positive x; it spans x -49 to 44 and y 1 to 28, so
// the reference point lies just below the fuselage.
constexpr ShapeItem BOMBER_SHAPE[] = {
    shape_rectangle(ENEMY_COLOUR, {30, 16}, {-25, 1}),  // fuselage
    shape_rectangle(ENEMY_COLOUR, {38, 4}, {30, 2}),
    shape_rectangle(ENEMY_COLOUR, {44, 9}, {30, 4}),  // nose
    shape_rectangle(ENEMY_COLOUR, {39, 11}, {30, 9}),
    shape_rectangle(ENEMY_COLOUR, {34, 15}, {30, 11}),
    shape_triangle(ENEMY_COLOUR, {43, 4}, {38, 4}, {38, 2}),
    shape_triangle(ENEMY_COLOUR, {43, 9}, {39, 11}, {39, 9}),
    shape_triangle(ENEMY_COLOUR, {-46, 10}, {-25, 10}, {-25, 1}),
    shape_rectangle(ENEMY_COLOUR, {-25, 10}, {-46, 16}),  // tail
    shape_rectangle(ENEMY_COLOUR, {-34, 18}, {-42, 16}),
    shape_rectangle(ENEMY_COLOUR, {-42, 27}, {-46, 16}),  // fin
    shape_triangle(ENEMY_COLOUR, {-34, 18}, {-34, 16}, {-25, 16}),
    shape_triangle(ENEMY_COLOUR, {-42, 27}, {-42, 18}, {-34, 18}),
    shape_triangle(ENEMY_COLOUR, {-49, 27}, {-46, 27}, {-46, 16}),
    shape_rectangle(VEXLO_BLACK, {36, 14}, {34, 12}),           // cockpit window
    shape_triangle(VEXLO_BLACK, {38, 12}, {36, 14}, {36, 12}),  // cockpit window
    shape_path(VEXLO_BLACK, 1, {{30, 1}, {38, 2}, {43, 4}, {44, 6}, {44, 8}, {43, 9}, {39, 11}}),
    shape_path(VEXLO_BLACK, 1, {{36, 14}, {34, 15}, {30, 16}}),
    shape_path(VEXLO_BLACK, 1, {{30, 1}, {-25, 1}}),
    shape_path(VEXLO_BLACK, 1, {{30, 16}, {13, 16}, {6, 17}, {-9, 16}, {-46, 16}}),
    shape_path(VEXLO_BLACK, 1,
               {{13, 16}, {15, 15}, {15, 14}, {13, 13}, {-7, 9}, {-15, 9}, {-10, 16}}),
    shape_path(VEXLO_BLACK, 1,
               {{12, 11},
                {7, 11},
                {6, 10},
                {1, 10},
                {0, 9},
                {-3, 9},
                {-5, 8},
                {-5, 7},
                {-3, 6},
                {0, 6},
                {1, 5},
                {6, 5},
                {6, 7},
                {7, 6},
                {12, 6},
                {12, 11}}),
    shape_path(VEXLO_BLACK, 1, {{7, 11}, {7, 6}}),
    shape_path(VEXLO_BLACK, 1, {{1, 10}, {1, 5}}),
    shape_path(VEXLO_BLACK, 1, {{-3, 9}, {-3, 6}}),
    shape_path(VEXLO_BLACK, 1,
               {{-25, 1},
                {-46, 10},
                {-47, 12},
                {-47, 14},
                {-46, 16},
                {-49, 27},
                {-44, 28},
                {-42, 27},
                {-34, 18},
                {-25, 16}}),
    shape_path(VEXLO_BLACK, 1, {{-42, 27}, {-44, 26}, {-49, 27}}),
};

// A parked or departed aircraft (beyond 336 on either side) re-enters on its update.
bool off_screen(int32_t x) {
  // Both limits are strict, so 336 itself still counts as on screen. Entry positions lie at most
  // 300 from the centre, so an aircraft that has just entered is not entered again on the next
  // pass.
  return x > 336 || x < -336;
}

}  // namespace

void draw_helicopter(const Helicopter& h, int32_t colour) {
  draw_shape(HELICOPTER_SHAPE, {h.x, h.y}, h.direction, colour);
  // A phase other than 1 picks the first pair, which keeps the index inside the table. Both pairs
  // are centred on the masts at x 7 and -25.
  draw_shape(ROTOR_BLADES[h.rotor_phase == 1 ? 1 : 0], {h.x, h.y}, h.direction, colour);
}

void draw_bomber(const Bomber& b, int32_t colour) {
  draw_shape(BOMBER_SHAPE, {b.x, b.y}, b.direction, colour);
}

void update_helicopters(Fleet& f) {
  const int32_t count = std::min(f.helicopter_count, HELICOPTER_SLOTS);
  for (int32_t i = 0; i < count; ++i) {
    Helicopter& h = f.helicopters[i];
    // Drawn before it moves, so a re-entry made below is first seen on the next pass.
    draw_helicopter(h, f.enemy_colour);
    h.rotor_phase = h.rotor_phase == 1 ? 0 : 1;
    if (off_screen(h.x)) {
      h.x = game_rand() % 600 - 300;
      h.y = WORLD_TOP;
      h.hover_height = game_rand() % 250 - 100;
      h.direction = game_rand() % 2 == 1 ? 1 : -1;
    }
    // Descent and sideways flight exclude each other. The last step down may overshoot by up to 7:
    // with a hover height of 100, y goes from 105 to 97 and stays there. From x 299 heading right,
    // 8 passes then reach 339, which is off screen.
    if (h.y > h.hover_height)
      h.y -= 8;
    else
      h.x += 5 * h.direction;
  }
}

bool enter_bomber(Bomber& b) {
  if (!off_screen(b.x)) return false;
  if (game_rand() % 2 == 0) {
    // This is already past the turning line at 276, but fly_bomber turns only a bomber heading
    // outwards, so an inward entry does not use up the turn.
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
    // Clearing turned also holds the bomb back, as bomb_steps releases only after the turn.
    b.turned = 0;
    b.y = game_rand() % 200;
    b.speed = game_rand() % 6 + 5;
    b.bomb_released = 0;
    b.bomb_landed = 0;
  }
  if (b.turned == 0 && b.bomb_released == 0) {
    // At speed 10 a bomber entering at -296 passes 274, reaches 284 and turns there. The top speed
    // of 10 keeps it within 286 before the turn, so it cannot leave the screen on the way out.
    if (b.x > 276 && b.direction == 1) {
      b.direction = -1;
      b.turned = 1;
    } else if (b.x < -276 && b.direction == -1) {
      b.direction = 1;
      b.turned = 1;
    }
  }
  // Runs after the turn and before the move, so the release uses the new direction and the
  // position the bomber held when the pass began.
  const BombReport report = bomb_steps(b, enemy_colour);
  b.x += b.speed * b.direction;
  return report;
}
