// New game, levels, game over and the high-score table.
#include "game/course.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "game/game.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

namespace {

// Drives the course of a game through its per-pass functions and checks the resulting fields and
// the recorded drawing calls. level_step compares the kills with the requirement, may raise the
// level, then sets the requirement and the aircraft counts from the level. game_over_test watches
// the buildings and, once the game is over, has the score recorded and the window drawn. new_game
// resets the play state but keeps the settings, the high scores and the old kill requirement,
// which affects the first pass after it.
bool contains(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class CourseTest : public ::testing::Test {
 protected:
  KitSession kit;
  std::unique_ptr<Game> game = std::make_unique<Game>();
  Game& g = *game;
};

struct LevelRow {
  int32_t level, kills_required, helicopters, bombers;
};

TEST_F(CourseTest, LevelStepSetsCountsAndKillsRequiredFromTheLevel) {
  // The requirement is half the square of the level, with halves rounded up: level 5 gives 12.5,
  // so 13. Helicopters are level / 3 + 1 and bombers level / 2, both in integer division, so level
  // 8 has 3 and 4.
  const LevelRow rows[] = {{0, 0, 1, 0},    {1, 1, 1, 0},  {2, 2, 1, 1},   {3, 5, 2, 1},
                           {4, 8, 2, 2},    {5, 13, 2, 2}, {6, 18, 3, 3},  {7, 25, 3, 3},
                           {8, 32, 3, 4},   {9, 41, 4, 4}, {10, 50, 4, 5}, {15, 113, 6, 7},
                           {20, 200, 7, 10}};
  for (const LevelRow& row : rows) {
    // One level below, with kills that just reach the old requirement: the pass raises it.
    g.level = row.level - 1;
    g.kills = 0;
    g.kills_required = 0;
    level_step(g);
    EXPECT_EQ(g.level, row.level);
    EXPECT_EQ(g.kills_required, row.kills_required) << "level " << row.level;
    EXPECT_EQ(g.helicopter_count, row.helicopters) << "level " << row.level;
    EXPECT_EQ(g.bomber_count, row.bombers) << "level " << row.level;
  }
}

TEST_F(CourseTest, AircraftCountsStopAtTheTableSize) {
  g.level = 300;
  g.kills = 0;
  // One kill is missing, so the level stays at 300. Uncapped, it would give 101 helicopters and
  // 150 bombers, while the kill requirement has no such limit and becomes 300 * 300 / 2.
  g.kills_required = 1;
  level_step(g);
  EXPECT_EQ(g.bomber_count, BOMBER_SLOTS);
  EXPECT_EQ(g.helicopter_count, HELICOPTER_SLOTS);
  EXPECT_EQ(g.kills_required, 45000);
}

TEST_F(CourseTest, OneMoreKillRaisesTheLevelOnTheNextPassAndShowsTheBannerForTwentyPasses) {
  g.level = 3;
  g.kills = 4;
  g.kills_required = 5;
  // At 20 the banner has run out, so what is counted below comes from the rise alone.
  g.level_banner_passes = 20;
  level_step(g);
  EXPECT_EQ(g.level, 3);
  g.kills = 5;
  int banners = 0;
  // The first of these passes raises the level to 4 and already shows the banner. The requirement
  // becomes 8 in the same pass, so 5 kills do not raise the level again. Thirty passes leave ten
  // in which the banner has to stay away.
  for (int pass = 0; pass < 30; ++pass) {
    kit.clear_calls();
    level_step(g);
    if (contains(kit.calls(), "text 1 -23 -9 15 \"Level 4\"")) ++banners;
  }
  EXPECT_EQ(g.level, 4);
  EXPECT_EQ(banners, 20);
}

TEST_F(CourseTest, BannerIsDrawnAsAPanelWithTwoOutlinesAndTheLevel) {
  g.level = 0;
  g.kills = 0;
  g.kills_required = 0;
  g.level_banner_passes = 0;
  // Zero kills meet a requirement of zero, so the level rises first and the banner shows the new
  // level.
  level_step(g);
  const std::vector<std::string> expected = {
      "rectangle 22 40 12 -40 -12 0", "rectangle 0 40 12 -40 -12 1", "rectangle 0 38 10 -38 -10 1",
      "text 1 -23 -9 15 \"Level 1\""};
  EXPECT_EQ(kit.calls(), expected);
}

TEST_F(CourseTest, FirstGameReachesLevelOneOnItsFirstPassALaterGameOnItsSecond) {
  game_srand(7);
  new_game(g);  // kills_required is still 0 from start-up
  level_step(g);
  EXPECT_EQ(g.level, 1);
  EXPECT_EQ(g.helicopter_count, 1);

  g.level = 6;
  g.kills = 20;
  // The 20 kills pass the requirement of 1 left by the first game, so level 7 follows and the
  // requirement becomes 25.
  level_step(g);  // kills_required becomes that of level 7
  new_game(g);
  // The comparison comes before the requirement is updated: 0 kills fall short of the old 25, so
  // the level stays at 0. The same pass then sets the requirement to 0, which the next pass meets.
  level_step(g);
  EXPECT_EQ(g.level, 0) << "a later game keeps the old kills_required for its first pass";
  EXPECT_EQ(g.helicopter_count, 1);
  EXPECT_EQ(g.bomber_count, 0);
  level_step(g);
  EXPECT_EQ(g.level, 1);
}

TEST_F(CourseTest, LevelJumpKeepsTheKillsAndRaisesTheRequirement) {
  g.level = 10;  // as the Levels menu leaves it, from level 3 with 4 kills
  g.kills = 4;
  g.kills_required = 5;
  // The 4 kills are still compared with the old 5, so the jump brings no further rise. The
  // requirement then becomes that of level 10, and the player needs 46 more kills.
  level_step(g);
  EXPECT_EQ(g.level, 10);
  EXPECT_EQ(g.kills_required, 50);
}

// One score put into a given table. Entries run from the lowest at 0 to the best at 9, and beaten
// is the number of entries below the new score.
struct HighScoreCase {
  const char* name;
  std::vector<int32_t> before;  // points of entries 0..9
  int32_t score;
  std::vector<int32_t> after;
  int32_t beaten;
};

TEST_F(CourseTest, ScoresEnterTheTableBelowTheLowestEqualOrGreaterScore) {
  const std::vector<int32_t> tens = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  const std::vector<int32_t> empty(10, 0);
  // 55 beats the entries 10 to 50, so beaten is 5: the 10 drops out, the other four move down one
  // place and 55 takes index 4. An equal score beats nothing and is not entered, which also keeps
  // zero out of an empty table.
  const HighScoreCase cases[] = {
      {"empty table", empty, 50, {0, 0, 0, 0, 0, 0, 0, 0, 0, 50}, 10},
      {"middle", tens, 55, {20, 30, 40, 50, 55, 60, 70, 80, 90, 100}, 5},
      {"just above the lowest", tens, 15, {15, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 1},
      {"equal to the lowest", tens, 10, tens, 0},
      {"zero", empty, 0, empty, 0},
      {"negative", empty, -15, empty, 0},
  };
  for (const HighScoreCase& c : cases) {
    Game& h = g;
    // Assigning a fresh Game clears game_over_recorded; otherwise the cases after the first would
    // record nothing.
    h = Game();
    for (int k = 0; k < 10; ++k) h.high_scores[k] = {c.before[k], 1};
    h.score = c.score;
    h.level = 3;
    h.game_over = 1;
    game_over_step(h);
    std::vector<int32_t> points;
    for (const HighScore& e : h.high_scores) points.push_back(e.points);
    EXPECT_EQ(points, c.after) << c.name;
    EXPECT_EQ(h.scores_beaten, c.beaten) << c.name;
    // Set even when the score was too low to enter, so the table is looked at once per game over.
    EXPECT_EQ(h.game_over_recorded, 1) << c.name;
  }
}

TEST_F(CourseTest, GameOverRecordsOnceDisarmsTheTrucksAndCongratulatesABeatenTable) {
  g.building_count = 2;
  g.buildings[0].destroyed = 1;
  g.buildings[1].destroyed = 1;
  for (Truck& t : g.trucks) t.armed = 1;
  g.score = 50;
  g.level = 3;
  // One call finds both buildings destroyed, sets game_over, records the score, disarms the trucks
  // and draws the window.
  game_over_test(g);
  EXPECT_EQ(g.game_over, 1);
  EXPECT_EQ(g.high_scores[9].points, 50);
  EXPECT_EQ(g.high_scores[9].level, 3);
  EXPECT_EQ(g.scores_beaten, 10);
  for (const Truck& t : g.trucks) EXPECT_EQ(t.armed, 0);
  EXPECT_TRUE(contains(kit.calls(), "text 2 -90 20 30 \"GAME OVER\""));
  EXPECT_TRUE(contains(kit.calls(), "text 1 -55 -10 15 \"Congratulations!\""));
  EXPECT_TRUE(contains(kit.calls(), "text 1 -75 -25 15 \"You got got a high score.\""));

  // The score keeps changing behind the window; the table keeps the first recording.
  g.score = 500;
  game_over_test(g);
  EXPECT_EQ(g.high_scores[9].points, 50);
  EXPECT_EQ(g.high_scores[8].points, 0);

  // Rebuilding the city does not clear the window.
  g.buildings[0].destroyed = 0;
  game_over_test(g);
  EXPECT_EQ(g.game_over, 1);
}

TEST_F(CourseTest, GameOverNeedsEveryBuildingDestroyedOrNoCity) {
  // Building 1 is still standing, which is enough to keep the game going and to leave the window
  // undrawn.
  g.building_count = 3;
  g.buildings[0].destroyed = 1;
  g.buildings[2].destroyed = 1;
  game_over_test(g);
  EXPECT_EQ(g.game_over, 0);
  EXPECT_TRUE(kit.calls().empty());
  // With no buildings there is none left standing, so the test counts it as over. building_count
  // therefore has to be set before the test first runs.
  g.building_count = 0;
  game_over_test(g);
  EXPECT_EQ(g.game_over, 1);
}

TEST_F(CourseTest, NoCongratulationForBeatingOnlyOneScore) {
  for (int k = 0; k < 10; ++k) g.high_scores[k] = {10 * (k + 1), 1};
  // 15 beats just the lowest entry, 10. It enters the table, but one beaten score brings no
  // congratulation, while the ten of an empty table do.
  g.score = 15;
  g.game_over = 1;
  game_over_step(g);
  EXPECT_EQ(g.scores_beaten, 1);
  EXPECT_FALSE(contains(kit.calls(), "text 1 -55 -10 15 \"Congratulations!\""));
}

TEST_F(CourseTest, HighScoreWindowShowsTheBestOnTheFirstRowAndLeavesEmptyRowsBlank) {
  // Entry 9 is the best, so it belongs on row 1 at y 60. The rows are 15 apart, which puts row 10
  // at -75.
  g.high_scores[9] = {50, 3};
  draw_high_scores(g);
  const std::vector<std::string>& calls = kit.calls();
  EXPECT_EQ(calls[0], "rectangle 22 100 100 -100 -100 0");
  EXPECT_TRUE(contains(calls, "text 1 -35 80 15 \"High Scores\""));
  EXPECT_TRUE(contains(calls, "text 1 -10 -92 12 \"Back\""));
  EXPECT_TRUE(contains(calls, "text 1 -80 60 12 \"1.)\""));
  EXPECT_TRUE(contains(calls, "text 1 -80 -75 12 \"10.)\""));
  EXPECT_TRUE(contains(calls, "text 1 -60 60 12 \"points: 50\""));
  EXPECT_TRUE(contains(calls, "text 1 20 60 12 \"level: 3\""));
  // Row numbers are drawn for empty entries too, but the points text is left out for them, so it
  // appears once.
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(),
                    [](const std::string& c) { return c.find("points:") != std::string::npos; }),
      1);
}

TEST_F(CourseTest, NewGameKeepsSettingsAndResetsTheGame) {
  g.building_count = 20;  // Hard
  g.selected_truck = 3;
  g.night = 1;
  g.lit_windows = 1;
  g.score = 900;
  g.kills = 12;
  g.level = 6;
  g.truck_colour = 4;
  g.enemy_colour = 5;
  g.game_over = 1;
  g.high_scores[9] = {70, 2};
  g.trucks[0].speed = 35.0;
  game_srand(1);
  new_game(g);
  EXPECT_EQ(g.building_count, 20);
  EXPECT_EQ(g.selected_truck, 3);
  EXPECT_EQ(g.night, 1);
  EXPECT_EQ(g.lit_windows, 1);
  // A new game does not close the game-over window; the click that starts it does that.
  EXPECT_EQ(g.game_over, 1);
  EXPECT_EQ(g.high_scores[9].points, 70);
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.kills, 0);
  EXPECT_EQ(g.level, 0);
  EXPECT_EQ(g.truck_colour, 19);
  EXPECT_EQ(g.enemy_colour, 19);
  EXPECT_EQ(g.trucks[0].speed, 35.0);
  const int32_t xs[4] = {-250, 250, -180, 180};
  const int32_t facings[4] = {1, -1, 1, -1};
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(g.trucks[t].x, xs[t]);
    EXPECT_EQ(g.trucks[t].y, -208);
    // The pivot lies 27 from the truck against its facing: truck 0 at -250 faces 1 and has it at
    // -277, truck 1 at 250 faces -1 and has it at 277.
    EXPECT_EQ(g.trucks[t].pivot_x, xs[t] - 27 * facings[t]);
    EXPECT_EQ(g.trucks[t].pivot_y, -194);
    EXPECT_EQ(g.trucks[t].armed, 1);
    EXPECT_EQ(g.trucks[t].ready, 1);
  }
  // Aircraft wait at 350, beyond the right edge of the background at 300.
  for (const Helicopter& h : g.helicopters) EXPECT_EQ(h.x, 350);
  for (const Bomber& b : g.bombers) EXPECT_EQ(b.x, 350);
  for (const Star& s : g.stars) {
    EXPECT_GE(s.x, -300);
    EXPECT_LE(s.x, 299);
    EXPECT_GE(s.y, -202);
    EXPECT_LE(s.y, 249);
  }
}

