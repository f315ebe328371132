// Shells and bursts: firing, launch, flight, arrival, the spark rings and the streaks.
#include "city/shells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "city/trucks.h"
#include "game/battle.h"
#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Drives a truck's shot from the click that fires it, through launch and flight, to the burst at
// the aim point and its cost in score. Tests set or fire a truck of the fixture's Game and advance
// it with tick, which slews, latches and moves, and pass, which settles the burst and then draws.
// fly alternates the two until the shot is no longer pending. Results are read from the truck's
// fields, the score and the draw calls that the kit session records as text, so a changed drawing
// order fails as surely as a changed coordinate.
size_t count_kind(const std::vector<std::string>& calls, const char* kind) {
  // With a start position of 0, rfind can match only at the front of the string, so this is a
  // prefix test.
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [&](const std::string& s) { return s.rfind(kind, 0) == 0; }));
}

// Rebuilds the text of a recorded line call field by field, which lets tests compare whole strings
// rather than parse them.
std::string line(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
  return "line " + std::to_string(colour) + " " + std::to_string(x1) + " " + std::to_string(y1) +
         " " + std::to_string(x2) + " " + std::to_string(y2) + " " + std::to_string(width);
}

class ShellTest : public ::testing::Test {
 protected:
  // Members are constructed in declaration order, so the kit session exists before the Game and
  // outlives it.
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  // Has to stay below game, because its initialiser dereferences that pointer.
  Game& g = *game;

  // Table tests also call this between cases to give the trucks a fresh start. It leaves the score
  // and the random sequence alone.
  void SetUp() override {
    // As a new game leaves the trucks.
    for (int32_t t = 0; t < TRUCK_COUNT; ++t) {
      Truck& truck = g.trucks[t];
      // The reset comes first; assigning a new Truck after place_truck would wipe out the
      // placement.
      truck = Truck();
      place_truck(truck, t);
      truck.armed = 1;
      truck.ready = 1;
    }
  }

  // The truck step of one periodic tick for truck t, as the main loop runs it.
  void tick(int32_t t) {
    Truck& truck = g.trucks[t];
    // Slewing before latching lets the launch check see this tick's gun angle, and a shell that
    // launches makes its first move in the same tick.
    slew_gun(truck);
    latch_launch(truck);
    if (truck.launch_angle != 0) {
      move_shell(truck);
      // Added after the move, so the first move is made at speed 0 and the second at 5.
      truck.speed += 5.0;
    }
  }

  // The shell and burst steps of one pass for truck t, the burst's cost settled as the pass
  // settles it; returns what they drew.
  std::vector<std::string> pass(int32_t t) {
    // Drops calls recorded earlier, so the returned list holds this pass alone.
    kit.clear_calls();
    // Settling first means the cost is judged on the state that earlier passes left, not on what
    // this pass is about to draw.
    settle_burst(g, t);
    step_shell(g.trucks[t]);
    return kit.take_calls();
  }

  // Ticks with a pass after each until the shell of truck t has arrived; the passes' drawings.
  std::vector<std::vector<std::string>> fly(int32_t t) {
    std::vector<std::vector<std::string>> passes;
    // The limit of 100 ends the loop for a shot that stays pending, so callers check shot_pending
    // themselves.
    for (int n = 0; n < 100 && g.trucks[t].shot_pending == 1; ++n) {
      tick(t);
      passes.push_back(pass(t));
    }
    return passes;
  }
};

TEST_F(ShellTest, FiringNeedsAnArmedReadyTruckWithoutALethalBurst) {
  struct Case {
    int32_t armed, ready, lethal, fires;
  };
  // The first row meets all three conditions; each later row breaks exactly one of them.
  const Case cases[] = {{1, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}};
  for (const Case& c : cases) {
    SetUp();
    Truck& truck = g.trucks[0];
    truck.armed = c.armed;
    truck.ready = c.ready;
    truck.lethal = c.lethal;
    // A marker value: an accepted shot resets it to 0, while a refused one must leave 77 in place.
    truck.travelled = 77;
    fire_truck(truck, 23, 206);
    EXPECT_EQ(truck.shot_pending, c.fires);
    EXPECT_EQ(truck.aim_x, c.fires ? 23 : 0);
    // The flight line starts at (-277, -194), so (23, 206) is 300 across and 400 up. That is 500
    // away at 53.13 degrees, kept as 53.
    EXPECT_EQ(truck.aim_angle, c.fires ? 53 : 0);
    // Rings and streaks are marked active at firing already, though they are not drawn until the
    // shell has arrived.
    EXPECT_EQ(truck.rings_active, c.fires);
    EXPECT_EQ(truck.streaks_active, c.fires);
    EXPECT_EQ(truck.travelled, c.fires ? 0 : 77);
    if (c.fires) {
      EXPECT_EQ(truck.head_x, -277);
      EXPECT_EQ(truck.head_y, -194);
    }
  }
}

