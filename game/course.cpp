// A game's course: new game, levels, game over and the high-score table.
#include "game/course.h"

#include <vexlo/vexlo.h>

#include <algorithm>

#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "city/trucks.h"
#include "game/buttons.h"
#include "game/game.h"
#include "game/game_sounds.h"
#include "game/keeping.h"
#include "game/menus.h"
#include "world/game_math.h"
#include "world/game_random.h"
#include "world/world_constants.h"

// Callers clear the game-over flags themselves: none of them is reset here, and neither is the
// high-score table.
void new_game(Game& g) {
  g.enemy_colour = g.new_game_enemy_colour;
  g.truck_colour = g.new_game_truck_colour;
  g.helicopter_count = 0;
  g.bomber_count = 0;
  g.kills = 0;
  g.score = 0;
  // kills_required keeps its old value. level_step sets it to 0 while the level is 0, so level 1
  // starts on the first pass of a fresh record, but a pass later after a game that left it above
  // 0.
  g.level = 0;

  init_aircraft_debris(g);
  init_building_debris(g);
  // The random draws share one sequence, so reordering these steps changes the scenery that a
  // given seed produces.
  generate_mountains(g);

  for (Bomber& b : g.bombers) b.x = AIRCRAFT_PARKED_X;
  for (Helicopter& h : g.helicopters) {
    h.x = AIRCRAFT_PARKED_X;
    h.rotor_phase = game_rand() % 2 == 0 ? 1 : 0;
  }
  for (Bomber& b : g.bombers) {
    b.turned = 0;
    b.bomb_released = 0;
    b.bomb_active = 0;
    b.bomb_landed = 0;
    b.fall_steps = 0;
    b.impact_size = 0;
  }

  for (Star& s : g.stars) {
    s.x = game_rand() % 600 - 300;
    s.y = game_rand() % 452 - 202;
  }

  generate_city(g);
  for (int32_t i = 0; i < g.building_count; ++i) {
    const Building& b = g.buildings[i];
    vexlo_draw_rectangle(b.colour, b.x - b.width / 2, b.base_y + b.height, b.x + b.width / 2,
                         b.base_y, 0);
  }

  for (int32_t t = 0; t < TRUCK_COUNT; ++t) {
    Truck& truck = g.trucks[t];
    place_truck(truck, t);  // position, facing and pivot
    truck.gun_angle = 0;
    truck.aim_angle = 0;
    truck.launch_angle = 0;
    // game_over_step disarms every truck, so a new game has to arm them again.
    truck.armed = 1;
    truck.ready = 1;
    truck.shot_pending = 0;
    g.aircraft_debris[t].age = 0;
    truck.lethal = 0;
    truck.radius = 0;
    truck.travelled = 0;
  }
}

void generate_mountains(Game& g) {
  static constexpr int32_t MOUNTAIN_COLOURS[3] = {VEXLO_BROWN, VEXLO_DUSTY_PLUM, VEXLO_PURPLE};
  for (Mountain& m : g.mountains) {
    m.colour = MOUNTAIN_COLOURS[game_rand() % 3];
    // The feet fall at 300 to 499 and -500 to -201, outside the peak's range of -250 to 249 except
    // for a small overlap on the left.
    m.corner1.x = game_rand() % 200 + 300;
    m.corner2.x = game_rand() % 300 - 500;
    m.peak.x = game_rand() % 500 - 250;
    m.corner1.y = HORIZON_Y;
    m.corner2.y = HORIZON_Y;
    m.peak.y = game_rand() % 100;
  }
}

