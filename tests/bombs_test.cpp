// Bombs: release with the ballistic lead, fall, landing, impact pictures and the unseen refall.
#include "aircraft/bombs.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/hits.h"
#include "game/battle.h"
#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Follows a bomber in slot 0 from the release of its bomb to the impact. pass() runs one update
// and keeps a copy of the record with the ovals and bomb lines drawn in it, so a test can look
// back at a pass by its number. BombExampleTest records 90 passes of one worked flight before each
// of its tests, and the pass constants name its release and landings. Other tests start with a
// bomb in mid-flight or call bomb_steps directly. Heights grow upwards, so a falling bomb's y goes
// down.
constexpr int32_t ENEMY = 7;
constexpr uint32_t SEED = 4242;

// What one pass left behind: the bomber record after it and the drawing calls made in it.
struct PassRecord {
  int32_t x_before = 0;
  Bomber after;
  std::vector<std::string> ovals;
  std::vector<std::string> bomb_lines;
  bool destroyed = false;
};

std::vector<std::string> starting_with(const std::vector<std::string>& calls,
                                       const std::string& prefix, const std::string& suffix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0 && c.size() >= suffix.size() &&
        c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(c);
  return out;
}

std::string oval(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return "oval " + std::to_string(colour) + " " + std::to_string(x1) + " " + std::to_string(y1) +
         " " + std::to_string(x2) + " " + std::to_string(y2) + " 0";
}

class BombTest : public ::testing::Test {
 protected:
  BombTest() : g(std::make_unique<Game>()) {
    g->enemy_colour = ENEMY;
    g->bomber_count = 1;
    g->building_count = 1;
    g->buildings[0].x = 0;
    // Debris starts far away at 999, so that the landing can be seen to move it to the building at
    // (0, -230).
    for (BuildingDebrisPiece& p : g->buildings[0].building_debris) p = {.x = 999, .y = 999};
  }

  // The turned bomber of the worked example: y 100, speed 5, heading right from -200, target 0.
  Bomber& example_bomber() {
    Bomber& b = g->bombers[0];
    b.x = -200;
    b.y = 100;
    b.speed = 5;
    b.direction = 1;
    b.turned = 1;
    b.target_building = 0;
    b.target_x = 0;
    return b;
  }

  PassRecord pass() {
    PassRecord r;
    r.x_before = g->bombers[0].x;
    update_bombers(*g);
    std::vector<std::string> calls = kit.take_calls();
    r.after = g->bombers[0];
    r.ovals = starting_with(calls, "oval ", "");
    r.bomb_lines = starting_with(calls, "line " + std::to_string(ENEMY) + " ", " 3");
    r.destroyed = g->buildings[0].destroyed == 1;
    return r;
  }

  KitSession kit;
  std::unique_ptr<Game> g;
};

// Passes 1 .. 90 of the worked example; record[k] is pass k + 1.
class BombExampleTest : public BombTest {
 protected:
  BombExampleTest() {
    example_bomber();
    game_srand(SEED);
    // At speed 5 the 90 passes lead from -200 to 250. The bomber does not leave and re-enter, so
    // the random draws are the impact colours alone.
    for (int k = 0; k < 90; ++k) record.push_back(pass());
  }
  const PassRecord& at(int pass_number) const { return record[pass_number - 1]; }
  std::vector<PassRecord> record;
};

constexpr int LAST_RELEASE = 24;  // the pass at x = -85
// A pass lowers the bomb by the square of half its fall count, the half rounded down. It is at
// -131 after 14 further passes, but at x = -10 still short of the target; it is level with it
// after 16 and past it after 17.
constexpr int LANDING = LAST_RELEASE + 17;
// The impact ends 10 passes after the landing and the bomb falls again from 500: 20 passes lower
// it by 570 to -70, and the 21st by 100 more to -170, below -130.
constexpr int SECOND_LANDING = LANDING + 10 + 21;

