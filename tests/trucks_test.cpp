// The trucks: placement, the aim angle, the gun's slew, its geometry and the drawn trucks.
#include "city/trucks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/support/draw_capture.h"

namespace {

// Returns a truck as place_truck leaves it, so that tests can set the aim and gun fields
// themselves. The tests follow a truck's path: placement fixes the pivot, aim_gun stores the aim
// point and its angle, slew_gun moves gun_angle towards that angle, gun_points turns it into
// coordinates, and draw_trucks draws them. Positions are written for the left truck where
// possible, since a right truck is its mirror image about x = 0.
Truck placed(int32_t t) {
  Truck truck;
  place_truck(truck, t);
  return truck;
}

TEST(TruckTest, TrucksStandOuterPairFirstFacingTheCentreWithPivotsAtTheRear) {
  struct Case {
    int32_t x, y, facing, pivot_x, pivot_y;
  };
  // The pivot is 27 behind the truck's x, against its facing, and 14 above its y: -250 - 27 = -277
  // for truck 0 and 250 + 27 = 277 for truck 1.
  const Case cases[TRUCK_COUNT] = {{-250, -208, 1, -277, -194},
                                   {250, -208, -1, 277, -194},
                                   {-180, -208, 1, -207, -194},
                                   {180, -208, -1, 207, -194}};
  for (int32_t t = 0; t < TRUCK_COUNT; ++t) {
    const Truck truck = placed(t);
    EXPECT_EQ(truck.x, cases[t].x) << t;
    EXPECT_EQ(truck.y, cases[t].y) << t;
    EXPECT_EQ(truck.facing, cases[t].facing) << t;
    EXPECT_EQ(truck.pivot_x, cases[t].pivot_x) << t;
    EXPECT_EQ(truck.pivot_y, cases[t].pivot_y) << t;
  }
}

TEST(TruckTest, AimAngleIsTheWholeDegreeElevationOfThePointSeenFromThePivot) {
  struct Case {
    int32_t truck, dx, dy, angle;
  };
  const Case cases[] = {
      {0, 100, 0, 0},                          // level in front
      {0, 0, 100, 90},                         // straight above
      {0, 0, -100, 90},                        // straight below
      {0, 300, 400, 53},                       // 53.13
      {0, 100, 100, 45},  {0, 100, -100, 45},  // below is taken positive
      {0, -100, 100, 45},                      // behind: the angle uses |dx|
      {1, -100, 173, 60},                      // 59.97, facing left
      {0, 2, 1, 27},                           // 26.57: a real division, not an integer one
      {0, 0, 0, 0},                            // the pivot itself: never a launch angle
  };
  for (const Case& c : cases) {
    Truck truck = placed(c.truck);
    // The offsets are added to the pivot, not to the truck's x and y, because the angle is
    // measured from there. For (300, 400) the result is 53.13 degrees, stored as 53.
    aim_gun(truck, truck.pivot_x + c.dx, truck.pivot_y + c.dy);
    EXPECT_EQ(truck.aim_angle, c.angle) << c.dx << "," << c.dy;
    // The point is stored as given, even behind or below the pivot; slew_gun reads it later to
    // tell those cases apart.
    EXPECT_EQ(truck.aim_x, truck.pivot_x + c.dx);
    EXPECT_EQ(truck.aim_y, truck.pivot_y + c.dy);
  }
}

TEST(TruckTest, GunSlewsByFiveAndStopsWithinFiveOfTheAim) {
  struct Case {
    int32_t aim, from, stop;
  };
  // The gun moves only while it is more than 5 from the aim. For aim 37 it stops at 35 from below
  // and at 40 from above; for aim 60 it stops at 55, since a difference of exactly 5 no longer
  // moves it.
  const Case cases[] = {{37, 0, 35}, {37, 90, 40}, {33, 0, 30}, {33, 90, 35},
                        {60, 0, 55}, {62, 0, 60},  {0, 45, 5},  {90, 0, 85}};
  for (const Case& c : cases) {
    Truck truck = placed(0);
    // A point in front of and above the pivot keeps slew_gun from replacing aim_angle, so the
    // angle set below is the one followed.
    truck.aim_x = truck.pivot_x + 100;
    truck.aim_y = truck.pivot_y + 100;
    truck.aim_angle = c.aim;
    truck.gun_angle = c.from;
    // The longest way, 0 to 85, takes 17 ticks; the remaining ones show that the gun then holds
    // still.
    for (int tick = 0; tick < 30; ++tick) {
      const int32_t before = truck.gun_angle;
      slew_gun(truck);
      EXPECT_LE(std::abs(truck.gun_angle - before), 5);
    }
    EXPECT_EQ(truck.gun_angle, c.stop) << "aim " << c.aim << " from " << c.from;
  }
}

TEST(TruckTest, AimBehindSwingsTheGunUpAndAimBelowSwingsItDown) {
  struct Case {
    const char* name;
    int32_t truck, aim_x, aim_y, aim_angle, gun;
  };
  // The points lie just past the pivot, at -278 against -277 and at -195 against -194, to test the
  // edge. The replaced angles 95 and -5 lie 5 beyond the range because the gun stops 5 short,
  // which lets it reach 90 and 0 exactly.
  const Case cases[] = {
      {"left of truck 0's pivot", 0, -278, 0, 95, 90},
      {"right of truck 1's pivot", 1, 278, 0, 95, 90},
      {"below, in front", 0, 0, -195, -5, 0},
      {"below and behind: below wins", 1, 290, -200, -5, 0},
  };
  for (const Case& c : cases) {
    Truck truck = placed(c.truck);
    truck.gun_angle = 45;
    truck.aim_x = c.aim_x;
    truck.aim_y = c.aim_y;
    // Starts equal to gun_angle, so the gun would not move at all unless slew_gun replaced this
    // value.
    truck.aim_angle = 45;
    for (int tick = 0; tick < 20; ++tick) slew_gun(truck);
    EXPECT_EQ(truck.aim_angle, c.aim_angle) << c.name;
    EXPECT_EQ(truck.gun_angle, c.gun) << c.name;
  }
}

void expect_point(const Point& p, int32_t x, int32_t y, const char* name) {
  EXPECT_EQ(p.x, x) << name;
  EXPECT_EQ(p.y, y) << name;
}

TEST(TruckTest, GunPointsAtFortyFiveDegreesAndTheirMirrorOnTheRightTruck) {
  struct Expected {
    const char* name;
    int32_t x, y;
  };
  // Coordinates for the left truck, rounded to whole numbers. G3 is 25 along the barrel and 2 to
  // its side: at 45 degrees that is 16 across and 19 up from the pivot (-277, -194), so (-261,
  // -175).
  const Expected points[8] = {{"G1", -280, -194}, {"G2", -277, -197}, {"G3", -261, -175},
                              {"G4", -258, -178}, {"G5", -267, -188}, {"G6", -266, -188},
                              {"Q", -255, -197},  {"R", -262, -191}};
  for (int32_t t : {0, 1}) {
    Truck truck = placed(t);
    truck.gun_angle = 45;
    const GunPoints gp = gun_points(truck);
    const Point got[8] = {gp.g[0], gp.g[1], gp.g[2], gp.g[3], gp.g[4], gp.g[5], gp.q, gp.r};
    // Only x changes sign for the right truck; G3 becomes (261, -175).
    const int32_t mirror = t == 0 ? 1 : -1;
    for (int i = 0; i < 8; ++i) {
      expect_point(got[i], mirror * points[i].x, points[i].y, points[i].name);
    }
  }
}

TEST(TruckTest, BarrelLiesLevelAtZeroAndUprightAtNinety) {
  struct Case {
    int32_t angle, min_x, max_x, min_y, max_y;
  };
  // The barrel reaches 2 behind the pivot, 25 ahead of it and 2 to either side. At 0 the length
  // lies in x, -279 to -252; at 90 it lies in y, -196 to -169.
  for (const Case c : {Case{0, -279, -252, -196, -192}, Case{90, -279, -275, -196, -169}}) {
    Truck truck = placed(0);
    truck.gun_angle = c.angle;
    const GunPoints gp = gun_points(truck);
    int32_t min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    // Only the first four points are the barrel's corners; the others would widen the box.
    for (int i = 0; i < 4; ++i) {
      min_x = std::min(min_x, gp.g[i].x);
      max_x = std::max(max_x, gp.g[i].x);
      min_y = std::min(min_y, gp.g[i].y);
      max_y = std::max(max_y, gp.g[i].y);
    }
    EXPECT_EQ(min_x, c.min_x) << c.angle;
    EXPECT_EQ(max_x, c.max_x) << c.angle;
    EXPECT_EQ(min_y, c.min_y) << c.angle;
    EXPECT_EQ(max_y, c.max_y) << c.angle;
  }
}

class DrawTrucksTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  Game& g = *game;
  // Runs before each test, so the trucks stand in their places before anything is drawn.
  void SetUp() override {
    for (int32_t t = 0; t < TRUCK_COUNT; ++t) place_truck(g.trucks[t], t);
  }
};