TEST_F(CourseTest, NewGameResetsEachTrucksShotAndBurstButKeepsItsAimAndTrail) {
  // Fields get values other than their reset ones, so that a reset left out would show.
  for (Truck& t : g.trucks) {
    t.gun_angle = 40;
    t.aim_angle = 45;
    t.launch_angle = 45;
    t.shot_pending = 1;
    t.ready = 0;
    t.lethal = 1;
    t.radius = 30;
    t.travelled = 200;
    t.aim_x = 12;
    t.aim_y = 34;
    t.streaks_active = 1;
    t.streak_length = 9;
  }
  for (AircraftDebrisSet& set : g.aircraft_debris) set.age = 7;
  for (Bomber& b : g.bombers) {
    b.turned = b.bomb_released = b.bomb_active = b.bomb_landed = 1;
    b.fall_steps = 5;
    b.impact_size = 3;
  }
  game_srand(2);
  new_game(g);
  for (const Truck& t : g.trucks) {
    EXPECT_EQ(t.gun_angle, 0);
    EXPECT_EQ(t.aim_angle, 0);
    EXPECT_EQ(t.launch_angle, 0);
    EXPECT_EQ(t.shot_pending, 0);
    EXPECT_EQ(t.lethal, 0);
    EXPECT_EQ(t.radius, 0);
    EXPECT_EQ(t.travelled, 0);
    // The aim point and the streaks are left as they were, while the pending shot itself is gone.
    EXPECT_EQ(t.aim_x, 12);
    EXPECT_EQ(t.aim_y, 34);
    EXPECT_EQ(t.streaks_active, 1);
    EXPECT_EQ(t.streak_length, 9);
  }
  for (const AircraftDebrisSet& set : g.aircraft_debris) EXPECT_EQ(set.age, 0);
  for (const Bomber& b : g.bombers) {
    // The four flags hold 0 or 1, so a sum of 0 means that each one is cleared.
    EXPECT_EQ(b.turned + b.bomb_released + b.bomb_active + b.bomb_landed, 0);
    EXPECT_EQ(b.fall_steps, 0);
    EXPECT_EQ(b.impact_size, 0);
  }
}

