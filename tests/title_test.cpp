// The intro explosion and flashes, the title letters and aircraft, and the title screen.
#include "game/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

using Calls = std::vector<std::string>;

// Steps the intro and title code by hand and compares the drawing calls, recorded as text, with
// exact lists. A test sets the tick counters on g, runs one step and takes the strings from kit,
// so order, colour and coordinates are checked together. The test framework builds a new fixture
// for each test, so neither counters nor calls carry over from one to the next. g is bound to
// *game and must stay declared after it.
class TitleTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  Game& g = *game;
};

// With a start position of 0, rfind can match only at the front, so a prefix further along in the
// string does not count.
bool starts_with(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Callers end the prefix with a space so that a number matches whole: "text 3 " does not count a
// text of colour 30.
size_t count_prefix(const Calls& calls, const char* prefix) {
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [&](const std::string& c) { return starts_with(c, prefix); }));
}

// Builds a string in the recorder's form, for expectations whose numbers are computed. The colour
// is part of the name: call("circle 1", {0, 0, 9}) gives "circle 1 0 0 9".
std::string call(const char* name, std::initializer_list<int32_t> args) {
  std::string out = name;
  for (int32_t a : args) {
    out += ' ';
    out += std::to_string(a);
  }
  return out;
}

// a = intro_ticks before the step; b = a squared, w = round(b * 0.05), inner = round(b * 0.5).
struct ExplosionRow {
  int32_t a, b, w, inner;
};

TEST_F(TitleTest, ExplosionStepDrawsTheCrossAndBothDiscsAtTheirSizes) {
  const ExplosionRow rows[] = {
      {0, 0, 0, 0},        // degenerate shapes of size 0
      {1, 1, 0, 1},        // the inner radius rounds a half up
      {3, 9, 0, 5},        //
      {4, 16, 1, 8},       // the first step with a visible half-width
      {10, 100, 5, 50},    // the arms reach 300
      {19, 361, 18, 181},  // the last growth step
  };
  for (const ExplosionRow& r : rows) {
    g.intro_ticks = r.a;
    kit.clear_calls();
    intro_step(g);
    // For a = 4, b is 16: the arms are round(0.8) = 1 to either side of the axis and reach 3 * 16
    // = 48 from the centre.
    const int32_t w = r.w, b3 = 3 * r.b;
    // The arms come in the order up, down, left, right, then the large disc, then the inner one
    // over it. The comparison is of whole lists, so a change of order fails as well.
    const Calls expected = {
        call("rectangle 22", {-w, b3, w, 0, 0}),
        call("rectangle 22", {-w, 0, w, -b3, 0}),
        call("rectangle 22", {-b3, w, 0, -w, 0}),
        call("rectangle 22", {0, w, b3, -w, 0}),
        call("circle 1", {0, 0, r.b}),
        call("circle 23", {0, 0, r.inner}),
    };
    EXPECT_EQ(kit.take_calls(), expected) << "intro_ticks " << r.a;
    EXPECT_EQ(g.intro_ticks, r.a + 1);
    EXPECT_EQ(g.intro_running, 1);
  }
}

TEST_F(TitleTest, FlashColoursFollowTheGeneratorRedYellowWhiteOrange) {
  // Twenty growth steps use the ticks 0 to 19, so starting at 20 goes straight to the flashes.
  g.intro_ticks = 20;
  // Seed 1 gives 41, 18467, 6334, 26500, 19169: remainders 1, 3, 2, 0, 1.
  game_srand(1);
  for (int i = 0; i < 5; ++i) intro_step(g);
  // The remainder by 4 picks the colour: 0 gives 2, 1 gives 5, 2 gives 1 and 3 gives 13. The
  // remainders 1, 3, 2, 0, 1 therefore give 5, 13, 1, 2, 5.
  const Calls expected = {
      "rectangle 5 300 250 -300 -250 0", "rectangle 13 300 250 -300 -250 0",
      "rectangle 1 300 250 -300 -250 0", "rectangle 2 300 250 -300 -250 0",
      "rectangle 5 300 250 -300 -250 0",
  };
  EXPECT_EQ(kit.take_calls(), expected);
  EXPECT_EQ(g.intro_flash_ticks, 5);
}

TEST_F(TitleTest, FlashesAreOnlyRedYellowWhiteOrangeWhateverTheSeed) {
  for (uint32_t seed : {0u, 7u, 12345u, 1700000000u}) {
    game_srand(seed);
    g.intro_ticks = 20;
    // The previous seed's loop left this at 20, where a step ends the intro and draws nothing, so
    // it has to be set back.
    g.intro_flash_ticks = 0;
    for (int i = 0; i < 20; ++i) intro_step(g);
    for (const std::string& call : kit.take_calls()) {
      const bool allowed =
          call == "rectangle 2 300 250 -300 -250 0" || call == "rectangle 5 300 250 -300 -250 0" ||
          call == "rectangle 1 300 250 -300 -250 0" || call == "rectangle 13 300 250 -300 -250 0";
      EXPECT_TRUE(allowed) << call << " (seed " << seed << ")";
    }
  }
}

