// The city: generation, the background and its buildings, the sinking step, windows, the road.
#include "city/city.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Checks the generated city, the drawing of background, buildings, windows and road, and the
// sinking of destroyed buildings. Tests of random behaviour seed the generator, run the code, then
// seed it again and replay the draws by hand. Drawing tests set up one known building and compare
// the recorded calls by their position in the list, so they rely on a fixed number of calls before
// the building. Calls pile up in the session, so a test that loops over cases clears them before
// each drawing.
std::vector<std::string> words(const std::string& call) {
  std::istringstream in(call);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The next three values of the generator after `draws` draws from `seed`.
std::vector<int32_t> values_after(uint32_t seed, int draws) {
  game_srand(seed);
  for (int i = 0; i < draws; ++i) game_rand();
  return {game_rand(), game_rand(), game_rand()};
}

// Two runs stand at the same place in the random sequence when these three values agree. The
// braced list is evaluated from left to right, so the order of the draws is fixed. The call itself
// moves the generator on by three.
std::vector<int32_t> next_values() {
  return {game_rand(), game_rand(), game_rand()};
}

// Sky, plain, band and the 20 mountains come before the first building.
constexpr size_t FIRST_BUILDING_CALL = 3 + MOUNTAIN_COUNT;

class CityTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  // Members are initialised in the order they are declared, so game has to stand before the
  // reference bound to it.
  Game& g = *game;

  // One building of the given size at x = 0, and stars that are all hidden below the horizon.
  void one_building(int32_t width, int32_t height) {
    g.building_count = 1;
    Building& b = g.buildings[0];
    b.x = 0;
    b.width = width;
    b.height = height;
    b.base_y = -230;
    b.colour = 22;
    // Hidden stars add no pixel calls, which keeps FIRST_BUILDING_CALL valid at night too.
    for (Star& s : g.stars) s = {0, -150};
  }
};

TEST_F(CityTest, GenerationDrawsColourHeightWidthXPerBuildingInThatOrder) {
  g.building_count = 20;
  for (int32_t i = 0; i < 20; ++i) {
    // Stale marks of an earlier city, which generation has to clear.
    g.buildings[i].destroyed = 1;
    g.buildings[i].debris_age = 12;
  }
  game_srand(99);
  generate_city(g);
  const std::vector<int32_t> after = next_values();

  game_srand(99);
  const int32_t colours[3] = {23, 22, 1};
  for (int32_t i = 0; i < 20; ++i) {
    const Building& b = g.buildings[i];
    // The expected values are drawn while they are compared, so these four checks must stay in the
    // order colour, height, width, x. The ranges are heights 50 to 249, widths 35 to 64 and x from
    // -300 to 299.
    EXPECT_EQ(b.colour, colours[game_rand() % 3]) << i;
    EXPECT_EQ(b.height, game_rand() % 200 + 50) << i;
    EXPECT_EQ(b.width, game_rand() % 30 + 35) << i;
    EXPECT_EQ(b.x, game_rand() % 600 - 300) << i;
    EXPECT_EQ(b.base_y, -230);
    EXPECT_EQ(b.destroyed, 0);
    EXPECT_EQ(b.debris_age, 0);
  }
  EXPECT_EQ(after, next_values()) << "four draws per building, no more";
  EXPECT_EQ(g.buildings[20].height, 0) << "only building_count records are filled";
}

