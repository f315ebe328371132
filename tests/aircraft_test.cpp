// Helicopters and bombers: shapes, entry, descent, turning, target choice and the slot counts.
#include "aircraft/aircraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Checks how aircraft move and what they draw. Tests fill slots of a fresh Game, run the update
// functions pass by pass or a draw function alone, and compare the records with worked-out values.
// KitSession keeps the drawing calls as text lines; taking them empties the list, so a test that
// takes them after each pass sees that pass alone. The re-entry tests seed the random numbers
// twice, once to work out the expected draws and once for the update itself.
constexpr int32_t ENEMY = 7;

struct Call {
  std::string kind;
  std::vector<int32_t> args;  // colour first, width last
};

std::vector<Call> parse(const std::vector<std::string>& lines) {
  std::vector<Call> out;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    Call c;
    in >> c.kind;
    int32_t v;
    while (in >> v) c.args.push_back(v);
    out.push_back(c);
  }
  return out;
}

class AircraftTest : public ::testing::Test {
 protected:
  AircraftTest() : g(std::make_unique<Game>()) { g->enemy_colour = ENEMY; }
  std::vector<Call> calls() { return parse(kit.take_calls()); }

  KitSession kit;
  std::unique_ptr<Game> g;
};

// Seed 330 makes the first draws give x = 216, hover_height = 149 and direction -1.
TEST_F(AircraftTest, HelicopterDescendsBy8FromEntryToItsHoverHeightThenCruises) {
  game_srand(330);
  g->helicopter_count = 1;
  Helicopter& h = g->helicopters[0];
  h.x = 350;
  h.direction = 1;

  // The first pass draws the parked record with its old direction 1, hence 350 + 13 below, and
  // then re-enters it at 216 facing left.
  update_helicopters(*g);
  ASSERT_EQ(h.hover_height, 149);
  ASSERT_EQ(h.direction, -1);
  EXPECT_EQ(h.x, 216);
  EXPECT_EQ(h.y, 242);
  std::vector<Call> first = calls();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].args[1], 350 + 13) << "the parked helicopter is drawn once where it was";

  std::vector<int32_t> drawn_y, drawn_x;
  for (int pass = 0; pass < 15; ++pass) {
    update_helicopters(*g);
    std::vector<Call> c = calls();
    if (!c.empty()) {
      drawn_y.push_back(c[0].args[2] - 1);   // first rectangle starts at y + 1
      drawn_x.push_back(c[0].args[1] + 13);  // and at x + 13 * direction
    }
  }
  // Twelve steps of 8 lead from 242 to 146: 154 is still above the hover height 149, so one more
  // step is taken and the descent ends 3 below it.
  const std::vector<int32_t> want_y = {242, 234, 226, 218, 210, 202, 194, 186,
                                       178, 170, 162, 154, 146, 146, 146};
  // x stands still during the descent and then falls by 5 a pass. Each pass draws before it moves,
  // so the last drawing shows 206 while the record already holds 201.
  const std::vector<int32_t> want_x = {216, 216, 216, 216, 216, 216, 216, 216,
                                       216, 216, 216, 216, 216, 211, 206};
  EXPECT_EQ(drawn_y, want_y);
  EXPECT_EQ(drawn_x, want_x);
  EXPECT_EQ(h.y, 146);
  EXPECT_EQ(h.x, 201);
}

TEST_F(AircraftTest, RotorBladesAreChosenByPhaseAndMirrored) {
  struct Case {
    int32_t phase, direction;
    const char* main_blade;
    const char* tail_blade;
  };
  // Offsets from x = 100: facing right, the main blade runs from -13 to 27 in phase 0 and from -8
  // to 22 in phase 1, while the tail blade grows from 30 to 40 wide. Facing left flips the signs,
  // so 127 becomes 73.
  const Case cases[] = {
      {0, 1, "line 0 87 67 127 67 1", "line 0 90 69 60 69 1"},
      {1, 1, "line 0 92 67 122 67 1", "line 0 95 69 55 69 1"},
      {0, -1, "line 0 113 67 73 67 1", "line 0 110 69 140 69 1"},
      {1, -1, "line 0 108 67 78 67 1", "line 0 105 69 145 69 1"},
  };
  for (const Case& c : cases) {
    Helicopter h;
    h.x = 100;
    h.y = 50;
    h.direction = c.direction;
    h.rotor_phase = c.phase;
    draw_helicopter(h, ENEMY);
    std::vector<std::string> lines = kit.take_calls();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.main_blade) << "phase " << c.phase;
    EXPECT_EQ(lines.back(), c.tail_blade) << "phase " << c.phase;
  }
}