TEST_F(TitleTest, IntroTakesFortyOneStepsTheLastDrawingNothing) {
  int steps = 0;
  // The bound of 100 ends the loop even if intro_running is never cleared. Clearing the calls
  // before each step leaves only the last step's drawing to check afterwards.
  while (g.intro_running == 1 && steps < 100) {
    kit.clear_calls();
    intro_step(g);
    ++steps;
  }
  // 20 growth steps, 20 flashes and one step that clears intro_running make 41. Neither counter
  // moves in that last step, so both end at 20.
  EXPECT_EQ(steps, 41);
  EXPECT_TRUE(kit.calls().empty()) << "the last intro step only shows the black picture";
  EXPECT_EQ(g.intro_ticks, 20);
  EXPECT_EQ(g.intro_flash_ticks, 20);
}

TEST_F(TitleTest, LettersAppearEveryThirdStepAndTheAircraftOnlyAfterStep42) {
  struct Row {
    int32_t title_ticks;
    size_t letters;
    bool aircraft;
  };
  // The count of letters is (title_ticks - 1) / 3 in whole numbers, at most 13: 6 gives 1, 7 gives
  // 2, 40 gives 13, and 43 would give 14 but stays at 13.
  const Row rows[] = {{3, 0, false},   {4, 1, false},   {6, 1, false},   {7, 2, false},
                      {39, 12, false}, {40, 13, false}, {42, 13, false}, {43, 13, true}};
  for (const Row& r : rows) {
    // A new game for each row keeps the aircraft and flags of one row out of the next.
    auto fresh = std::make_unique<Game>();
    fresh->title_ticks = r.title_ticks;
    kit.clear_calls();
    title_step(*fresh);
    const Calls calls = kit.take_calls();
    EXPECT_EQ(count_prefix(calls, "text 3 "), r.letters) << "title_ticks " << r.title_ticks;
    // Each of the two aircraft is 15 rectangles and triangles, and the letters are text calls, so
    // the sum is either 30 or 0.
    EXPECT_EQ(count_prefix(calls, "rectangle ") + count_prefix(calls, "triangle "),
              r.aircraft ? 30u : 0u)
        << "title_ticks " << r.title_ticks;
  }
}

TEST_F(TitleTest, OnlyZAtStepFourAndAllThirteenLettersInOrderAtForty) {
  g.title_ticks = 4;
  title_step(g);
  EXPECT_EQ(kit.take_calls(), Calls{"text 3 -140 0 20 \"Z\""});

  g.title_ticks = 40;
  title_step(g);
  // The letters stand 20 apart from -140 to 120. The place at -40 is left out for the gap between
  // the words, so 13 letters span 14 places.
  const Calls expected = {
      "text 3 -140 0 20 \"Z\"", "text 3 -120 0 20 \"A\"", "text 3 -100 0 20 \"N\"",
      "text 3 -80 0 20 \"T\"",  "text 3 -60 0 20 \"O\"",  "text 3 -20 0 20 \"K\"",
      "text 3 0 0 20 \"O\"",    "text 3 20 0 20 \"R\"",   "text 3 40 0 20 \"V\"",
      "text 3 60 0 20 \"E\"",   "text 3 80 0 20 \"L\"",   "text 3 100 0 20 \"I\"",
      "text 3 120 0 20 \"M\"",
  };
  EXPECT_EQ(kit.take_calls(), expected);
}

TEST_F(TitleTest, AircraftFlyInByFortyAndMeetInTheStepWithTitleTicks55) {
  std::vector<int32_t> upper_x, lower_x;
  // The same game is used throughout, so the aircraft keep their positions from step to step; only
  // title_ticks is set by hand.
  for (int32_t ticks = 43; ticks <= 57; ++ticks) {
    g.title_ticks = ticks;
    // Checking before and after the step pins the change to the step with 55 and shows that the
    // flag stays set through 57.
    EXPECT_EQ(g.title_ready, ticks > 55 ? 1 : 0) << "before the step with title_ticks " << ticks;
    title_step(g);
    EXPECT_EQ(g.title_ready, ticks >= 55 ? 1 : 0) << "after the step with title_ticks " << ticks;
    // The first primitive of each aircraft is its white body, X + 100D .. X - 140D.
    Calls bodies;
    for (const std::string& c : kit.take_calls()) {
      if (starts_with(c, "rectangle 1 ")) bodies.push_back(c);
    }
    // Each aircraft draws two white rectangles, the body first, so the bodies are at 0 and 2.
    // Stopping here on a wrong count keeps those indexes in range.
    ASSERT_EQ(bodies.size(), 4u);
    int32_t x1 = 0;
    ASSERT_EQ(std::sscanf(bodies[0].c_str(), "rectangle 1 %d", &x1), 1);
    // In the first step the upper body starts at 380, which gives X = 480; the lower one starts at
    // -380, which gives X = -480.
    upper_x.push_back(x1 + 100);  // D = -1: X + 100D
    ASSERT_EQ(std::sscanf(bodies[2].c_str(), "rectangle 1 %d", &x1), 1);
    lower_x.push_back(x1 - 100);  // D = +1
  }
  const std::vector<int32_t> upper = {480, 440, 400, 360, 320, 280, 240, 200,
                                      160, 120, 80,  40,  0,   0,   0};
  std::vector<int32_t> lower;
  for (int32_t x : upper) lower.push_back(-x);
  EXPECT_EQ(upper_x, upper);
  EXPECT_EQ(lower_x, lower);
}

