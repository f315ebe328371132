// A game's course: new game, levels, game over and the high-score table.
#include "game/course.h"

#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "city/trucks.h"
#include "game/game.h"
#include "game/game_random.h"
#include "kit/vexlo.h"

void new_game(Game& g) {
  g.enemy_colour = VEXLO_FOREST_GREEN;
  g.truck_colour = VEXLO_FOREST_GREEN;
  g.helicopter_count = 0;
  g.bomber_count = 0;
  g.kills = 0;
  g.score = 0;
  g.level = 0;

  init_aircraft_debris(g);
  init_building_debris(g);
  generate_mountains(g);

  for (Bomber& b : g.bombers) b.x = 350;
  for (Helicopter& h : g.helicopters) {
    h.x = 350;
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
    place_truck(truck, t);
    truck.gun_angle = 0;
    truck.aim_angle = 0;
    truck.launch_angle = 0;
    truck.armed = 1;
    truck.ready = 1;
    truck.shot_pending = 0;
    g.aircraft_debris[t].age = 0;
    truck.lethal = 0;
    truck.radius = 0;
    truck.travelled = 0;
    truck.pivot_x = truck.x - 27 * truck.facing;
    truck.pivot_y = truck.y + 14;
  }
}

void generate_mountains(Game& g) {
  static const int32_t colours[3] = {VEXLO_BROWN, VEXLO_DUSTY_PLUM, VEXLO_PURPLE};
  for (Mountain& m : g.mountains) {
    m.colour = colours[game_rand() % 3];
    m.corner1.x = game_rand() % 200 + 300;
    m.corner2.x = game_rand() % 300 - 500;
    m.peak.x = game_rand() % 500 - 250;
    m.corner1.y = -100;
    m.corner2.y = -100;
    m.peak.y = game_rand() % 100;
  }
}

void level_step(Game&) {}
void game_over_test(Game&) {}
void game_over_step(Game&) {}
void offer_high_score(Game&) {}
void draw_high_scores(const Game&) {}
