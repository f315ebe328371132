// The four anti-aircraft trucks: placement, aim, gun slew, gun geometry and drawing.
#include "city/trucks.h"

#include <vexlo/vexlo.h>

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "city/city_records.h"
#include "world/game_math.h"
#include "world/shape.h"

namespace {

// Turns an aim point into a gun angle and draws each truck from it. place_truck must run first,
// since aim_gun, slew_gun and gun_points measure from the pivot it sets. aim_gun stores an
// unsigned angle for the click, slew_gun corrects it for targets behind or below and moves
// gun_angle toward it tick by tick, and gun_points turns gun_angle into the points that draw_truck
// puts into the gun's shape items. A facing of +1 or -1 mirrors x, so one set of shapes serves
// both directions.
struct Placement {
  int32_t x, y, facing;
};

// Outer trucks first, then inner: this order fixes every per-truck loop.
constexpr Placement PLACEMENTS[TRUCK_COUNT] = {
    {-250, -208, +1}, {250, -208, -1}, {-180, -208, +1}, {180, -208, -1}};

// The gun's points in polar form about the pivot, in the barrel's frame.
struct PolarPoint {
  // phi is in radians; adding the gun's angle to it turns the point about the pivot.
  double r, phi;
};

// With a level gun these come to whole offsets: (-2, 2), (-2, -2), (25, 2), (25, -2), (11, -3) and
// (12, -4). The angles near 6 fall just short of a full turn, so those points lie below the
// barrel's axis.
const PolarPoint GUN_POLAR[6] = {
    {std::sqrt(8.0), 2.35619449},     {std::sqrt(8.0), 3.926990817},
    {std::sqrt(629.0), 0.0798299857}, {std::sqrt(629.0), 6.203355321},
    {std::sqrt(130.0), 6.016933258},  {std::sqrt(160.0), 5.961434753},
};

// The gun's computed points, GUN_G1..GUN_G6 then GUN_Q and GUN_R, as gun_points gives them.
enum GunPointName { GUN_G1, GUN_G2, GUN_G3, GUN_G4, GUN_G5, GUN_G6, GUN_Q, GUN_R, GUN_POINT_COUNT };

constexpr int32_t TRUCK_COLOUR = SHAPE_OWN_COLOUR;

// The gun, drawn first: each point's a names one of the gun's computed points.
constexpr ShapeItem GUN_SHAPE[] = {
    shape_triangle(TRUCK_COLOUR, {GUN_G1, 0}, {GUN_G2, 0}, {GUN_G3, 0}),
    shape_triangle(TRUCK_COLOUR, {GUN_G4, 0}, {GUN_G2, 0}, {GUN_G3, 0}),
    shape_line(VEXLO_BLACK, {GUN_G4, 0}, {GUN_G3, 0}, 1),
    shape_line(VEXLO_BLACK, {GUN_G2, 0}, {GUN_G1, 0}, 1),
    shape_line(VEXLO_BLACK, {GUN_G4, 0}, {GUN_G2, 0}, 1),
    shape_line(VEXLO_BLACK, {GUN_G3, 0}, {GUN_G1, 0}, 1),
    shape_line(VEXLO_BLACK, {GUN_G5, 0}, {GUN_R, 0}, 1),
    shape_line(TRUCK_COLOUR, {GUN_R, 0}, {GUN_Q, 0}, 2),
    shape_rectangle(VEXLO_BLACK, {GUN_G5, 0}, {GUN_G6, 0}),
};

// The body over the gun: offsets from the truck's reference point, mirrored by its facing.
constexpr ShapeItem BODY_SHAPE[] = {
    shape_rectangle(VEXLO_BROWN, {-28, 6}, {20, 4}),
    shape_circle(VEXLO_BLACK, {-24, 3}, 3),
    shape_circle(VEXLO_BLACK, {-16, 3}, 3),
    shape_circle(VEXLO_BLACK, {-8, 3}, 3),
    shape_circle(VEXLO_BLACK, {8, 3}, 3),
    shape_circle(VEXLO_BLACK, {16, 3}, 3),
    shape_circle(VEXLO_OLIVE, {-24, 3}, 1),
    shape_circle(VEXLO_OLIVE, {-16, 3}, 1),
    shape_circle(VEXLO_OLIVE, {-8, 3}, 1),
    shape_circle(VEXLO_OLIVE, {8, 3}, 1),
    shape_circle(VEXLO_OLIVE, {16, 3}, 1),
    shape_rectangle(TRUCK_COLOUR, {-30, 6}, {-29, 2}),
    shape_rectangle(TRUCK_COLOUR, {-28, 9}, {26, 7}),
    shape_line(TRUCK_COLOUR, {-4, 6}, {-3, 6}, 1),
    shape_pixel(TRUCK_COLOUR, {-29, 7}),
    shape_pixel(TRUCK_COLOUR, {-28, 6}),
    shape_pixel(TRUCK_COLOUR, {-20, 6}),
    shape_pixel(TRUCK_COLOUR, {-12, 6}),
    shape_pixel(TRUCK_COLOUR, {-3, 5}),
    shape_triangle(VEXLO_OLIVE, {-27, 16}, {-28, 7}, {-23, 7}),
    shape_rectangle(VEXLO_BLACK, {-6, 11}, {-5, 10}),
    shape_rectangle(VEXLO_OLIVE, {-2, 6}, {2, 1}),
    shape_rectangle(TRUCK_COLOUR, {0, 16}, {5, 7}),
    shape_line(TRUCK_COLOUR, {3, 6}, {4, 6}, 1),
    shape_pixel(TRUCK_COLOUR, {3, 4}),
    shape_rectangle(VEXLO_BLACK, {8, 16}, {9, 15}),
    shape_rectangle(VEXLO_OLIVE, {7, 14}, {10, 9}),
    shape_line(VEXLO_BLACK, {11, 12}, {11, 7}, 0),
    shape_line(VEXLO_BLACK, {6, 12}, {6, 7}, 1),
    shape_pixel(VEXLO_BLACK, {8, 17}),
    shape_rectangle(TRUCK_COLOUR, {9, 12}, {11, 7}),
    shape_rectangle(TRUCK_COLOUR, {12, 18}, {18, 7}),
    shape_rectangle(TRUCK_COLOUR, {19, 10}, {26, 7}),
    shape_line(TRUCK_COLOUR, {19, 16}, {20, 16}, 1),
    shape_line(TRUCK_COLOUR, {19, 12}, {24, 12}, 1),
    shape_line(TRUCK_COLOUR, {19, 11}, {25, 11}, 1),
    shape_line(TRUCK_COLOUR, {20, 6}, {25, 6}, 1),
    shape_line(TRUCK_COLOUR, {21, 5}, {24, 5}, 1),
    shape_line(TRUCK_COLOUR, {21, 4}, {23, 4}, 1),
    shape_line(TRUCK_COLOUR, {21, 3}, {22, 3}, 1),
    shape_pixel(TRUCK_COLOUR, {12, 6}),
    shape_pixel(TRUCK_COLOUR, {19, 17}),
    shape_pixel(TRUCK_COLOUR, {21, 2}),
    shape_rectangle(VEXLO_BLACK, {13, 16}, {16, 15}),
    shape_rectangle(VEXLO_BLACK, {19, 15}, {21, 13}),
    shape_line(VEXLO_BLACK, {22, 14}, {22, 13}, 1),
    shape_pixel(VEXLO_BLACK, {23, 13}),
    shape_rectangle(VEXLO_BLACK, {-2, 6}, {2, 1}, 1),
    shape_line(VEXLO_BLACK, {-29, 2}, {-29, 5}, 1),
    shape_line(VEXLO_BLACK, {-27, 7}, {1, 7}, 1),
    shape_line(VEXLO_BLACK, {5, 7}, {19, 7}, 1),
    shape_line(VEXLO_BLACK, {21, 2}, {26, 7}, 1),
    shape_line(VEXLO_BLACK, {26, 7}, {26, 10}, 1),
    shape_line(VEXLO_BLACK, {26, 10}, {18, 19}, 1),
    shape_line(VEXLO_BLACK, {18, 19}, {12, 19}, 1),
    shape_line(VEXLO_BLACK, {12, 13}, {9, 13}, 1),
    shape_line(VEXLO_BLACK, {13, 19}, {13, 12}, 1),
    shape_line(VEXLO_BLACK, {21, 2}, {21, 5}, 1),
    shape_line(VEXLO_BLACK, {21, 2}, {19, 7}, 1),
    shape_rectangle(VEXLO_BLACK, {1, 17}, {5, 7}, 1),
    shape_line(VEXLO_BLACK, {-28, 9}, {0, 9}, 1),
    shape_line(VEXLO_BLACK, {9, 13}, {9, 7}, 1),
    shape_line(VEXLO_BLACK, {7, 14}, {10, 14}, 1),
    shape_line(VEXLO_BLACK, {-2, 4}, {-5, 7}, 1),
    shape_triangle(VEXLO_BLACK, {-27, 16}, {-28, 7}, {-23, 7}, 1),
};

// Adding or removing an item in either table stops the build until this total is changed: 9 gun
// items plus 65 body items.
static_assert(std::size(GUN_SHAPE) + std::size(BODY_SHAPE) == 74);

void draw_truck(const Truck& truck, int32_t truck_colour) {
  const GunPoints gp = gun_points(truck);
  // The order here has to match GunPointName, because the shape items pick their points by that
  // number.
  const Point gun[GUN_POINT_COUNT] = {gp.g[0], gp.g[1], gp.g[2], gp.g[3],
                                      gp.g[4], gp.g[5], gp.q,    gp.r};
  // The gun's points stand where they were computed: its items are drawn from the origin.
  ShapeItem placed_gun[std::size(GUN_SHAPE)];
  for (size_t i = 0; i < std::size(GUN_SHAPE); ++i) {
    // Copied because the table is constant and holds point numbers, which the loop below replaces
    // with coordinates.
    placed_gun[i] = GUN_SHAPE[i];
    for (int32_t k = 0; k < placed_gun[i].count; ++k) {
      const Point& p = gun[GUN_SHAPE[i].points[k].a];
      placed_gun[i].points[k] = {p.x, p.y};
    }
  }
  // Facing is passed as 1 because gun_points has already mirrored these points; the truck's own
  // facing would mirror them twice.
  draw_shape(placed_gun, {0, 0}, 1, truck_colour);
  draw_shape(BODY_SHAPE, {truck.x, truck.y}, truck.facing, truck_colour);
}

}  // namespace

