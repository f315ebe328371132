// Where the enemy's aircraft and the city meet: targets, bomb damage and burst hits.
#include "game/battle.h"

#include <algorithm>

#include "aircraft/aircraft.h"
#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "city/shells.h"
#include "game/game.h"
#include "game/game_sounds.h"
#include "world/game_random.h"

namespace {

// What the player wins for each aircraft brought down, and pays for each burst.
constexpr int32_t HELICOPTER_POINTS = 75;
constexpr int32_t BOMBER_POINTS = 150;
constexpr int32_t BURST_COST = 15;

// The bomber's target: a random standing building, drawn again while the one drawn is destroyed.
// With nothing standing (or no city) the previous target stays, rather than drawing forever.
void choose_target(const Game& g, Bomber& b) {
  if (g.game_over_recorded) return;
  const int32_t count = std::min(g.building_count, BUILDING_SLOTS);
  bool standing = false;
  for (int32_t k = 0; k < count && !standing; ++k) standing = g.buildings[k].destroyed != 1;
  if (!standing) return;
  do {
    b.target_building = game_rand() % count;
  } while (g.buildings[b.target_building].destroyed == 1);
}

}  // namespace

void update_bombers(Game& g) {
  const int32_t count = std::min(g.bomber_count, BOMBER_SLOTS);
  for (int32_t i = 0; i < count; ++i) {
    Bomber& b = g.bombers[i];
    draw_bomber(b, g.enemy_colour);
    const bool entering = enter_bomber(b);
    if (entering) {
      choose_target(g, b);
      b.target_x = g.buildings[b.target_building].x;
    }
    const bool bomb_seen = b.bomb_visible == 1;
    const BombReport report = fly_bomber(b, entering, g.enemy_colour);
    if (!bomb_seen && b.bomb_visible == 1) play_game_sound(GAME_SOUND_BOMB_RELEASED);
    if (report.landed) place_building_debris(g, b.target_building, b.target_x);
    if (report.landed && report.hit) play_game_sound(GAME_SOUND_BOMB_IMPACT);
    if (report.hit) {
      const bool standing = g.buildings[b.target_building].destroyed != 1;
      destroy_building(g, b.target_building);
      if (standing) play_game_sound(GAME_SOUND_BUILDING_DESTROYED);
    }
  }
}

void hit_test_burst(Game& g, int32_t j) {
  const Truck& t = g.trucks[j];
  if (t.lethal != 1 || t.ready != 1) return;
  const BurstHits hits = hit_aircraft_in_burst(g, j, {t.aim_x, t.aim_y});
  g.score += hits.helicopters * HELICOPTER_POINTS + hits.bombers * BOMBER_POINTS;
  g.kills += hits.helicopters + hits.bombers;
  if (hits.helicopters + hits.bombers > 0) play_game_sound(GAME_SOUND_AIRCRAFT_FALLS);
}

void settle_burst(Game& g, int32_t j) {
  Truck& t = g.trucks[j];
  // The rings' first step: the burst's first picture.
  if (t.shot_pending == 0 && t.rings_active == 1 && t.radius == 0)
    play_game_sound(GAME_SOUND_SHELL_BURSTS);
  if (step_burst(t)) g.score -= BURST_COST;
}
