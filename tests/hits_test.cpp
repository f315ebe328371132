// Bursts against aircraft: hit windows, points and kills, and the aircraft debris sets.
#include "aircraft/hits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Any value but 0 would do here: the debris tests expect it as the first number of a captured
// triangle, and 0 stands for black pieces.
constexpr int32_t ENEMY = 7;

// Every test starts with the whole fleet parked at x 350, far outside the reach of bursts near x
// 0, so only aircraft that a test places itself can be hit. A hit sends an aircraft back to that
// same x.
class HitTest : public ::testing::Test {
 protected:
  HitTest() : g(std::make_unique<Game>()) {
    g->enemy_colour = ENEMY;
    for (Helicopter& h : g->helicopters) h.x = 350;
    for (Bomber& b : g->bombers) b.x = 350;
  }

  // Both flags are set to 1, the one combination that can hit, so a test that wants other flags
  // must change them after this call.
  void burst(int32_t j, int32_t ax, int32_t ay) {
    Truck& t = g->trucks[j];
    t.lethal = 1;
    t.ready = 1;
    t.aim_x = ax;
    t.aim_y = ay;
  }

  // Declared before the game, so the session is built first and destroyed last.
  KitSession kit;
  std::unique_ptr<Game> g;
};

// The cases pin down both edges. A helicopter is hit when the burst is less than 30 away in x and
// 0 to 14 above it; for a bomber the limits are 40 and 0 to 19. A burst level with the aircraft
// counts, one unit lower does not.
TEST_F(HitTest, AircraftIsHitOnlyStrictlyInsideTheWindowBelowTheBurst) {
  struct Case {
    bool bomber;
    int32_t ax, ay;
    bool hit;
  };
  // Aircraft at (0, 100).
  const Case cases[] = {
      {false, 0, 100, true},   {false, 29, 100, true},  {false, -29, 100, true},
      {false, 0, 114, true},   {false, 30, 100, false}, {false, -30, 100, false},
      {false, 0, 115, false},  {false, 0, 99, false},   {true, 0, 100, true},
      {true, 39, 119, true},   {true, -39, 119, true},  {true, 40, 119, false},
      {true, -40, 100, false}, {true, 0, 120, false},   {true, 0, 99, false},
  };
  const int32_t j = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bomber ? "bomber" : "helicopter") + " burst at " +
                 std::to_string(c.ax) + ", " + std::to_string(c.ay));
    // Starting from values other than zero shows that a hit adds to the score and kills instead of
    // setting them.
    g->score = 10;
    g->kills = 3;
    g->helicopter_count = 1;
    g->bomber_count = 1;
    g->aircraft_debris[j].active = 0;
    g->aircraft_debris[j].age = 4;
    int32_t& x = c.bomber ? g->bombers[0].x : g->helicopters[0].x;
    x = 0;
    (c.bomber ? g->bombers[0].y : g->helicopters[0].y) = 100;
    burst(j, c.ax, c.ay);
    hit_test_burst(*g, j);
    const AircraftDebrisSet& set = g->aircraft_debris[j];
    if (c.hit) {
      EXPECT_EQ(x, 350);
      EXPECT_EQ(g->score, 10 + (c.bomber ? 150 : 75));
      EXPECT_EQ(g->kills, 4);
      EXPECT_EQ(set.active, 1);
      EXPECT_EQ(set.age, 4) << "a hit leaves the age alone";
      // The pieces start at the burst point, not at the aircraft; the off-centre cases, such as a
      // burst at x 29, tell the two apart.
      for (const AircraftDebrisPiece& p : set.pieces) {
        EXPECT_EQ(p.x, c.ax);
        EXPECT_EQ(p.y, c.ay);
      }
    } else {
      EXPECT_EQ(x, 0);
      EXPECT_EQ(g->score, 10);
      EXPECT_EQ(g->kills, 3);
      EXPECT_EQ(set.active, 0);
    }
    // The debris set used has the same index as the truck, so the other sets must stay idle.
    for (int32_t other : {0, 1, 3}) EXPECT_EQ(g->aircraft_debris[other].active, 0);
    // After a miss the aircraft still stands at x 0. Left there, the helicopter missed at (0, 99)
    // would also fall to the next case's bomber burst, giving 235 points instead of 160.
    x = 350;
  }
}