// The random numbers of a new game are drawn step by step: aircraft debris, building debris,
// mountains, rotor phases, stars, city; a different order gives a different world per seed.
TEST_F(CourseTest, NewGameDrawsItsRandomNumbersInTheOrderOfItsStepsAndDrawsTheNewCityOnce) {
  g.building_count = 20;
  game_srand(11);
  new_game(g);

  auto reference = std::make_unique<Game>();
  Game& r = *reference;
  // Has to match the count of the game under test, because the debris takes 9 draws for each of
  // the 40 pieces of a building and the city 4 per building. A different count would shift all
  // that follows.
  r.building_count = 20;
  game_srand(11);
  init_aircraft_debris(r);
  init_building_debris(r);
  generate_mountains(r);
  // Rotor phases and stars are replayed by hand, and these draws move the generator on for the
  // reference as well. Both loops therefore have to stay between generate_mountains and
  // generate_city.
  for (int i = 0; i < HELICOPTER_SLOTS; ++i) {
    EXPECT_EQ(g.helicopters[i].rotor_phase, game_rand() % 2 == 0 ? 1 : 0) << "helicopter " << i;
  }
  for (int i = 0; i < STAR_COUNT; ++i) {
    EXPECT_EQ(g.stars[i].x, game_rand() % 600 - 300) << "star " << i;
    EXPECT_EQ(g.stars[i].y, game_rand() % 452 - 202) << "star " << i;
  }
  generate_city(r);

  // The last value of each step is compared, as it depends on the draws before it.
  EXPECT_EQ(g.aircraft_debris[3].pieces[29].dy3, r.aircraft_debris[3].pieces[29].dy3);
  EXPECT_EQ(g.buildings[19].building_debris[39].vy, r.buildings[19].building_debris[39].vy);
  EXPECT_EQ(g.mountains[19].peak.y, r.mountains[19].peak.y);
  std::vector<std::string> drawn;
  for (int i = 0; i < 20; ++i) {
    const Building& b = r.buildings[i];
    EXPECT_EQ(g.buildings[i].x, b.x) << "building " << i;
    EXPECT_EQ(g.buildings[i].height, b.height) << "building " << i;
    drawn.push_back("rectangle " + std::to_string(b.colour) + " " +
                    std::to_string(b.x - b.width / 2) + " " + std::to_string(-230 + b.height) +
                    " " + std::to_string(b.x + b.width / 2) + " -230 0");
  }
  // Both games draw into this one list, so twenty rectangles are all that the new game and the
  // replayed steps draw together. They are the plain bodies, without the outlines that draw_city
  // adds.
  EXPECT_EQ(kit.calls(), drawn);
}

TEST_F(CourseTest, MountainsAreDrawnInTheirOrder) {
  game_srand(3);
  generate_mountains(g);
  game_srand(3);
  for (const Mountain& m : g.mountains) {
    const int32_t colours[3] = {14, 10, 8};
    // Each mountain takes five draws: colour, the x of both corners, then x and y of the peak.
    // Corner 1 lies at 300 to 499 and corner 2 at -500 to -201, so the base reaches both edges of
    // the picture. The corner heights are fixed at -100 and take no draw.
    EXPECT_EQ(m.colour, colours[game_rand() % 3]);
    EXPECT_EQ(m.corner1.x, game_rand() % 200 + 300);
    EXPECT_EQ(m.corner2.x, game_rand() % 300 - 500);
    EXPECT_EQ(m.peak.x, game_rand() % 500 - 250);
    EXPECT_EQ(m.corner1.y, -100);
    EXPECT_EQ(m.corner2.y, -100);
    EXPECT_EQ(m.peak.y, game_rand() % 100);
  }
}

}  // namespace
