// The trucks' shells and the bursts they open at the aim point.
#include "city/shells.h"

#include <vexlo/vexlo.h>

#include <cmath>

#include "city/city_records.h"
#include "city/trucks.h"
#include "world/game_math.h"
#include "world/game_random.h"

namespace {

// Carries one shot through a truck's flags, from click to flight to burst. fire_truck aims and
// sets shot_pending, latch_launch copies the aim into launch_angle once the gun is near enough,
// and move_shell advances the shell that step_shell draws. On arrival step_shell clears
// shot_pending, which lets step_burst draw the rings and streaks. A launch_angle of 0 means that
// nothing has been launched, so the angle doubles as a state flag.
constexpr double SPOKE_STEP = 0.26179938783333334;  // 15 degrees
constexpr double FULL_TURN = 6.283185308;
constexpr double TWO_THIRDS = 0.6666666666666666;
constexpr double WIDE_SPREAD = 0.196349540875;
constexpr double NARROW_SPREAD = 0.0981747704375;
constexpr int32_t STREAK_LENGTH = 40;

// From 0 the radius goes up by 2 to 24, which makes 13 drawn passes; the next pass finds 26,
// resets and draws nothing.
void draw_rings(Truck& truck) {
  if (truck.radius >= 25) {
    truck.radius = 0;
    truck.rings_active = 0;
    return;
  }
  static constexpr int32_t SPARK_COLOURS[3] = {VEXLO_RED, VEXLO_YELLOW, VEXLO_ORANGE};
  // A real angle stepped up to the full turn: 25 spokes, the last on top of the first.
  for (double a = 0; a <= FULL_TURN; a += SPOKE_STEP) {
    const int32_t colour = SPARK_COLOURS[game_rand() % 3];
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (int32_t k = 1; k <= 6; ++k) {
      // Integer division pulls the six sparks inward along the spoke: radius 24 gives distances
      // 24, 12, 8, 6, 4 and 4.
      const int32_t d = truck.radius / k;
      vexlo_draw_pixel(colour, truck.aim_x + round_int(d * c), truck.aim_y + round_int(d * s));
    }
  }
  truck.radius += 2;
}

struct Streak {
  int32_t colour;
  double spread;
  bool short_streak;  // two thirds of the full length
};

constexpr Streak STREAKS[5] = {
    {VEXLO_WHITE, WIDE_SPREAD, true},     {VEXLO_YELLOW, 0.0, true},
    {VEXLO_GRAY_20, -WIDE_SPREAD, true},  {VEXLO_YELLOW, NARROW_SPREAD, false},
    {VEXLO_WHITE, -NARROW_SPREAD, false},
};

// The streaks have run their length: the burst ends, drawing nothing more.
void end_streaks(Truck& truck) {
  truck.streak_length = 0;
  truck.streaks_active = 0;
  truck.lethal = 0;
}

void draw_streaks(Truck& truck) {
  const double length = truck.streak_length;
  const double aim = truck.aim_angle * DEGREES_TO_RADIANS;
  for (const Streak& streak : STREAKS) {
    const double alpha = aim + streak.spread;
    double ex = std::cos(alpha) * length;
    double ey = std::sin(alpha) * length;
    if (streak.short_streak) {
      ex = ex * TWO_THIRDS;
      ey = ey * TWO_THIRDS;
    }
    // Angles are measured from the side the truck faces, so only the x offset is mirrored.
    vexlo_draw_line(streak.colour, truck.aim_x, truck.aim_y,
                    truck.aim_x + truck.facing * round_int(ex), truck.aim_y + round_int(ey), 1);
  }
  truck.streak_length += 3;
  truck.lethal = 1;
}

}  // namespace