TEST_F(AircraftTest, RotorPhaseTogglesOnEveryPass) {
  g->helicopter_count = 1;
  Helicopter& h = g->helicopters[0];
  h = {0, 100, 1, 100, 0};
  std::vector<int32_t> reach;
  for (int pass = 0; pass < 4; ++pass) {
    update_helicopters(*g);
    EXPECT_EQ(h.rotor_phase, pass % 2 == 0 ? 1 : 0);
    std::vector<Call> c = calls();
    // args[3] is the far end of the main blade, and 5 * pass takes out the cruise. On pass 1 the
    // helicopter is drawn at x = 5 with the blade ending at 27, which leaves 22, the reach of
    // phase 1.
    if (c.size() >= 2) reach.push_back(c[c.size() - 2].args[3] - 5 * pass);
  }
  // The first drawing shows phase 0 although the record holds 1 after that pass, so the toggle
  // comes after the drawing.
  EXPECT_EQ(reach, (std::vector<int32_t>{27, 22, 27, 22}));
}

// Extents, primitive counts and black details of each shape, in both directions. The helicopter
// reaches -40 with its short tail blade (rotor phase 0), beyond its tail at -29.
TEST_F(AircraftTest, ShapesSpanTheirExtentsAndMirrorWithDirection) {
  struct Case {
    bool bomber;
    int32_t direction;
    // black_filled is counted within filled and wide_lines within lines, so a helicopter makes 13
    // + 20 = 33 calls and a bomber 16 + 48 = 64.
    size_t filled, black_filled, lines, wide_lines;
    int32_t min_x, max_x, max_y;
  };
  const Case cases[] = {
      {false, 1, 13, 2, 20, 2, -40, 27, 19},
      {false, -1, 13, 2, 20, 2, -27, 40, 19},
      {true, 1, 16, 2, 48, 0, -49, 44, 28},
      {true, -1, 16, 2, 48, 0, -44, 49, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bomber ? "bomber" : "helicopter") + " direction " +
                 std::to_string(c.direction));
    if (c.bomber) {
      Bomber b;
      b.direction = c.direction;
      draw_bomber(b, ENEMY);
    } else {
      Helicopter h;
      h.direction = c.direction;
      draw_helicopter(h, ENEMY);
    }
    std::vector<Call> calls_made = calls();
    size_t filled = 0, black_filled = 0, lines = 0, wide = 0;
    int32_t min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    bool lines_started = false;
    for (const Call& k : calls_made) {
      const bool is_line = k.kind == "line";
      if (is_line) {
        lines_started = true;
        ++lines;
        EXPECT_EQ(k.args[0], 0) << "outlines are black";
        if (k.args.back() == 2)
          ++wide;
        else
          EXPECT_EQ(k.args.back(), 1);
      } else {
        EXPECT_FALSE(lines_started) << "filled primitives come before every segment";
        EXPECT_EQ(k.args.back(), 0) << "filled";
        ++filled;
        if (k.args[0] == 0)
          ++black_filled;
        else
          EXPECT_EQ(k.args[0], ENEMY);
      }
      // Walks the x, y pairs between the colour and the closing width. A line has six numbers, so
      // a takes 1 and 3 and stops at 5, the width.
      for (size_t a = 1; a + 1 < k.args.size(); a += 2) {
        min_x = std::min(min_x, k.args[a]);
        max_x = std::max(max_x, k.args[a]);
        min_y = std::min(min_y, k.args[a + 1]);
        max_y = std::max(max_y, k.args[a + 1]);
      }
    }
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(black_filled, c.black_filled);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(wide, c.wide_lines);
    EXPECT_EQ(min_x, c.min_x);
    EXPECT_EQ(max_x, c.max_x);
    EXPECT_EQ(min_y, 1);
    EXPECT_EQ(max_y, c.max_y);
  }
}