TEST_F(HitTest, BurstThatIsNotLethalOrWhoseShellIsNotReadyHitsNothing) {
  struct Case {
    int32_t lethal, ready;
  };
  // The last case shows that lethal must be exactly 1; another nonzero value does not hit. The
  // burst is 5 above the helicopter, well inside the window, so only the flags can prevent a hit.
  const Case cases[] = {{0, 1}, {1, 0}, {0, 0}, {2, 1}};
  g->helicopter_count = 1;
  g->helicopters[0] = {0, 100, 1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE("lethal " + std::to_string(c.lethal) + " ready " + std::to_string(c.ready));
    burst(0, 0, 105);
    g->trucks[0].lethal = c.lethal;
    g->trucks[0].ready = c.ready;
    hit_test_burst(*g, 0);
    EXPECT_EQ(g->helicopters[0].x, 0);
    EXPECT_EQ(g->score, 0);
    EXPECT_EQ(g->aircraft_debris[0].active, 0);
  }
}

TEST_F(HitTest, EveryAircraftInOneBurstIsBroughtDownAndScores) {
  g->helicopter_count = 3;
  g->bomber_count = 2;
  // Helicopter 1 stays parked between two that are hit, so the search must go on past both a hit
  // and a miss.
  g->helicopters[0] = {-10, 95, 1, 0, 0};
  g->helicopters[2] = {12, 100, -1, 0, 0};
  // At 30 across, this would be outside a helicopter's window but is inside a bomber's.
  g->bombers[1].x = 30;
  g->bombers[1].y = 90;
  g->bombers[2].x = 0;  // beyond bomber_count: not in play
  g->bombers[2].y = 100;
  g->helicopters[3] = {0, 100, 1, 0, 0};  // beyond helicopter_count
  burst(1, 0, 100);
  hit_test_burst(*g, 1);
  EXPECT_EQ(g->score, 75 + 75 + 150);
  EXPECT_EQ(g->kills, 3);
  EXPECT_EQ(g->helicopters[0].x, 350);
  EXPECT_EQ(g->helicopters[2].x, 350);
  EXPECT_EQ(g->bombers[1].x, 350);
  EXPECT_EQ(g->bombers[2].x, 0);
  EXPECT_EQ(g->helicopters[3].x, 0);
}

// Drops for ages 0 .. 24, then the set parks itself on the pass that finds age 25.
TEST_F(HitTest, DebrisFallsWithTheGrowingDropFor25PicturesThenParks) {
  const int32_t drops[25] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                             3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9};
  const int32_t j = 3;
  AircraftDebrisSet& set = g->aircraft_debris[j];
  set.active = 1;
  set.age = 0;
  // With no velocity or corner offsets, piece 0 shows the drop alone.
  for (AircraftDebrisPiece& p : set.pieces) p = {.x = 10, .y = 200, .colour = ENEMY};
  set.pieces[1] = {.x = 10,
                   .y = 200,
                   .vx = -3,
                   .vy = 5,
                   .colour = 0,
                   .dx1 = -2,
                   .dy1 = 1,
                   .dx2 = 0,
                   .dy2 = -1,
                   .dx3 = 1,
                   .dy3 = -2};

  for (int32_t age = 0; age < 25; ++age) {
    // Positions are read before the update because each picture is drawn at the old position and
    // the piece moves afterwards.
    const int32_t y0 = set.pieces[0].y, y1 = set.pieces[1].y, x1 = set.pieces[1].x;
    update_debris_set(*g, j);
    EXPECT_EQ(y0 - set.pieces[0].y, drops[age]) << "age " << age;
    EXPECT_EQ(set.pieces[1].y - y1, 5 - drops[age]) << "age " << age;
    EXPECT_EQ(set.pieces[1].x, x1 - 3);
    EXPECT_EQ(set.age, age + 1);
    std::vector<std::string> calls = kit.take_calls();
    ASSERT_EQ(calls.size(), 30u) << "age " << age;
    EXPECT_EQ(calls[0], "triangle 7 " + std::to_string(10) + " " + std::to_string(y0) + " 10 " +
                            std::to_string(y0) + " 10 " + std::to_string(y0) + " 3");
    // The corners are the position plus each offset pair: at age 0, position (10, 200) gives (8,
    // 201), (10, 199) and (11, 198).
    const std::string second = "triangle 0 " + std::to_string(x1 - 2) + " " +
                               std::to_string(y1 + 1) + " " + std::to_string(x1) + " " +
                               std::to_string(y1 - 1) + " " + std::to_string(x1 + 1) + " " +
                               std::to_string(y1 - 2) + " 3";
    EXPECT_EQ(calls[1], second);
    // By now 24 moves have been made. Their drops add up to 69, and piece 1 has also risen 24 x 5
    // = 120, a net gain of 51.
    if (age == 24) {
      EXPECT_EQ(y0, 200 - 69) << "fall between the first and last picture";
      EXPECT_EQ(y1, 200 + 51);
    }
  }

  update_debris_set(*g, j);
  EXPECT_TRUE(kit.take_calls().empty());
  EXPECT_EQ(set.active, 0);
  EXPECT_EQ(set.age, 0);
  for (const AircraftDebrisPiece& p : set.pieces) {
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 500);
  }
}

