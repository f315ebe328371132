// The four anti-aircraft trucks: placement, aim, gun slew, gun geometry and drawing.
#include "city/trucks.h"

#include <cmath>
#include <cstdlib>

#include "city/city_records.h"
#include "kit/vexlo.h"
#include "world/game_math.h"

namespace {

struct Placement {
  int32_t x, y, facing;
};

// Outer trucks first, then inner: this order fixes every per-truck loop.
constexpr Placement PLACEMENTS[TRUCK_COUNT] = {
    {-250, -208, +1}, {250, -208, -1}, {-180, -208, +1}, {180, -208, -1}};

// The gun's points in polar form about the pivot, in the barrel's frame.
struct PolarPoint {
  double r, phi;
};

const PolarPoint GUN_POLAR[6] = {
    {std::sqrt(8.0), 2.35619449},     {std::sqrt(8.0), 3.926990817},
    {std::sqrt(629.0), 0.0798299857}, {std::sqrt(629.0), 6.203355321},
    {std::sqrt(130.0), 6.016933258},  {std::sqrt(160.0), 5.961434753},
};

enum Kind { TRIANGLE, RECTANGLE, LINE, CIRCLE, PIXEL };

// Where a primitive's points come from: offsets (a, b) from the truck's reference point with a
// mirrored by facing, or the gun's computed points, a naming one of them.
enum Frame { BODY, GUN };

enum GunPointName { G1, G2, G3, G4, G5, G6, Q, R };

constexpr int32_t C = -1;  // the truck colour

struct Vertex {
  int32_t a, b;
};

struct Primitive {
  Kind kind;
  int32_t colour;
  Frame frame;
  Vertex p[3];
  int32_t width;  // 0 filled; a circle's radius
};

// Gun first, the body over it.
constexpr Primitive TRUCK_SHAPE[] = {
    {TRIANGLE, C, GUN, {{G1, 0}, {G2, 0}, {G3, 0}}, 0},
    {TRIANGLE, C, GUN, {{G4, 0}, {G2, 0}, {G3, 0}}, 0},
    {LINE, 0, GUN, {{G4, 0}, {G3, 0}}, 1},
    {LINE, 0, GUN, {{G2, 0}, {G1, 0}}, 1},
    {LINE, 0, GUN, {{G4, 0}, {G2, 0}}, 1},
    {LINE, 0, GUN, {{G3, 0}, {G1, 0}}, 1},
    {LINE, 0, GUN, {{G5, 0}, {R, 0}}, 1},
    {LINE, C, GUN, {{R, 0}, {Q, 0}}, 2},
    {RECTANGLE, 0, GUN, {{G5, 0}, {G6, 0}}, 0},

    {RECTANGLE, 14, BODY, {{-28, 6}, {20, 4}}, 0},
    {CIRCLE, 0, BODY, {{-24, 3}}, 3},
    {CIRCLE, 0, BODY, {{-16, 3}}, 3},
    {CIRCLE, 0, BODY, {{-8, 3}}, 3},
    {CIRCLE, 0, BODY, {{8, 3}}, 3},
    {CIRCLE, 0, BODY, {{16, 3}}, 3},
    {CIRCLE, 21, BODY, {{-24, 3}}, 1},
    {CIRCLE, 21, BODY, {{-16, 3}}, 1},
    {CIRCLE, 21, BODY, {{-8, 3}}, 1},
    {CIRCLE, 21, BODY, {{8, 3}}, 1},
    {CIRCLE, 21, BODY, {{16, 3}}, 1},
    {RECTANGLE, C, BODY, {{-30, 6}, {-29, 2}}, 0},
    {RECTANGLE, C, BODY, {{-28, 9}, {26, 7}}, 0},
    {LINE, C, BODY, {{-4, 6}, {-3, 6}}, 1},
    {PIXEL, C, BODY, {{-29, 7}}, 0},
    {PIXEL, C, BODY, {{-28, 6}}, 0},
    {PIXEL, C, BODY, {{-20, 6}}, 0},
    {PIXEL, C, BODY, {{-12, 6}}, 0},
    {PIXEL, C, BODY, {{-3, 5}}, 0},
    {TRIANGLE, 21, BODY, {{-27, 16}, {-28, 7}, {-23, 7}}, 0},
    {RECTANGLE, 0, BODY, {{-6, 11}, {-5, 10}}, 0},
    {RECTANGLE, 21, BODY, {{-2, 6}, {2, 1}}, 0},
    {RECTANGLE, C, BODY, {{0, 16}, {5, 7}}, 0},
    {LINE, C, BODY, {{3, 6}, {4, 6}}, 1},
    {PIXEL, C, BODY, {{3, 4}}, 0},
    {RECTANGLE, 0, BODY, {{8, 16}, {9, 15}}, 0},
    {RECTANGLE, 21, BODY, {{7, 14}, {10, 9}}, 0},
    {LINE, 0, BODY, {{11, 12}, {11, 7}}, 0},
    {LINE, 0, BODY, {{6, 12}, {6, 7}}, 1},
    {PIXEL, 0, BODY, {{8, 17}}, 0},
    {RECTANGLE, C, BODY, {{9, 12}, {11, 7}}, 0},
    {RECTANGLE, C, BODY, {{12, 18}, {18, 7}}, 0},
    {RECTANGLE, C, BODY, {{19, 10}, {26, 7}}, 0},
    {LINE, C, BODY, {{19, 16}, {20, 16}}, 1},
    {LINE, C, BODY, {{19, 12}, {24, 12}}, 1},
    {LINE, C, BODY, {{19, 11}, {25, 11}}, 1},
    {LINE, C, BODY, {{20, 6}, {25, 6}}, 1},
    {LINE, C, BODY, {{21, 5}, {24, 5}}, 1},
    {LINE, C, BODY, {{21, 4}, {23, 4}}, 1},
    {LINE, C, BODY, {{21, 3}, {22, 3}}, 1},
    {PIXEL, C, BODY, {{12, 6}}, 0},
    {PIXEL, C, BODY, {{19, 17}}, 0},
    {PIXEL, C, BODY, {{21, 2}}, 0},
    {RECTANGLE, 0, BODY, {{13, 16}, {16, 15}}, 0},
    {RECTANGLE, 0, BODY, {{19, 15}, {21, 13}}, 0},
    {LINE, 0, BODY, {{22, 14}, {22, 13}}, 1},
    {PIXEL, 0, BODY, {{23, 13}}, 0},
    {RECTANGLE, 0, BODY, {{-2, 6}, {2, 1}}, 1},
    {LINE, 0, BODY, {{-29, 2}, {-29, 5}}, 1},
    {LINE, 0, BODY, {{-27, 7}, {1, 7}}, 1},
    {LINE, 0, BODY, {{5, 7}, {19, 7}}, 1},
    {LINE, 0, BODY, {{21, 2}, {26, 7}}, 1},
    {LINE, 0, BODY, {{26, 7}, {26, 10}}, 1},
    {LINE, 0, BODY, {{26, 10}, {18, 19}}, 1},
    {LINE, 0, BODY, {{18, 19}, {12, 19}}, 1},
    {LINE, 0, BODY, {{12, 13}, {9, 13}}, 1},
    {LINE, 0, BODY, {{13, 19}, {13, 12}}, 1},
    {LINE, 0, BODY, {{21, 2}, {21, 5}}, 1},
    {LINE, 0, BODY, {{21, 2}, {19, 7}}, 1},
    {RECTANGLE, 0, BODY, {{1, 17}, {5, 7}}, 1},
    {LINE, 0, BODY, {{-28, 9}, {0, 9}}, 1},
    {LINE, 0, BODY, {{9, 13}, {9, 7}}, 1},
    {LINE, 0, BODY, {{7, 14}, {10, 14}}, 1},
    {LINE, 0, BODY, {{-2, 4}, {-5, 7}}, 1},
    {TRIANGLE, 0, BODY, {{-27, 16}, {-28, 7}, {-23, 7}}, 1},
};

static_assert(sizeof(TRUCK_SHAPE) / sizeof(TRUCK_SHAPE[0]) == 74);

Point resolve(const Truck& truck, const Point (&gun)[8], Frame frame, Vertex v) {
  if (frame == GUN) return gun[v.a];
  return {truck.x + v.a * truck.facing, truck.y + v.b};
}

void draw_truck(const Truck& truck, int32_t truck_colour) {
  const GunPoints gp = gun_points(truck);
  const Point gun[8] = {gp.g[0], gp.g[1], gp.g[2], gp.g[3], gp.g[4], gp.g[5], gp.q, gp.r};
  for (const Primitive& prim : TRUCK_SHAPE) {
    const int32_t colour = prim.colour == C ? truck_colour : prim.colour;
    const Point p0 = resolve(truck, gun, prim.frame, prim.p[0]);
    const Point p1 = resolve(truck, gun, prim.frame, prim.p[1]);
    const Point p2 = resolve(truck, gun, prim.frame, prim.p[2]);
    switch (prim.kind) {
      case TRIANGLE:
        vexlo_draw_triangle(colour, p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, prim.width);
        break;
      case RECTANGLE:
        vexlo_draw_rectangle(colour, p0.x, p0.y, p1.x, p1.y, prim.width);
        break;
      case LINE:
        vexlo_draw_line(colour, p0.x, p0.y, p1.x, p1.y, prim.width);
        break;
      case CIRCLE:
        vexlo_draw_circle(colour, p0.x, p0.y, prim.width);
        break;
      case PIXEL:
        vexlo_draw_pixel(colour, p0.x, p0.y);
        break;
    }
  }
}

}  // namespace