TEST_F(BombExampleTest, ReleasesOnEveryPassWhileTheLeadPutsTheTargetInTheWindow) {
  std::vector<int32_t> released_at;
  // A released bomb takes its first step in the same pass: x gains the speed 5, and y stays at 100
  // because a fall count of 0 lowers it by nothing. Each of the four passes starts the bomb
  // afresh, so the one from -85 is the one that falls.
  for (const PassRecord& r : record)
    if (r.after.fall_steps == 1 && r.after.bomb_x == r.x_before + 5 && r.after.bomb_y == 100)
      released_at.push_back(r.x_before);
  EXPECT_EQ(released_at, (std::vector<int32_t>{-100, -95, -90, -85}));
  EXPECT_EQ(at(LAST_RELEASE).x_before, -85);
  EXPECT_EQ(at(LAST_RELEASE).after.bomb_released, 1);
  EXPECT_EQ(at(LAST_RELEASE - 4).after.bomb_active, 0) << "nothing before the window";
}

TEST_F(BombExampleTest, LandsOnlyOnceBelow130AndPastTheTarget) {
  const Bomber& before = at(LANDING - 1).after;
  EXPECT_EQ(before.bomb_landed, 0);
  EXPECT_EQ(before.bomb_x, 0) << "level with the target is not past it";
  EXPECT_EQ(before.bomb_y, -244);
  const Bomber& landed = at(LANDING).after;
  EXPECT_EQ(landed.bomb_landed, 1);
  EXPECT_EQ(landed.bomb_visible, 0);
  EXPECT_EQ(landed.bomb_x, 5);
  EXPECT_EQ(landed.bomb_y, 500);
  EXPECT_FALSE(at(LANDING - 1).destroyed);
  EXPECT_TRUE(at(LANDING).destroyed);
  for (const BuildingDebrisPiece& p : g->buildings[0].building_debris) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -230);
  }
}

TEST_F(BombExampleTest, BombIsDrawnAsAThickEnemyLineWhileItFalls) {
  for (int n = LAST_RELEASE - 3; n < LANDING; ++n) {
    const Bomber& b = at(n).after;
    const std::string want = "line 7 " + std::to_string(b.bomb_x - 3) + " " +
                             std::to_string(b.bomb_y) + " " + std::to_string(b.bomb_x + 3) + " " +
                             std::to_string(b.bomb_y) + " 3";
    EXPECT_EQ(at(n).bomb_lines, std::vector<std::string>{want}) << "pass " << n;
  }
  for (int n = LANDING; n < SECOND_LANDING; ++n)
    EXPECT_TRUE(at(n).bomb_lines.empty()) << "pass " << n << ": the bomb is unseen";
}

// One colour draw per impact picture and one for the call that ends it.
TEST_F(BombExampleTest, ImpactGrowsInTenFlickeringPicturesThenEndsAndReplaysUnseen) {
  const int32_t palette[3] = {2, 5, 13};
  // The same seed as in the fixture, so these are the colours the recorded flight drew.
  game_srand(SEED);
  std::vector<int32_t> colours;
  for (int k = 0; k < 30; ++k) colours.push_back(palette[game_rand() % 3]);

  for (int n = 1; n < LANDING; ++n) EXPECT_TRUE(at(n).ovals.empty()) << "pass " << n;
  for (int k = 0; k < 10; ++k) {
    // For k = 9, c is 54 and c / 7 is 7: one oval spans -54 to 54 and -223 to -237, the other -27
    // to 27 and -176 to -284.
    const int32_t c = 6 * k;
    const std::vector<std::string> want = {oval(colours[k], -c, c / 7 - 230, c, -230 - c / 7),
                                           oval(colours[k], -c / 2, c - 230, c / 2, -230 - c)};
    EXPECT_EQ(at(LANDING + k).ovals, want) << "picture " << k;
    EXPECT_EQ(at(LANDING + k).after.impact_size, c + 6);
  }
  const Bomber& ended = at(LANDING + 10).after;
  EXPECT_TRUE(at(LANDING + 10).ovals.empty());
  EXPECT_EQ(ended.impact_size, 0);
  EXPECT_EQ(ended.bomb_landed, 0);
  EXPECT_EQ(ended.fall_steps, 0);
  EXPECT_EQ(ended.bomb_y, 500);

  for (int n = LANDING + 11; n < SECOND_LANDING; ++n) {
    EXPECT_EQ(at(n).after.bomb_landed, 0) << "pass " << n;
    EXPECT_TRUE(at(n).ovals.empty()) << "pass " << n;
  }
  const Bomber& again = at(SECOND_LANDING).after;
  EXPECT_EQ(again.bomb_landed, 1);
  EXPECT_EQ(again.bomb_x, 110);
  // The ten pictures and the ending call used colours 0 to 10. At size 0 both ovals are a single
  // point, and the building stays the centre although the bomb is at 110.
  EXPECT_EQ(at(SECOND_LANDING).ovals,
            (std::vector<std::string>{oval(colours[11], 0, -230, 0, -230),
                                      oval(colours[11], 0, -230, 0, -230)}));
}