TEST_F(AircraftTest, BomberShapeStartsWithTheFuselageAndMirrorsIt) {
  Bomber b;
  b.x = 10;
  b.y = 20;
  b.direction = -1;
  draw_bomber(b, ENEMY);
  std::vector<std::string> lines = kit.take_calls();
  ASSERT_FALSE(lines.empty());
  // With x = 10 facing left, -20 lies 30 ahead of the bomber and 35 lies 25 behind it; the heights
  // are y + 16 and y + 1. The last segment ends at 10 + 49, the shape's furthest reach backwards.
  EXPECT_EQ(lines[0], "rectangle 7 -20 36 35 21 0");
  EXPECT_EQ(lines.back(), "line 0 54 46 59 47 1");
}

// A bomber only turns on the far side, once per crossing, and never with its bomb released.
TEST_F(AircraftTest, BomberTurnsOnlyBeyond276OnTheFarSide) {
  struct Case {
    const char* name;
    int32_t x, direction, bomb_released;
    int32_t turn_at;  // x at the turn test when it turns; 0 = never turns
  };
  // At speed 10 the bomber from 296 passes -274, which is not yet beyond -276, and turns in the
  // pass that starts at -284. The flight from the left is its mirror.
  const Case cases[] = {
      {"entering from the right", 296, -1, 0, -284},
      {"entering from the left", -296, 1, 0, 284},
      {"bomb released", 296, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->bomber_count = 1;
    g->building_count = 1;
    Bomber& b = g->bombers[0];
    b = Bomber{};
    b.x = c.x;
    b.y = 150;
    b.direction = c.direction;
    b.speed = 10;
    b.target_x = -1000;  // never in the release window
    b.bomb_released = c.bomb_released;
    int32_t turned_at = 0, turns = 0;
    // Covers the way back too: the turned bomber crosses 276 on the side it came from, and a
    // second turn there would raise turns to 2. With its bomb released it flies straight out.
    while (b.x <= 336 && b.x >= -336) {
      const int32_t before = b.x, dir = b.direction;
      update_bombers(*g);
      if (b.direction != dir) {
        ++turns;
        turned_at = before;
        EXPECT_EQ(b.turned, 1);
      }
    }
    EXPECT_EQ(turned_at, c.turn_at);
    EXPECT_EQ(turns, c.turn_at == 0 ? 0 : 1);
  }
}

// Re-entry draws the side, then the target while destroyed, then y and speed, and moves at once.
TEST_F(AircraftTest, BomberReentryDrawsSideTargetHeightAndSpeedInOrder) {
  g->bomber_count = 1;
  g->building_count = 3;
  g->buildings[0] = {.x = -100, .destroyed = 1};
  g->buildings[1] = {.x = 0, .destroyed = 1};
  g->buildings[2] = {.x = 100};
  bool seen_left = false, seen_right = false;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    game_srand(seed);
    // Replays the draws in the order the re-entry makes them; a swapped or extra draw in the
    // update would shift the values after it. Only building 2 stands, so target draws repeat until
    // one gives 2.
    const int32_t side = game_rand();
    int32_t repeats = 0;
    while (game_rand() % 3 != 2) ++repeats;
    const int32_t y = game_rand() % 200;
    const int32_t speed = game_rand() % 6 + 5;
    const int32_t next = game_rand();

    Bomber& b = g->bombers[0];
    b = Bomber{};
    b.x = 350;
    b.turned = 1;
    b.bomb_released = 1;
    b.bomb_landed = 1;
    b.bomb_active = 1;
    b.bomb_visible = 1;
    b.bomb_y = 500;
    b.fall_steps = 7;
    b.impact_size = 12;
    game_srand(seed);
    update_bombers(*g);

    const int32_t direction = side % 2 == 0 ? -1 : 1;
    (direction == -1 ? seen_right : seen_left) = true;
    EXPECT_EQ(b.direction, direction);
    // An even side draw gives direction -1 and the right edge: with speed 5, x is 296 - 5 = 291
    // after the move made in the same pass.
    EXPECT_EQ(b.x, -296 * direction + speed * direction);
    EXPECT_EQ(b.target_building, 2);
    EXPECT_EQ(b.target_x, 100);
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(b.speed, speed);
    EXPECT_EQ(b.turned, 0);
    EXPECT_EQ(b.bomb_released, 0);
    // The unreleased bomb refalls from where it was parked; the other bomb fields stay.
    EXPECT_EQ(b.bomb_landed, 0);
    EXPECT_EQ(b.bomb_active, 1);
    EXPECT_EQ(b.bomb_visible, 1);
    EXPECT_EQ(b.fall_steps, 8);
    EXPECT_EQ(b.impact_size, 12);
    EXPECT_EQ(game_rand(), next) << "draws used: side, " << repeats + 1 << " targets, y, speed";
  }
  EXPECT_TRUE(seen_left && seen_right);
}