TEST_F(CityTest, BackgroundIsSkyPlainBandThenMountainsThenBuildingWithOutline) {
  struct Case {
    int32_t night;
    const char* sky;
  };
  for (const Case c : {Case{0, "4"}, Case{1, "0"}}) {
    one_building(35, 50);
    g.night = c.night;
    // Mountain 3 gets corners of its own so that its call can be told apart; it comes after three
    // rectangles and mountains 0 to 2.
    g.mountains[3] = {10, {400, -100}, {-300, -100}, {20, 80}};
    kit.clear_calls();
    draw_city(g);
    const std::vector<std::string>& calls = kit.calls();
    ASSERT_EQ(calls.size(), FIRST_BUILDING_CALL + 2) << "night " << c.night;
    EXPECT_EQ(calls[0], std::string("rectangle ") + c.sky + " 300 250 -300 -250 0");
    EXPECT_EQ(calls[1], "rectangle 14 300 -100 -300 -233 0");
    EXPECT_EQ(calls[2], std::string("rectangle ") + c.sky + " 300 -233 -300 -250 0");
    EXPECT_EQ(calls[3 + 3], "triangle 10 400 -100 -300 -100 20 80 0");
    // Half of width 35 is 17 in integer division, so the building spans -17 to 17, and its top is
    // -230 + 50 = -180.
    EXPECT_EQ(calls[FIRST_BUILDING_CALL], "rectangle 22 -17 -180 17 -230 0");
    EXPECT_EQ(calls[FIRST_BUILDING_CALL + 1], "rectangle 0 -17 -180 17 -230 1");
  }
}

TEST_F(CityTest, DestroyedBuildingSinksByFourPerPassDownToAStub) {
  struct Case {
    int32_t height, stub, passes;
  };
  // A building loses 4 per pass while it is higher than 20. From 50 it reaches 22 after seven
  // passes and 18 after the eighth; 21 still drops once to 17, while 20 stays. 249 is the greatest
  // height that generation gives.
  for (const Case c : {Case{50, 18, 8}, Case{249, 17, 58}, Case{21, 17, 1}, Case{20, 20, 0}}) {
    one_building(40, c.height);
    destroy_building(g, 0);
    game_srand(5);
    int32_t passes = 0;
    for (int pass = 0; pass < 100; ++pass) {
      const int32_t x = g.buildings[0].x;
      draw_city(g);
      EXPECT_LE(std::abs(g.buildings[0].x - x), 1);
      // The flag describes the pass just drawn, so it is counted after draw_city, and it is back
      // at 0 once the stub is reached.
      if (g.buildings[0].sinking == 1) ++passes;
    }
    EXPECT_EQ(passes, c.passes) << "height " << c.height;
    EXPECT_EQ(g.buildings[0].height, c.stub) << "height " << c.height;
    EXPECT_EQ(g.buildings[0].sinking, 0);
    EXPECT_EQ(g.buildings[0].destroyed, 1);
  }
}

TEST_F(CityTest, StandingBuildingNeitherSinksNorDrawsRandomNumbers) {
  one_building(40, 100);
  // A leftover flag on a standing building has to be cleared by the drawing, otherwise its debris
  // would run.
  g.buildings[0].sinking = 1;
  game_srand(3);
  draw_city(g);
  EXPECT_EQ(g.buildings[0].height, 100);
  EXPECT_EQ(g.buildings[0].sinking, 0);
  // Read before values_after, which seeds the generator again.
  const std::vector<int32_t> after = next_values();
  EXPECT_EQ(after, values_after(3, 0));
}

struct WindowCase {
  int32_t width, height, night;
  const char* colour;
  std::vector<int32_t> lefts;
  std::vector<int32_t> tops;
};

TEST_F(CityTest, WindowsFillTheFrontInRowsFromTheTopAndColumnsFromTheLeft) {
  // A window is 2 wide and 4 high. The first stands 4 in from the left edge and 4 below the top,
  // and the next follow every 8. Width 35 starts at -17 + 4 = -13. Width 64 stops at 20, as the
  // column at 28 is not drawn. Height 17 has its top at -213, so its rows start at -217 and -225.
  const WindowCase cases[] = {
      {35, 50, 0, "0", {-13, -5, 3, 11}, {-184, -192, -200, -208, -216, -224}},
      {64, 50, 1, "5", {-28, -20, -12, -4, 4, 12, 20}, {-184, -192, -200, -208, -216, -224}},
      {35, 18, 1, "5", {-13, -5, 3, 11}, {-216, -224}},
      {35, 17, 0, "0", {-13, -5, 3, 11}, {-217, -225}},
  };
  for (const WindowCase& c : cases) {
    one_building(c.width, c.height);
    g.night = c.night;
    g.lit_windows = 1;
    kit.clear_calls();
    draw_city(g);
    std::vector<std::string> expected;
    // Rows are the outer loop because the calls are compared in order, a whole row before the next
    // one below.
    for (int32_t top : c.tops) {
      for (int32_t left : c.lefts) {
        expected.push_back("rectangle " + std::string(c.colour) + " " + std::to_string(left) + " " +
                           std::to_string(top) + " " + std::to_string(left + 2) + " " +
                           std::to_string(top - 4) + " 0");
      }
    }
    // Skips the background, then the building's body and outline.
    const std::vector<std::string> windows(kit.calls().begin() + FIRST_BUILDING_CALL + 2,
                                           kit.calls().end());
    EXPECT_EQ(windows, expected) << "width " << c.width << " height " << c.height;
  }
}