void level_step(Game& g) {
  // kills_required is still the previous pass's, so the level rises by at most one per pass.
  if (g.kills >= g.kills_required) {
    g.level += 1;
    g.level_banner_passes = 0;
  }
  // The count leaves 0 in this same pass, so the sound plays once per level while the banner stays
  // for 20 passes.
  if (g.level_banner_passes == 0) play_game_sound(GAME_SOUND_LEVEL_BANNER);
  if (g.level_banner_passes < 20) {
    draw_centred_panel(40, 12);
    vexlo_draw_formatted_text(VEXLO_WHITE, -23, -9, 15, "Level %d", g.level);
    g.level_banner_passes += 1;
  }
  // The aircraft tables have 40 slots; from level 82 (bombers) and 120 (helicopters) the rule
  // asks for more, so the counts stop at the tables' size.
  g.helicopter_count = std::min(g.level / 3 + 1, HELICOPTER_SLOTS);
  g.bomber_count = std::min(g.level / 2, BOMBER_SLOTS);
  const double level = g.level;
  // Kills are never reset between levels, so this is a running total: level 10 asks for 50 kills
  // in the whole game.
  g.kills_required = round_int(level * level * 0.5);
}

void game_over_test(Game& g) {
  // A city with no buildings counts as gone.
  bool city_gone = true;
  for (int32_t b = 0; b < g.building_count && city_gone; ++b) {
    if (g.buildings[b].destroyed != 1) city_gone = false;
  }
  if (city_gone) g.game_over = 1;
  if (g.game_over == 1) game_over_step(g);
}

// The table ascends, and the score climbs it by swapping places with each entry it beats. With
// 100, 200, 300 on top, 250 passes 100 and 200 and stops below 300, and the lowest entry drops
// out. An equal score stays below the older one.
void offer_high_score(Game& g) {
  if (g.score <= 0) return;
  for (int k = 0; k < HIGH_SCORE_COUNT; ++k) {
    // Compared with entry k's content before this step moves it down.
    if (g.score > g.high_scores[k].points) {
      if (k > 0) g.high_scores[k - 1] = g.high_scores[k];
      g.high_scores[k] = {g.score, g.level};
      g.scores_beaten += 1;
    }
  }
}

void game_over_step(Game& g) {
  // This step runs on every pass while the window is shown; the flag keeps the score from being
  // entered again.
  if (g.game_over_recorded == 0) {
    const int32_t beaten = g.scores_beaten;
    offer_high_score(g);
    play_game_sound(g.scores_beaten > beaten ? GAME_SOUND_HIGH_SCORE : GAME_SOUND_GAME_OVER);
    keeping_game_over(g);
  }
  g.game_over_recorded = 1;
  for (Truck& t : g.trucks) t.armed = 0;

  draw_centred_panel(100, 80);
  draw_button(GAME_OVER_NEW_GAME, VEXLO_WHITE);
  draw_button(GAME_OVER_QUIT, VEXLO_WHITE);
  vexlo_draw_text(VEXLO_RED, -90, 20, 30, "GAME OVER");
  if (g.scores_beaten > 1) {
    vexlo_draw_text(VEXLO_WHITE, -55, -10, 15, "Congratulations!");
    vexlo_draw_text(VEXLO_WHITE, -75, -25, 15, "You got got a high score.");
  }
}

void draw_high_scores(const Game& g) {
  draw_centred_panel(100, 100);
  vexlo_draw_text(VEXLO_WHITE, -35, 80, 15, "High Scores");
  draw_button(HIGH_SCORES_BACK, VEXLO_WHITE);
  for (int32_t n = 1; n <= HIGH_SCORE_COUNT; ++n) {
    vexlo_draw_formatted_text(VEXLO_WHITE, -80, 60 - 15 * (n - 1), 12, "%d.)", n);
  }
  // Entry 9, the best, stands on the first row.
  for (int32_t k = 0; k < HIGH_SCORE_COUNT; ++k) {
    const HighScore& entry = g.high_scores[k];
    if (entry.points == 0) continue;
    // Matches the numbering above: k = 9 gives y = 60, the row of "1.)".
    const int32_t y = -75 + 15 * k;
    vexlo_draw_formatted_text(VEXLO_WHITE, -60, y, 12, "points: %d", entry.points);
    vexlo_draw_formatted_text(VEXLO_WHITE, 20, y, 12, "level: %d", entry.level);
  }
}
