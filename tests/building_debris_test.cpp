// The debris of bombed buildings: its random pieces, placement and flight while the building sinks.
#include "city/building_debris.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "city/city.h"
#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Checks building debris against a replay of the random sequence, computed flight paths and
// recorded drawing calls. init_building_debris fills a building's pieces, place_building_debris
// moves them to its foot, and step_building_debris draws and then moves them once per pass. The
// step depends on the sinking flag that draw_city sets, so a test that leaves out draw_city sets
// the flag itself.
class BuildingDebrisTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  Game& g = *game;
};

TEST_F(BuildingDebrisTest, PiecesDrawColourThenXOffsetsThenYOffsetsThenVelocities) {
  g.building_count = 3;
  game_srand(42);
  init_building_debris(g);
  const int32_t after = game_rand();

  game_srand(42);
  const int32_t colours[4] = {0, 23, 22, 1};
  for (int32_t b = 0; b < 3; ++b) {
    for (const BuildingDebrisPiece& p : g.buildings[b].building_debris) {
      ASSERT_EQ(p.colour, colours[game_rand() % 4]);
      ASSERT_EQ(p.dx1, game_rand() % 4 - 2);
      ASSERT_EQ(p.dx2, game_rand() % 4 - 2);
      ASSERT_EQ(p.dx3, game_rand() % 4 - 2);
      ASSERT_EQ(p.dy1, game_rand() % 4 - 2);
      ASSERT_EQ(p.dy2, game_rand() % 4 - 2);
      ASSERT_EQ(p.dy3, game_rand() % 4 - 2);
      ASSERT_EQ(p.vx, game_rand() % 8 - 4);
      ASSERT_EQ(p.vy, game_rand() % 12);
    }
  }
  EXPECT_EQ(game_rand(), after) << "nine draws per piece";
  EXPECT_EQ(g.buildings[3].building_debris[0].vy, 0) << "only building_count buildings";
}

TEST_F(BuildingDebrisTest, PlacingPutsEveryPieceAtTheFootAndChangesNothingElse) {
  Building& b = g.buildings[4];
  b.debris_age = 7;
  // The initialiser order is x, y, vx, vy, colour, then dx1, dy1, dx2, dy2, dx3, dy3, unlike the
  // random draws, which take the three x offsets first.
  for (BuildingDebrisPiece& p : b.building_debris) p = {5, 6, 2, 9, 22, 1, -1, 0, 1, -2, 0};
  place_building_debris(g, 4, -123);
  for (const BuildingDebrisPiece& p : b.building_debris) {
    EXPECT_EQ(p.x, -123);
    EXPECT_EQ(p.y, -230);
    EXPECT_EQ(p.vx, 2);
    EXPECT_EQ(p.vy, 9);
  }
  EXPECT_EQ(b.debris_age, 7);
  EXPECT_EQ(b.destroyed, 0);
}

TEST_F(BuildingDebrisTest, PiecesRiseByTheirSpeedLessADropThatGrowsWithTheSquareOfTheAge) {
  // Each entry equals the age squared over 36, rounded to nearest: age 4 gives 0.44, so 0, and age
  // 23 gives 14.7, so 15. The thirty entries add up to 235.
  const int32_t drops[30] = {0, 0, 0, 0, 0,  1,  1,  1,  2,  2,  3,  3,  4,  5,  5,
                             6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19, 20, 22, 23};
  Building& b = g.buildings[0];
  b.building_debris[0].vy = 0;
  b.building_debris[1].vy = 11;
  b.building_debris[1].vx = -4;
  place_building_debris(g, 0, 50);
  for (int32_t age = 0; age < 30; ++age) {
    b.sinking = 1;
    const int32_t y0 = b.building_debris[0].y;
    step_building_debris(g, 0);
    EXPECT_EQ(y0 - b.building_debris[0].y, drops[age]) << "age " << age;
  }
  EXPECT_EQ(b.debris_age, 30);
  EXPECT_EQ(b.building_debris[0].y, -230 - 235);
  // Thirty rises of 11 make 330, less the summed drop of 235.
  EXPECT_EQ(b.building_debris[1].y, -230 + 95);
  EXPECT_EQ(b.building_debris[1].x, 50 - 4 * 30);

  // At age 30 the debris is done for good.
  kit.clear_calls();
  // The flag is set again, so the age of 30 alone has to stop the drawing and the movement.
  b.sinking = 1;
  step_building_debris(g, 0);
  EXPECT_TRUE(kit.calls().empty());
  EXPECT_EQ(b.building_debris[0].y, -230 - 235);
  EXPECT_EQ(b.debris_age, 30);
}

TEST_F(BuildingDebrisTest, PiecesAreDrawnAsWideOutlinedTrianglesBeforeTheyMove) {
  Building& b = g.buildings[0];
  for (BuildingDebrisPiece& p : b.building_debris) p = {0, 0, 3, 5, 23, 1, -1, -2, 0, 0, -2};
  b.building_debris[39].colour = 1;
  place_building_debris(g, 0, 100);
  b.sinking = 1;
  step_building_debris(g, 0);
  const std::vector<std::string>& calls = kit.calls();
  ASSERT_EQ(calls.size(), 40u);
  // The corners are the foot (100, -230) plus the offset pairs (1, -1), (-2, 0) and (0, -2); the
  // move by (3, 5) follows the drawing.
  EXPECT_EQ(calls[0], "triangle 23 101 -231 98 -230 100 -232 3");
  EXPECT_EQ(calls[39], "triangle 1 101 -231 98 -230 100 -232 3");
  EXPECT_EQ(b.building_debris[0].x, 103);
  EXPECT_EQ(b.building_debris[0].y, -225);
}

TEST_F(BuildingDebrisTest, DebrisRunsOnlyWhileItsBuildingSinks) {
  struct Case {
    int32_t height, passes;
  };
  // Sinking takes 4 off the height per pass while it is above 20: 136 reaches 20 after 29 passes,
  // and 137 needs 30, the full life of the debris.
  for (const Case c : {Case{50, 8}, Case{137, 30}, Case{136, 29}}) {
    g.building_count = 1;
    Building& b = g.buildings[0];
    b.x = 0;
    b.width = 40;
    b.height = c.height;
    b.base_y = -230;
    b.destroyed = 0;
    b.debris_age = 0;
    place_building_debris(g, 0, 0);
    destroy_building(g, 0);
    int32_t drawn = 0;
    for (int pass = 0; pass < 60; ++pass) {
      // Has to run before the step, because it decides whether the building sinks in this pass.
      // Its own calls are cleared so that what remains comes from the debris.
      draw_city(g);
      kit.clear_calls();
      step_building_debris(g, 0);
      if (!kit.calls().empty()) ++drawn;
    }
    EXPECT_EQ(drawn, c.passes) << "height " << c.height;
    EXPECT_EQ(b.debris_age, c.passes) << "height " << c.height;
  }
}

}  // namespace