TEST_F(TitleTest, TitleAircraftShapeMirrorsWithItsDirection) {
  // The three values are x, y and the direction D. A point is drawn at x + D * offset, while its
  // height does not depend on D: the offset 100 gives -100 here and 10 + 100 = 110 for the other
  // aircraft.
  g.title_planes[0] = {0, 60, -1};
  g.title_planes[1] = {10, -40, +1};
  draw_title_planes(g);
  const Calls calls = kit.take_calls();
  const Calls upper = {
      "rectangle 1 -100 70 140 50 0",          "rectangle 1 -125 65 -100 55 0",
      "triangle 1 -125 65 -100 70 -100 65 0",  "triangle 1 -125 55 -100 50 -100 55 0",
      "triangle 23 -140 60 -125 65 -125 55 0", "triangle 22 -60 70 -50 90 -50 70 0",
      "triangle 22 -60 50 -50 30 -50 50 0",    "rectangle 22 -60 61 -40 59 0",
      "rectangle 22 80 62 140 58 0",           "rectangle 22 120 90 140 70 0",
      "rectangle 22 120 50 140 30 0",          "triangle 22 80 70 120 70 120 90 0",
      "triangle 22 80 50 120 50 120 30 0",     "rectangle 22 -50 90 -40 70 0",
      "rectangle 22 -50 30 -40 50 0",
  };
  const Calls lower = {
      "rectangle 1 110 -30 -130 -50 0",
      "rectangle 1 135 -35 110 -45 0",
      "triangle 1 135 -35 110 -30 110 -35 0",
      "triangle 1 135 -45 110 -50 110 -45 0",
      "triangle 23 150 -40 135 -35 135 -45 0",
      "triangle 22 70 -30 60 -10 60 -30 0",
      "triangle 22 70 -50 60 -70 60 -50 0",
      "rectangle 22 70 -39 50 -41 0",
      "rectangle 22 -70 -38 -130 -42 0",
      "rectangle 22 -110 -10 -130 -30 0",
      "rectangle 22 -110 -50 -130 -70 0",
      "triangle 22 -70 -30 -110 -30 -110 -10 0",
      "triangle 22 -70 -50 -110 -50 -110 -70 0",
      "rectangle 22 60 -10 50 -30 0",
      "rectangle 22 60 -70 50 -50 0",
  };
  ASSERT_EQ(calls.size(), 30u);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 15), upper);
  EXPECT_EQ(Calls(calls.begin() + 15, calls.end()), lower);
  // Both count as arrived: the lower one, already past the centre, is not moved back.
  EXPECT_EQ(g.title_planes[0].x, 0);
  EXPECT_EQ(g.title_planes[1].x, 10);
  EXPECT_EQ(g.title_ready, 1);
}

TEST_F(TitleTest, TitleScreenDrawsTargetVersionAndButtonsAndNothingElse) {
  // Takes no game, so the picture is the same whatever the state of play.
  draw_title_screen();
  // The second button repeats the first 30 lower, and each inner frame lies 2 inside its outer
  // one. Comparing the full list is what rules out extra drawing.
  const Calls expected = {
      "oval 2 20 20 -20 -20 1",
      "oval 2 40 40 -40 -40 1",
      "oval 2 60 60 -60 -60 1",
      "oval 2 80 80 -80 -80 1",
      "line 2 0 0 0 100 1",
      "line 2 0 0 0 -100 1",
      "line 2 0 0 100 0 1",
      "line 2 0 0 -100 0 1",
      "line 2 0 0 40 40 1",
      "line 2 0 0 40 -40 1",
      "line 2 0 0 -40 40 1",
      "line 2 0 0 -40 -40 1",
      "text 3 -30 -20 12 \"v1.1\"",
      "rectangle 22 -50 -100 50 -120 1",
      "rectangle 22 -48 -102 48 -118 1",
      "text 3 -44 -119 15 \"PLAY GAME\"",
      "rectangle 22 -50 -130 50 -150 1",
      "rectangle 22 -48 -132 48 -148 1",
      "text 3 -20 -149 15 \"QUIT\"",
  };
  EXPECT_EQ(kit.take_calls(), expected);
}

}  // namespace