void place_truck(Truck& truck, int32_t t) {
  const Placement& p = PLACEMENTS[t];
  truck.x = p.x;
  truck.y = p.y;
  truck.facing = p.facing;
  truck.pivot_x = p.x - 27 * p.facing;
  truck.pivot_y = p.y + 14;
}

void aim_gun(Truck& truck, int32_t x, int32_t y) {
  truck.aim_x = x;
  truck.aim_y = y;
  const double dx = static_cast<double>(x) - truck.pivot_x;
  const double dy = static_cast<double>(y) - truck.pivot_y;
  if (dx == 0) {
    // Straight above or below: 90. On the pivot itself there is no direction; 0 keeps the gun
    // level and never launches.
    truck.aim_angle = dy != 0 ? 90 : 0;
    return;
  }
  truck.aim_angle = std::abs(round_int(RADIANS_TO_DEGREES * std::atan(dy / std::fabs(dx))));
}

void slew_gun(Truck& truck) {
  if ((truck.facing == -1 && truck.aim_x > truck.pivot_x) ||
      (truck.facing == +1 && truck.aim_x < truck.pivot_x)) {
    truck.aim_angle = 95;
  }
  // Below wins over behind.
  if (truck.aim_y < truck.pivot_y) truck.aim_angle = -5;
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
  gp.q = {truck.x - 5 * truck.facing, truck.y + 11};
  const Point& g6 = gp.g[5];
  const double ex = gp.q.x - g6.x;
  const double ey = g6.y - gp.q.y;
  const double d = std::sqrt(ex * ex + ey * ey);
  gp.r = {gp.q.x - round_int(9 * ex / d), gp.q.y + round_int(9 * ey / d)};
  return gp;
}

void draw_trucks(const City& c) {
  for (const Truck& truck : c.trucks) draw_truck(truck, c.truck_colour);
}