// A hit restarts the pieces at the burst point but keeps the age the set had reached.
TEST_F(HitTest, HitOnAFallingSetShowsOnlyItsRemainingPictures) {
  struct Case {
    int32_t active, age;
    int pictures;
  };
  // Pictures left are 25 minus the age: a set hit at age 10 still draws ages 10 to 24, which is
  // 15.
  const Case cases[] = {{0, 0, 25}, {1, 10, 15}, {1, 25, 0}};
  g->helicopter_count = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("age " + std::to_string(c.age));
    AircraftDebrisSet& set = g->aircraft_debris[0];
    set.active = c.active;
    set.age = c.age;
    g->helicopters[0] = {0, 100, 1, 0, 0};
    burst(0, 0, 100);
    hit_test_burst(*g, 0);
    g->trucks[0].lethal = 0;
    int pictures = 0;
    for (int pass = 0; pass < 30; ++pass) {
      update_debris_set(*g, 0);
      if (!kit.take_calls().empty()) ++pictures;
      // A set hit at age 25 parks at 500 on its first pass, so the check applies only where
      // pictures remain.
      if (pass == 0 && c.pictures > 0) {
        EXPECT_NE(set.pieces[0].y, 500);
      }
    }
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(set.active, 0);
  }
}

// For each piece: colour, six corner offsets, then vx and vy, in that order of draws.
TEST_F(HitTest, InitDrawsEveryPieceInOrderAndLeavesPositionsAlone) {
  // rand() % 20 -> velocity: (r - 10) * 0.5 rounded half away from zero.
  const int32_t velocity[20] = {-5, -5, -4, -4, -3, -3, -2, -2, -1, -1,
                                0,  1,  1,  2,  2,  3,  3,  4,  4,  5};
  g->enemy_colour = 12;
  g->aircraft_debris[2].active = 1;
  g->aircraft_debris[2].age = 9;
  g->aircraft_debris[2].pieces[4].x = 77;
  g->aircraft_debris[2].pieces[4].y = -66;
  // The expected values are drawn first from this seed, then the same seed is set again for the
  // real call. Each piece takes nine draws, so one draw extra, missing or out of order shifts what
  // follows.
  game_srand(2024);
  AircraftDebrisPiece want[AIRCRAFT_DEBRIS_SETS][AIRCRAFT_DEBRIS_PIECES];
  bool black = false, coloured = false;
  for (auto& set : want)
    for (AircraftDebrisPiece& p : set) {
      p.colour = game_rand() % 4 == 0 ? 0 : 12;
      (p.colour == 0 ? black : coloured) = true;
      int32_t* offsets[6] = {&p.dx1, &p.dy1, &p.dx2, &p.dy2, &p.dx3, &p.dy3};
      for (int32_t* o : offsets) *o = game_rand() % 4 - 2;
      // A remainder of 9 means -0.5, stored as -1; only 10 gives a standstill.
      p.vx = velocity[game_rand() % 20];
      p.vy = velocity[game_rand() % 20];
    }
  // Without both colours in the sample, the comparison below could not show that the choice is
  // made.
  ASSERT_TRUE(black && coloured);

  game_srand(2024);
  init_aircraft_debris(*g);
  for (int32_t j = 0; j < AIRCRAFT_DEBRIS_SETS; ++j)
    for (int32_t n = 0; n < AIRCRAFT_DEBRIS_PIECES; ++n) {
      SCOPED_TRACE("set " + std::to_string(j) + " piece " + std::to_string(n));
      const AircraftDebrisPiece& p = g->aircraft_debris[j].pieces[n];
      const AircraftDebrisPiece& w = want[j][n];
      EXPECT_EQ(p.colour, w.colour);
      EXPECT_EQ((std::vector<int32_t>{p.dx1, p.dy1, p.dx2, p.dy2, p.dx3, p.dy3}),
                (std::vector<int32_t>{w.dx1, w.dy1, w.dx2, w.dy2, w.dx3, w.dy3}));
      EXPECT_EQ(p.vx, w.vx);
      EXPECT_EQ(p.vy, w.vy);
    }
  EXPECT_EQ(g->aircraft_debris[2].active, 1);
  EXPECT_EQ(g->aircraft_debris[2].age, 9);
  EXPECT_EQ(g->aircraft_debris[2].pieces[4].x, 77);
  EXPECT_EQ(g->aircraft_debris[2].pieces[4].y, -66);
}

}  // namespace