// Without a building to aim at, or once the game over is recorded, the old target stays and no
// target is drawn (the draw would never end with nothing standing).
TEST_F(AircraftTest, BomberKeepsItsTargetWhenNoBuildingCanBeChosen) {
  struct Case {
    const char* name;
    int32_t building_count;
    int32_t destroyed;
    int32_t game_over_recorded;
  };
  const Case cases[] = {
      {"every building destroyed", 5, 1, 0},
      {"no buildings", 0, 0, 0},
      {"negative building count", -1, 0, 0},
      {"game over recorded", 5, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->bomber_count = 1;
    g->building_count = c.building_count;
    g->game_over_recorded = c.game_over_recorded;
    // All five slots are filled even when the count is 0 or -1, because target_x is still read
    // from the kept building 3: 40 * 3 = 120.
    for (int32_t k = 0; k < 5; ++k) g->buildings[k] = {.x = 40 * k, .destroyed = c.destroyed};
    Bomber& b = g->bombers[0];
    b = Bomber{};
    b.x = -350;
    b.target_building = 3;
    game_srand(99);
    game_rand();
    const int32_t y = game_rand() % 200;
    const int32_t speed = game_rand() % 6 + 5;
    game_srand(99);
    update_bombers(*g);
    EXPECT_EQ(b.target_building, 3);
    EXPECT_EQ(b.target_x, 120);
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(b.speed, speed);
  }
}

// Levels from 82 ask for more bombers (and from 120 more helicopters) than there are slots.
TEST_F(AircraftTest, OnlyTheFirstCountSlotsMoveAndCountsAreCappedAtTheTables) {
  const int32_t counts[] = {-3, 0, 1, 39, 40, 41, 1000};
  g->building_count = 1;
  for (int32_t count : counts) {
    SCOPED_TRACE(count);
    // 350 marks a slot as parked. An updated bomber re-enters and ends 286 to 291 from the centre
    // on either side, so a changed x shows that the slot was handled.
    for (Helicopter& h : g->helicopters) h.x = 350;
    for (Bomber& b : g->bombers) b.x = 350;
    g->aircraft_debris[0].active = 77;  // right after the last bomber slot
    g->helicopter_count = count;
    g->bomber_count = count;
    update_helicopters(*g);
    update_bombers(*g);
    const int32_t active = std::clamp(count, 0, 40);
    for (int32_t i = 0; i < 40; ++i) {
      EXPECT_EQ(g->helicopters[i].x != 350, i < active) << "helicopter " << i;
      EXPECT_EQ(g->bombers[i].x != 350, i < active) << "bomber " << i;
    }
    EXPECT_EQ(g->aircraft_debris[0].active, 77);
    // A parked aircraft is still drawn once in the pass that brings it back, so 39 of each make 39
    // * 97 = 3783 calls.
    const size_t per_slot = 33 + 64;
    EXPECT_EQ(kit.take_calls().size(), per_slot * active);
  }
}

TEST_F(AircraftTest, InactiveBomberSlotKeepsItsFallingBombFrozen) {
  g->bomber_count = 1;
  g->building_count = 1;
  // Slot 1 lies outside the count of 1. Its record is in mid-flight, so an update would show: x
  // would move by 5 and fall_steps would go up to 7.
  Bomber& idle = g->bombers[1];
  idle.x = 100;
  idle.y = 50;
  idle.direction = 1;
  idle.speed = 5;
  idle.bomb_active = 1;
  idle.bomb_visible = 1;
  idle.bomb_x = 80;
  idle.bomb_y = -20;
  idle.fall_steps = 6;
  g->bombers[0].x = 0;
  g->bombers[0].direction = 1;
  g->bombers[0].target_x = -1000;
  update_bombers(*g);
  EXPECT_EQ(idle.x, 100);
  EXPECT_EQ(idle.bomb_x, 80);
  EXPECT_EQ(idle.bomb_y, -20);
  EXPECT_EQ(idle.fall_steps, 6);
  EXPECT_EQ(kit.take_calls().size(), 64u) << "only slot 0 is drawn";
}

}  // namespace