TEST_F(CityTest, UnlitWindowsAreNotDrawn) {
  one_building(64, 200);
  g.lit_windows = 0;
  draw_city(g);
  EXPECT_EQ(kit.calls().size(), FIRST_BUILDING_CALL + 2);
}

TEST_F(CityTest, WindowsOfASinkingBuildingFollowTheLoweredAndShiftedBuilding) {
  one_building(35, 50);
  g.lit_windows = 1;
  destroy_building(g, 0);
  game_srand(11);
  draw_city(g);
  const Building& b = g.buildings[0];
  ASSERT_EQ(b.height, 46);
  const std::vector<std::string>& calls = kit.calls();
  EXPECT_EQ(calls[FIRST_BUILDING_CALL], "rectangle 22 -17 -180 17 -230 0")
      << "the outline stands where the building was before the step";
  const std::vector<std::string> first = words(calls[FIRST_BUILDING_CALL + 2]);
  // Fields 2 and 3 of the call are the left and top of the first window. It uses the building's
  // new x and the height 46 after the step, so its top is -188 and not -184.
  EXPECT_EQ(std::stoi(first[2]), b.x - 13);
  EXPECT_EQ(std::stoi(first[3]), -230 + 46 - 4);
}

TEST_F(CityTest, NightRollsAStarColourForEveryStarAlsoTheHiddenOnes) {
  struct Case {
    const char* name;
    int32_t night, destroyed, draws;
  };
  const Case cases[] = {
      {"day", 0, 0, 0},
      {"night, all stars hidden", 1, 0, 200},
      {"night, one sinking building after the stars", 1, 1, 201},
  };
  for (const Case& c : cases) {
    one_building(40, 100);
    g.night = c.night;
    g.buildings[0].destroyed = c.destroyed;
    kit.clear_calls();
    game_srand(21);
    draw_city(g);
    const std::vector<int32_t> after = next_values();
    EXPECT_EQ(after, values_after(21, c.draws)) << c.name;
    const auto pixels = std::count_if(kit.calls().begin(), kit.calls().end(),
                                      [](auto& s) { return s.rfind("pixel", 0) == 0; });
    EXPECT_EQ(pixels, 0) << c.name;
  }
}

TEST_F(CityTest, StarColourRollGivesYellowOrangeOrThePreviousStarsColour) {
  one_building(40, 100);
  g.night = 1;
  // Stars with an even index are visible and the others lie at -100, which already counts as
  // hidden. Each star has its own x, so a pixel shows which star it belongs to.
  for (int32_t i = 0; i < STAR_COUNT; ++i) g.stars[i] = {i - 100, i % 2 == 0 ? 50 : -100};
  // A seed whose first roll is 1, so the first star has no previous colour (yellow then).
  uint32_t seed = 1;
  for (;; ++seed) {
    game_srand(seed);
    if (game_rand() % 3 == 1) break;
  }
  game_srand(seed);
  draw_city(g);

  game_srand(seed);
  std::vector<std::string> expected;
  int32_t colour = 5;
  for (int32_t i = 0; i < STAR_COUNT; ++i) {
    const int32_t roll = game_rand() % 3;
    // Roll 0 gives 5, roll 2 gives 13 and roll 1 keeps the colour carried over, also from a hidden
    // star. With rolls 1, 2, 1 star 0 is drawn in 5, star 1 is hidden but sets 13, and star 2 is
    // drawn in 13.
    colour = roll == 0 ? 5 : roll == 2 ? 13 : colour;
    if (i % 2 == 0) {
      expected.push_back("pixel " + std::to_string(colour) + " " + std::to_string(i - 100) + " 50");
    }
  }
  // The 100 visible stars follow the three background rectangles.
  const std::vector<std::string> stars(kit.calls().begin() + 3, kit.calls().begin() + 3 + 100);
  EXPECT_EQ(stars, expected);
  EXPECT_EQ(kit.calls()[3 + 100].rfind("triangle", 0), 0u) << "mountains over the stars";
}