TEST_F(DrawTrucksTest, EachTruckIsItsGunThenItsBodyInSeventyFourPrimitives) {
  draw_trucks(g);
  const std::vector<std::string>& calls = kit.calls();
  // Stops the test on a wrong count, because the fixed indexes below reach into the fourth truck's
  // block of 74.
  ASSERT_EQ(calls.size(), 74u * 4);
  const std::vector<std::string> first(calls.begin(), calls.begin() + 13);
  const std::vector<std::string> expected = {
      "triangle 19 -279 -192 -279 -196 -252 -192 0",
      "triangle 19 -252 -196 -279 -196 -252 -192 0",
      "line 0 -252 -196 -252 -192 1",
      "line 0 -279 -196 -279 -192 1",
      "line 0 -252 -196 -279 -196 1",
      "line 0 -252 -192 -279 -192 1",
      "line 0 -266 -197 -264 -198 1",
      "line 19 -264 -198 -255 -197 2",
      "rectangle 0 -266 -197 -265 -198 0",
      "rectangle 14 -278 -202 -230 -204 0",
      "circle 0 -274 -205 3",
      "circle 0 -266 -205 3",
      "circle 0 -258 -205 3",
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(calls[36], "line 0 -239 -196 -239 -201 0") << "the one line of width 0";
  EXPECT_EQ(calls[73], "triangle 0 -277 -192 -278 -201 -273 -201 1");
  // Truck 1 mirrors truck 0 about x = 0; trucks 2 and 3 follow.
  EXPECT_EQ(calls[74], "triangle 19 279 -192 279 -196 252 -192 0");
  // The first nine primitives are the gun, so index 9 of each block is the first of the body.
  // Truck 2 stands 70 to the right of truck 0, which moves -278 to -208.
  EXPECT_EQ(calls[74 + 9], "rectangle 14 278 -202 230 -204 0");
  EXPECT_EQ(calls[74 + 73], "triangle 0 277 -192 278 -201 273 -201 1");
  EXPECT_EQ(calls[2 * 74 + 9], "rectangle 14 -208 -202 -160 -204 0");
  EXPECT_EQ(calls[3 * 74 + 9], "rectangle 14 208 -202 160 -204 0");
}

TEST_F(DrawTrucksTest, TruckColourPaintsTheTwentySevenTruckColouredPrimitives) {
  g.truck_colour = 7;
  for (Truck& t : g.trucks) t.gun_angle = 45;
  draw_trucks(g);
  const std::vector<std::string>& calls = kit.calls();
  ASSERT_EQ(calls.size(), 74u * 4);
  for (int t = 0; t < TRUCK_COUNT; ++t) {
    // The colour is the first number after the name, so " 7 " has to begin at the first space. A 7
    // further along, as a coordinate or radius, does not count.
    const auto coloured =
        std::count_if(calls.begin() + 74 * t, calls.begin() + 74 * (t + 1),
                      [](const std::string& s) { return s.find(" 7 ") == s.find(' '); });
    EXPECT_EQ(coloured, 27) << "truck " << t;
  }
  // The barrel's first triangle uses G1, G2 and G3 at 45 degrees, which ties the drawing to the
  // points from gun_points.
  EXPECT_EQ(calls[0], "triangle 7 -280 -194 -277 -197 -261 -175 0");
  EXPECT_EQ(calls[7], "line 7 -262 -191 -255 -197 2") << "the ram from R to Q";
}

}  // namespace