TEST_F(BombTest, ShootingTheBomberDownWhileItsBombFallsSavesTheBuilding) {
  example_bomber();
  game_srand(SEED);
  for (int n = 1; n <= LAST_RELEASE + 5; ++n) pass();
  ASSERT_EQ(g->bombers[0].bomb_visible, 1);

  Truck& t = g->trucks[0];
  t.lethal = 1;
  t.ready = 1;
  t.aim_x = g->bombers[0].x;
  t.aim_y = g->bombers[0].y + 10;
  hit_test_burst(*g, 0);
  ASSERT_EQ(g->bombers[0].x, 350);
  t.lethal = 0;

  // The hit sent the bomber to 350, so the next pass re-enters it and clears bomb_released while
  // the bomb keeps falling; it then lands without an impact. The limit of 300 ends the loop should
  // the bomb not land.
  int passes = 0;
  PassRecord r;
  do {
    r = pass();
    EXPECT_TRUE(r.ovals.empty());
  } while (r.after.bomb_landed == 0 && ++passes < 300);
  ASSERT_EQ(r.after.bomb_landed, 1) << "the bomb lands on the new target's side";
  EXPECT_EQ(r.after.bomb_released, 0);
  EXPECT_EQ(r.after.bomb_y, 500);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(pass().ovals.empty());
  EXPECT_EQ(g->buildings[0].destroyed, 0);
}

// The bomb lands only when both hold: below -130 and past the target in the current direction.
TEST_F(BombTest, LandingNeedsBothTheHeightAndThePassedTarget) {
  struct Case {
    const char* name;
    int32_t direction, bomb_x, bomb_y;
    int landing_pass;
  };
  // Speed 5 takes a bomb from 50 to 0 in ten passes, level with the target, and past it on the
  // 11th. The third bomb is past at once, but 14 passes lower it by 182 to -82, and the 15th by 49
  // more to -131.
  const Case cases[] = {
      {"low, short of the target flying left", -1, 50, -200, 11},
      {"low, short of the target flying right", 1, -50, -200, 11},
      {"past the target, still high", -1, -10, 100, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bomber& b = g->bombers[0];
    b = Bomber{};
    b.y = 150;
    b.speed = 5;
    b.direction = c.direction;
    b.bomb_active = 1;
    b.bomb_visible = 1;
    b.bomb_released = 1;
    b.bomb_x = c.bomb_x;
    b.bomb_y = c.bomb_y;
    int landed_on = 0;
    for (int n = 1; n <= 30 && landed_on == 0; ++n)
      if (pass().after.bomb_landed == 1) landed_on = n;
    EXPECT_EQ(landed_on, c.landing_pass);
  }
}

TEST_F(BombTest, BomberBelowGroundLevelReleasesWithoutLead) {
  Bomber& b = g->bombers[0];
  b.x = 0;
  b.y = -300;
  b.speed = 5;
  b.direction = 1;
  b.turned = 1;
  b.target_x = 9;
  bomb_steps(b, ENEMY);
  EXPECT_EQ(b.bomb_released, 1);
  EXPECT_EQ(b.bomb_x, 5);
}

TEST_F(BombTest, SpentBombWithAHugeFallCountStopsAtTheLowestHeightInsteadOfOverflowing) {
  Bomber& b = g->bombers[0];
  b.x = -100;
  b.direction = 1;
  b.speed = 5;
  b.target_x = 1000;  // never passed: the bomb keeps falling
  b.bomb_active = 1;
  b.bomb_y = 500;
  b.fall_steps = 200000;  // (100000)^2 does not fit 32 bits
  bomb_steps(b, ENEMY);
  // 500 - 100000 * 100000 lies far below the 32-bit range, so the height stops at the lowest
  // value; the second call starts from there and must not wrap around to a positive height.
  EXPECT_EQ(b.bomb_y, std::numeric_limits<int32_t>::min());
  bomb_steps(b, ENEMY);
  EXPECT_EQ(b.bomb_y, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(b.fall_steps, 200002);
}

}  // namespace