void place_truck(Truck& truck, int32_t t) {
  const Placement& p = PLACEMENTS[t];
  truck.x = p.x;
  truck.y = p.y;
  truck.facing = p.facing;
  // The pivot sits 27 behind and 14 above the reference point: truck 0 at (-250, -208) gets (-277,
  // -194), and truck 1 gets (277, -194).
  truck.pivot_x = p.x - 27 * p.facing;
  truck.pivot_y = p.y + 14;
}

void aim_gun(Truck& truck, int32_t x, int32_t y) {
  truck.aim_x = x;
  truck.aim_y = y;
  // Converted before subtracting, so int32_t coordinates that lie far apart can't overflow.
  const double dx = static_cast<double>(x) - truck.pivot_x;
  const double dy = static_cast<double>(y) - truck.pivot_y;
  if (dx == 0) {
    // Straight above or below: 90. On the pivot itself there is no direction; 0 keeps the gun
    // level and never launches.
    truck.aim_angle = dy != 0 ? 90 : 0;
    return;
  }
  // The result is a size from 0 to 90 that drops side and sign: offsets (100, 100) and (-100,
  // -100) both give 45. slew_gun deals with targets behind and below.
  truck.aim_angle = std::abs(round_int(RADIANS_TO_DEGREES * std::atan(dy / std::fabs(dx))));
}