void fire_truck(Truck& truck, int32_t x, int32_t y) {
  // Until the launch ready is still 1, so another click re-aims the waiting shot; step_shell
  // clears ready once it draws the flight.
  if (truck.armed != 1 || truck.ready != 1 || truck.lethal != 0) return;
  aim_gun(truck, x, y);
  truck.shot_pending = 1;
  truck.travelled = 0;
  truck.head_x = truck.pivot_x;
  truck.head_y = truck.pivot_y;
  truck.rings_active = 1;
  truck.streaks_active = 1;
}

void latch_launch(Truck& truck) {
  // The gun must be less than 10 degrees off: an aim of 45 launches from 36 to 54. Aims of 0 and
  // 90, and the -5 and 95 set by slew_gun, are shut out.
  if (truck.shot_pending == 1 && truck.ready == 1 && truck.aim_angle > 0 && truck.aim_angle < 90 &&
      truck.gun_angle > truck.aim_angle - 10 && truck.gun_angle < truck.aim_angle + 10) {
    truck.launch_angle = truck.aim_angle;
  }
}

void move_shell(Truck& truck) {
  const double theta = truck.launch_angle * DEGREES_TO_RADIANS;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const int32_t f = truck.facing;
  truck.travelled += round_int(truck.speed);
  // Worked out afresh from the pivot and the total distance, so rounding of the position doesn't
  // build up from tick to tick.
  truck.head_x = truck.pivot_x + f * round_int(truck.travelled * c);
  truck.head_y = truck.pivot_y + round_int(truck.travelled * s);
  const auto ahead = [&](int32_t k) { return Point{round_int(k * c), round_int(k * s)}; };
  const Point k20 = ahead(20);
  const Point k10 = ahead(10);
  const Point k3 = ahead(3);
  truck.nose = {truck.head_x + f * k20.x, truck.head_y + k20.y};
  truck.tail20 = {truck.head_x - f * k20.x, truck.head_y - k20.y};
  truck.tail10 = {truck.head_x - f * k10.x, truck.head_y - k10.y};
  truck.tail3 = {truck.head_x - f * k3.x, truck.head_y - k3.y};
}

void step_shell(Truck& truck) {
  if (truck.launch_angle == 0 || truck.shot_pending != 1) return;
  const double dx = static_cast<double>(truck.aim_x) - truck.pivot_x;
  const double dy = static_cast<double>(truck.aim_y) - truck.pivot_y;
  const int32_t distance = round_int(std::sqrt(dx * dx + dy * dy));
  // The shell arrives 20 units short, when its nose reaches the aim point: at distance 300 it
  // flies while travelled is below 280.
  if (distance - 20 > truck.travelled) {
    vexlo_draw_line(VEXLO_GRAY_20, truck.head_x, truck.head_y, truck.nose.x, truck.nose.y, 1);
    vexlo_draw_line(VEXLO_WHITE, truck.head_x, truck.head_y, truck.tail20.x, truck.tail20.y, 1);
    vexlo_draw_line(VEXLO_WHITE, truck.head_x, truck.head_y, truck.tail10.x, truck.tail10.y, 2);
    vexlo_draw_line(VEXLO_GOLD, truck.head_x, truck.head_y, truck.tail3.x, truck.tail3.y, 2);
    truck.ready = 0;
    return;
  }
  truck.launch_angle = 0;
  truck.travelled = 0;
  truck.speed = 0.0;
  truck.shot_pending = 0;
  truck.ready = 1;
  truck.rings_active = 1;
  truck.radius = 0;
  truck.streaks_active = 1;
  truck.streak_length = 0;
}

bool step_burst(Truck& truck) {
  if (truck.shot_pending != 0) return false;
  if (truck.rings_active == 1) draw_rings(truck);
  if (truck.streaks_active != 1) return false;
  // Lengths 0, 3 and so on up to 39 are drawn over 14 passes; the 15th finds 42 and ends the
  // burst.
  if (truck.streak_length >= STREAK_LENGTH) {
    end_streaks(truck);
    return true;
  }
  draw_streaks(truck);
  return false;
}