TEST_F(CityTest, RoadIsDrawnInItsNineStepsWithTheCoverStripLast) {
  draw_road();
  const std::vector<std::string> calls = kit.take_calls();
  ASSERT_EQ(calls.size(), 1u + 80 + 1 + 80 + 2 + 2 + 16 + 2 + 2);
  EXPECT_EQ(calls[0], "rectangle 22 300 -202 -300 -220 0");
  // Dash rows: 40 dashes each, at -217, -214, then after the yellow line -208, -205.
  const int32_t rows[4] = {-217, -214, -208, -205};
  // The second pair of rows starts at 82 and not 81, because the yellow line takes call 81. Dashes
  // are 10 long and start every 15, so the fortieth starts at -300 + 39 * 15 = 285.
  const size_t row_start[4] = {1, 41, 82, 122};
  for (int r = 0; r < 4; ++r) {
    const std::string y = std::to_string(rows[r]);
    EXPECT_EQ(calls[row_start[r]], "line 1 -300 " + y + " -290 " + y + " 1");
    EXPECT_EQ(calls[row_start[r] + 39], "line 1 285 " + y + " 295 " + y + " 1");
  }
  EXPECT_EQ(calls[81], "line 5 -300 -211 300 -211 1");
  EXPECT_EQ(calls[162], "line 1 -300 -202 300 -202 1");
  EXPECT_EQ(calls[163], "line 1 -300 -220 300 -220 1");
  EXPECT_EQ(calls[164], "rectangle 23 -300 -221 300 -227 0");
  EXPECT_EQ(calls[165], "rectangle 0 -300 -221 300 -227 1");
  EXPECT_EQ(calls[166], "rectangle 23 -300 -227 -285 -250 0");
  // Eight pairs of body and outline fill calls 166 to 181, one every 75, so the eighth starts at
  // -300 + 7 * 75 = 225.
  EXPECT_EQ(calls[180], "rectangle 23 225 -227 240 -250 0");
  EXPECT_EQ(calls[181], "rectangle 0 225 -227 240 -250 1");
  EXPECT_EQ(calls[182], "rectangle 23 -300 -201 300 -196 0");
  EXPECT_EQ(calls[183], "rectangle 0 -300 -201 300 -196 1");
  // This strip lies over the road edge at -220 and the dash row at -217. Drawn any earlier than
  // those, it would leave them showing on top.
  EXPECT_EQ(calls[184], "rectangle 23 -300 -221 300 -214 0");
  EXPECT_EQ(calls[185], "rectangle 0 -300 -221 300 -214 1");
}

TEST_F(CityTest, DestroyingMarksOnlyTheFlag) {
  one_building(40, 100);
  g.buildings[0].debris_age = 3;
  destroy_building(g, 0);
  // Destroying the same building twice has to change nothing more. Lowering it and setting the
  // sinking flag is left to draw_city.
  destroy_building(g, 0);
  EXPECT_EQ(g.buildings[0].destroyed, 1);
  EXPECT_EQ(g.buildings[0].height, 100);
  EXPECT_EQ(g.buildings[0].sinking, 0);
  EXPECT_EQ(g.buildings[0].debris_age, 3);
}

}  // namespace