void slew_gun(Truck& truck) {
  // Both 95 and -5 lie outside the range latch_launch accepts, so such a shot stays pending while
  // the gun swings to its stop.
  if ((truck.facing == -1 && truck.aim_x > truck.pivot_x) ||
      (truck.facing == +1 && truck.aim_x < truck.pivot_x)) {
    truck.aim_angle = 95;
  }
  // Below wins over behind.
  if (truck.aim_y < truck.pivot_y) truck.aim_angle = -5;
  // The gun rests once it is within 5 degrees, well inside latch_launch's limit of 10: from 0
  // toward 45 it halts at 40. The second test on each line keeps a gun that starts within 0 to 90
  // inside that range.
  if (truck.gun_angle < truck.aim_angle - 5 && truck.gun_angle <= 85) truck.gun_angle += 5;
  if (truck.gun_angle > truck.aim_angle + 5 && truck.gun_angle >= 5) truck.gun_angle -= 5;
}

GunPoints gun_points(const Truck& truck) {
  GunPoints gp;
  const double theta = truck.gun_angle * DEGREES_TO_RADIANS;
  for (int i = 0; i < 6; ++i) {
    const PolarPoint& pp = GUN_POLAR[i];
    gp.g[i].x = round_int(truck.pivot_x + truck.facing * pp.r * std::cos(theta + pp.phi));
    gp.g[i].y = round_int(truck.pivot_y + pp.r * std::sin(theta + pp.phi));
  }
  // Q is fixed to the body and doesn't turn with the gun.
  gp.q = {truck.x - 5 * truck.facing, truck.y + 11};
  const Point& g6 = gp.g[5];
  const double ex = gp.q.x - g6.x;
  const double ey = g6.y - gp.q.y;
  // This can't be zero for a placed truck: G6 circles the pivot at about 12.6 units, while Q stays
  // about 22.2 from it.
  const double d = std::sqrt(ex * ex + ey * ey);
  // R lies 9 units from Q on the way to G6; ex and ey are taken in opposite senses, hence the
  // minus and the plus.
  gp.r = {gp.q.x - round_int(9 * ex / d), gp.q.y + round_int(9 * ey / d)};
  return gp;
}

void draw_trucks(const City& c) {
  for (const Truck& truck : c.trucks) draw_truck(truck, c.truck_colour);
}