TEST_F(ShellTest, LaunchNeedsAPendingShotAndAnAimStrictlyInsideNinetyAndTheGunWithinTen) {
  struct Case {
    int32_t aim, gun, pending, ready, launches;
  };
  // Both limits are exclusive. For an aim of 60, guns at 51 and 69 launch while 50 and 70, exactly
  // ten off, do not. Aims of 1 and 89 launch, 0 and 90 do not. The rows for 95 and -5 keep the gun
  // within ten, so the aim alone rules them out.
  const Case cases[] = {
      {60, 55, 1, 1, 1}, {60, 51, 1, 1, 1}, {60, 50, 1, 1, 0}, {60, 69, 1, 1, 1}, {60, 70, 1, 1, 0},
      {60, 60, 0, 1, 0}, {60, 60, 1, 0, 0}, {1, 0, 1, 1, 1},   {89, 90, 1, 1, 1}, {0, 0, 1, 1, 0},
      {90, 90, 1, 1, 0}, {95, 90, 1, 1, 0}, {-5, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Truck truck;
    truck.aim_angle = c.aim;
    truck.gun_angle = c.gun;
    truck.shot_pending = c.pending;
    truck.ready = c.ready;
    latch_launch(truck);
    // The shell takes the aim angle, not the gun's: aim 60 with the gun at 55 launches at 60.
    EXPECT_EQ(truck.launch_angle, c.launches ? c.aim : 0) << "aim " << c.aim << " gun " << c.gun;
  }
}

TEST_F(ShellTest, ShellLeavesOnTheTickTheGunComesWithinTenAtTheAimAngle) {
  struct Case {
    int32_t dy, aim, gun_at_launch, gun_at_rest;
  };
  // 173 up for 100 across is 59.97 degrees and 188 up is 61.99, so the expected 60 and 62 show
  // rounding rather than truncation. The gun moves in steps of 5: at 50 it is exactly ten short of
  // 60, so launch waits for 55, where it also rests. For 62 it launches at 55, 7 short, and goes
  // on to 60.
  for (const Case c : {Case{173, 60, 55, 55}, Case{188, 62, 55, 60}}) {
    SetUp();
    Truck& truck = g.trucks[0];
    fire_truck(truck, truck.pivot_x + 100, truck.pivot_y + c.dy);
    ASSERT_EQ(truck.aim_angle, c.aim);
    while (truck.launch_angle == 0) tick(0);
    EXPECT_EQ(truck.gun_angle, c.gun_at_launch) << "aim " << c.aim;
    EXPECT_EQ(truck.launch_angle, c.aim);
    // Ticks without passes: the gun keeps slewing while no pass can end the flight.
    for (int n = 0; n < 5; ++n) tick(0);
    EXPECT_EQ(truck.gun_angle, c.gun_at_rest) << "aim " << c.aim;
  }
}

TEST_F(ShellTest, TravelledGrowsByASpeedThatGrowsByFivePerMove) {
  Truck& truck = g.trucks[0];
  truck.launch_angle = 53;
  // After n moves the distance is 5 * n * (n - 1) / 2, for example 5 * 15 * 14 / 2 = 525 after the
  // fifteenth.
  const int32_t expected[] = {0, 5, 15, 30, 50, 75, 105, 140, 180, 225, 275, 330, 390, 455, 525};
  for (int32_t travelled : expected) {
    move_shell(truck);
    // move_shell leaves the speed as it is, so the test raises it just as tick does.
    truck.speed += 5.0;
    EXPECT_EQ(truck.travelled, travelled);
  }
}

TEST_F(ShellTest, HeadNoseAndTailsLieOnTheFlightLineMirroredByFacing) {
  for (int32_t t : {0, 1}) {
    Truck& truck = g.trucks[t];
    truck.launch_angle = 53;
    truck.travelled = 30;
    // The move adds this speed to the 30 already travelled, giving 50. At 53 degrees that is 30
    // across and 40 up, which puts the head at (-247, -154).
    truck.speed = 20.0;
    move_shell(truck);
    // Facing flips the sign of x alone; heights are the same for both trucks.
    const int32_t m = truck.facing;
    EXPECT_EQ(truck.travelled, 50);
    EXPECT_EQ(truck.head_x, m * -247);
    EXPECT_EQ(truck.head_y, -154);
    // The nose lies 20 ahead of the head, at 70 along the line, and the tails 20, 10 and 3 behind
    // it, at 30, 40 and 47.
    EXPECT_EQ(truck.nose.x, m * -235);
    EXPECT_EQ(truck.nose.y, -138);
    EXPECT_EQ(truck.tail20.x, m * -259);
    EXPECT_EQ(truck.tail20.y, -170);
    EXPECT_EQ(truck.tail10.x, m * -253);
    EXPECT_EQ(truck.tail10.y, -162);
    EXPECT_EQ(truck.tail3.x, m * -249);
    EXPECT_EQ(truck.tail3.y, -156);
  }
}

TEST_F(ShellTest, ShellFiveHundredAwayIsDrawnUntilItsFifteenthMoveThenBursts) {
  Truck& truck = g.trucks[0];
  fire_truck(truck, 23, 206);
  int32_t moves = 0;
  int32_t drawn = 0;
  for (int n = 0; n < 100 && truck.shot_pending == 1; ++n) {
    tick(0);
    // Has to be read between the tick and the pass, because the arriving pass sets launch_angle
    // back to 0 and the last move would go uncounted.
    if (truck.launch_angle != 0) ++moves;
    const std::vector<std::string> calls = pass(0);
    if (truck.shot_pending == 0) {
      EXPECT_TRUE(calls.empty()) << "nothing is drawn on arrival";
      break;
    }
    if (truck.launch_angle == 0) {
      EXPECT_TRUE(calls.empty()) << "nothing while the gun slews";
      continue;
    }
    ++drawn;
    EXPECT_EQ(truck.ready, 0);
    const std::vector<std::string> expected = {
        line(23, truck.head_x, truck.head_y, truck.nose.x, truck.nose.y, 1),
        line(1, truck.head_x, truck.head_y, truck.tail20.x, truck.tail20.y, 1),
        line(1, truck.head_x, truck.head_y, truck.tail10.x, truck.tail10.y, 2),
        line(17, truck.head_x, truck.head_y, truck.tail3.x, truck.tail3.y, 2)};
    EXPECT_EQ(calls, expected);
    // A click while the shell flies is ignored.
    fire_truck(truck, 100, 100);
    EXPECT_EQ(truck.aim_x, 23);
  }
  // The fourteenth move reaches 455, short of the target at 500, and the fifteenth reaches 525.
  // That last move is made but not drawn.
  EXPECT_EQ(moves, 15);
  EXPECT_EQ(drawn, 14);
  EXPECT_EQ(truck.launch_angle, 0);
  EXPECT_EQ(truck.travelled, 0);
  EXPECT_EQ(truck.speed, 0.0);
  EXPECT_EQ(truck.ready, 1);
  EXPECT_EQ(truck.rings_active, 1);
  EXPECT_EQ(truck.radius, 0);
  EXPECT_EQ(truck.streaks_active, 1);
  EXPECT_EQ(truck.streak_length, 0);
  // Arrival only prepares the burst: it turns lethal in the next pass, which leaves room for one
  // more click.
  EXPECT_EQ(truck.lethal, 0);
}

TEST_F(ShellTest, TargetWithinTwentyOfThePivotBurstsWithoutAShellDrawn) {
  for (int32_t t : {0, 1}) {
    Truck& truck = g.trucks[t];
    // Multiplying by facing puts the target in front of either truck, at 45 degrees.
    fire_truck(truck, truck.pivot_x + truck.facing * 14, truck.pivot_y + 14);  // 19.8 away
    ASSERT_EQ(truck.aim_angle, 45);
    const auto passes = fly(t);
    for (const auto& calls : passes) EXPECT_EQ(count_kind(calls, "line"), 0u);
    EXPECT_EQ(truck.shot_pending, 0);
    EXPECT_EQ(truck.ready, 1);
    EXPECT_EQ(truck.gun_angle, 40) << "arrives on the launch tick";
  }
}

TEST_F(ShellTest, BurstRingsRunThirteenPassesStreaksFourteenAndTheFifteenthCostsFifteen) {
  Truck& truck = g.trucks[0];
  fire_truck(truck, -200, -100);
  fly(0);
  ASSERT_EQ(truck.shot_pending, 0);
  // Set after the flight, so that a drop to 85 can come only from the burst.
  g.score = 100;
  for (int n = 1; n <= 16; ++n) {
    const std::vector<std::string> calls = pass(0);
    // 25 spokes of 6 pixels make 150. The radius grows by 2 a pass, so the thirteen rings are
    // drawn at radii 0 to 24.
    EXPECT_EQ(count_kind(calls, "pixel"), n <= 13 ? 150u : 0u) << "pass " << n;
    EXPECT_EQ(count_kind(calls, "line"), n <= 14 ? 5u : 0u) << "pass " << n;
    EXPECT_EQ(truck.lethal, n <= 14 ? 1 : 0) << "pass " << n;
    EXPECT_EQ(truck.rings_active, n <= 13 ? 1 : 0) << "pass " << n;
    EXPECT_EQ(g.score, n <= 14 ? 100 : 85) << "pass " << n;
    // A new shot is refused while the burst is lethal and accepted once the streaks end.
    Truck copy = truck;
    // Fired on a copy, because an accepted shot would reset the burst under test.
    fire_truck(copy, 0, 0);
    EXPECT_EQ(copy.shot_pending, n <= 14 ? 0 : 1) << "pass " << n;
  }
}

TEST_F(ShellTest, RingSpokesPutSixPixelsOfOneRolledColourAtFractionsOfTheRadius) {
  Truck& truck = g.trucks[0];
  truck.aim_x = 10;
  truck.aim_y = -20;
  truck.rings_active = 1;
  truck.radius = 12;
  game_srand(8);
  const std::vector<std::string> calls = pass(0);
  // Taken straight after the pass to mark how far it advanced the random sequence.
  const int32_t next = game_rand();
  ASSERT_EQ(calls.size(), 150u);
  EXPECT_EQ(truck.radius, 14);

  // The same seed replays the rolls, so each spoke's colour can be predicted.
  game_srand(8);
  const int32_t colours[3] = {2, 5, 13};
  for (int spoke = 0; spoke < 25; ++spoke) {
    const std::string c = std::to_string(colours[game_rand() % 3]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[6 * spoke + k].rfind("pixel " + c + " ", 0), 0u);
  }
  EXPECT_EQ(game_rand(), next) << "one colour roll per spoke";

  // Spoke 0 lies along +x, spoke 6 along +y, spoke 24 on top of spoke 0.
  const int32_t fractions[6] = {12, 6, 4, 3, 2, 2};
  for (int k = 0; k < 6; ++k) {
    const std::string colour0 = calls[k].substr(6, calls[k].find(' ', 6) - 6);
    EXPECT_EQ(calls[k], "pixel " + colour0 + " " + std::to_string(10 + fractions[k]) + " -20");
    const std::string colour6 = calls[36 + k].substr(6, calls[36 + k].find(' ', 6) - 6);
    EXPECT_EQ(calls[36 + k], "pixel " + colour6 + " 10 " + std::to_string(-20 + fractions[k]));
    // Compared from the space after the colour onwards, since the two spokes roll their colours
    // separately.
    EXPECT_EQ(calls[144 + k].substr(calls[144 + k].find(' ', 6)),
              calls[k].substr(calls[k].find(' ', 6)));
  }
}

TEST_F(ShellTest, StreaksFanAlongTheAimAngleMirroredByFacing) {
  struct Case {
    int32_t truck, aim_angle, length;
    std::vector<std::pair<int32_t, int32_t>> ends;  // offsets before mirroring
  };
  // The first three ends reach two thirds of the length and the last two all of it: at 45 degrees
  // and length 30, (14, 14) is about 20 long and (19, 23) about 30. At length 0 five lines are
  // still drawn, each a point at the aim.
  const Case cases[] = {
      {0, 45, 30, {{11, 17}, {14, 14}, {17, 11}, {19, 23}, {23, 19}}},
      {1, 45, 30, {{11, 17}, {14, 14}, {17, 11}, {19, 23}, {23, 19}}},
      {0, 60, 39, {{8, 25}, {13, 23}, {17, 20}, {16, 36}, {23, 32}}},
      {0, 45, 21, {{8, 12}, {10, 10}, {12, 8}, {13, 16}, {16, 13}}},
      {0, 45, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  const int32_t colours[5] = {1, 5, 23, 5, 1};
  for (const Case& c : cases) {
    Truck& truck = g.trucks[c.truck];
    truck.aim_x = 40;
    truck.aim_y = 60;
    truck.aim_angle = c.aim_angle;
    truck.streaks_active = 1;
    truck.streak_length = c.length;
    const std::vector<std::string> calls = pass(c.truck);
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
      expected.push_back(
          line(colours[i], 40, 60, 40 + truck.facing * c.ends[i].first, 60 + c.ends[i].second, 1));
    }
    EXPECT_EQ(calls, expected) << "truck " << c.truck << " length " << c.length;
    EXPECT_EQ(truck.streak_length, c.length + 3);
    EXPECT_EQ(truck.lethal, 1);
  }
}

TEST_F(ShellTest, ClickInThePassAfterAnArrivalSuppressesThatBurst) {
  Truck& truck = g.trucks[0];
  fire_truck(truck, -200, -100);
  fly(0);
  ASSERT_EQ(truck.shot_pending, 0);
  // Accepted because the arrival left ready at 1 and lethal at 0; one pass later the burst would
  // refuse it.
  fire_truck(truck, -150, -120);
  EXPECT_EQ(truck.shot_pending, 1);
  EXPECT_TRUE(pass(0).empty());
  EXPECT_EQ(truck.lethal, 0);
  EXPECT_EQ(g.score, 0);

  // The new shot's arrival opens a fresh burst at its own aim point.
  fly(0);
  const std::vector<std::string> calls = pass(0);
  // At radius 0 the pixels fall on the aim point itself, which shows whose burst this is.
  EXPECT_EQ(calls[0].substr(calls[0].find(' ', 6)), " -150 -120");
  for (int n = 0; n < 20; ++n) pass(0);
  EXPECT_EQ(g.score, -15) << "only one burst is paid for";
}

TEST_F(ShellTest, AimBehindOrBelowThePivotNeverLaunchesAndTheNextClickIsAccepted) {
  struct Case {
    const char* name;
    int32_t truck, x, y, gun;
  };
  const Case cases[] = {
      {"behind truck 0", 0, -290, 0, 90},
      {"behind truck 1", 1, 290, 0, 90},
      {"below", 2, 0, -200, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Truck& truck = g.trucks[c.truck];
    // Starting midway makes the gun travel to its stop, 90 for an aim behind the truck and 0 for
    // one below.
    truck.gun_angle = 45;
    fire_truck(truck, c.x, c.y);
    for (int n = 0; n < 30; ++n) {
      tick(c.truck);
      EXPECT_TRUE(pass(c.truck).empty()) << c.name;
    }
    EXPECT_EQ(truck.launch_angle, 0) << c.name;
    EXPECT_EQ(truck.gun_angle, c.gun) << c.name;
    EXPECT_EQ(truck.shot_pending, 1) << c.name;
    // The pending shot does not block this click, since without a launch the truck is still ready.
    fire_truck(truck, 0, 100);
    EXPECT_EQ(truck.aim_x, 0) << c.name;
    EXPECT_EQ(truck.aim_y, 100) << c.name;
  }
}

}  // namespace
