// The game's entry, its title and play phases, the click table and the pass.
#include <cstdint>

#include "aircraft/aircraft.h"
#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "city/shells.h"
#include "city/trucks.h"
#include "game/battle.h"
#include "game/course.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/title.h"
#include "kit/vexlo.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {

// Inclusive kit-coordinate ranges of a button or menu area.
struct Area {
  int32_t x_min, x_max, y_min, y_max;
};

bool inside(const Area& area, int32_t x, int32_t y) {
  return x >= area.x_min && x <= area.x_max && y >= area.y_min && y <= area.y_max;
}

constexpr Area kPlayGameButton = {-49, 49, -119, -101};
constexpr Area kQuitButton = {-49, 49, -149, -131};

void clear_picture() {
  vexlo_draw_rectangle(VEXLO_BLACK, WORLD_RIGHT, WORLD_TOP, WORLD_LEFT, WORLD_BOTTOM, 0);
}

void run_animation() {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
}

void close_drop_downs(Game& g) {
  g.file_menu_open = 0;
  g.options_menu_open = 0;
  g.levels_menu_open = 0;
  g.scenery_menu_open = 0;
}

void open_only(Game& g, int32_t Game::*menu) {
  close_drop_downs(g);
  g.help_open = 0;
  g.*menu = 1;
}

void choose_difficulty(Game& g, int32_t building_count) {
  g.options_menu_open = 0;
  g.building_count = building_count;
  init_building_debris(g);
  generate_city(g);
  run_animation();
}

void jump_to_level(Game& g, int32_t level) {
  g.level = level;
  g.levels_menu_open = 0;
  g.level_banner_passes = 0;
  run_animation();
}

int32_t next_colour(int32_t colour) {
  return colour >= VEXLO_GRAY_20 ? 0 : colour + 1;
}

bool always(const Game&) {
  return true;
}
bool file_open(const Game& g) {
  return g.file_menu_open == 1;
}
bool options_open(const Game& g) {
  return g.options_menu_open == 1;
}
bool difficulty_open(const Game& g) {
  return g.options_menu_open == 1 && g.level == 1;
}
bool high_scores_open(const Game& g) {
  return g.high_scores_open == 1;
}
bool levels_open(const Game& g) {
  return g.levels_menu_open == 1;
}
bool scenery_open(const Game& g) {
  return g.scenery_menu_open == 1;
}
bool help_open(const Game& g) {
  return g.help_open == 1;
}
bool game_over_shown(const Game& g) {
  return g.game_over == 1;
}

// One row of the click table: its area, the further condition and the effect.
struct ClickRow {
  Area area;
  bool (*when)(const Game&);
  void (*effect)(Game&, int32_t x, int32_t y);
};

// Every row is tested on its own, in order, with the flags as earlier rows of the same click
// left them; one click may satisfy several rows.
const ClickRow kClickTable[] = {
    // File.
    {{-237, -158, 225, 251},
     always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::file_menu_open); }},
    {{-237, -158, 177, 197}, file_open, [](Game& g, int32_t, int32_t) { g.quit_pending = 1; }},
    {{-237, -158, 199, 219},
     file_open,
     [](Game& g, int32_t, int32_t) {
       g.file_menu_open = 0;
       run_animation();
       new_game(g);
     }},
    {{-237, -158, 155, 175},
     file_open,
     [](Game& g, int32_t, int32_t) {
       g.file_menu_open = 0;
       run_animation();
     }},
    // Options.
    {{-138, -59, 225, 251},
     always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::options_menu_open); }},
    {{-138, -59, 199, 219},
     difficulty_open,
     [](Game& g, int32_t, int32_t) { choose_difficulty(g, 100); }},
    {{-138, -59, 177, 197},
     difficulty_open,
     [](Game& g, int32_t, int32_t) { choose_difficulty(g, 50); }},
    {{-138, -59, 155, 175},
     difficulty_open,
     [](Game& g, int32_t, int32_t) { choose_difficulty(g, 20); }},
    {{-138, -59, 133, 153},
     options_open,
     [](Game& g, int32_t, int32_t) {
       g.options_menu_open = 0;
       g.high_scores_open = 1;
       vexlo_set_animation(VEXLO_STOP_ANIMATION);
     }},
    // Back of the high-score window: the Options menu comes back, and its pass stops again.
    {{-39, 39, -93, -77},
     high_scores_open,
     [](Game& g, int32_t, int32_t) {
       g.high_scores_open = 0;
       run_animation();
       g.options_menu_open = 1;
     }},
    {{-138, -59, 111, 131},
     options_open,
     [](Game& g, int32_t, int32_t) {
       g.options_menu_open = 0;
       run_animation();
     }},
    // Levels.
    {{-39, 39, 225, 251},
     always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::levels_menu_open); }},
    {{-39, 39, 199, 219},
     [](const Game& g) { return g.levels_menu_open == 1 && g.level < 5; },
     [](Game& g, int32_t, int32_t) { jump_to_level(g, 5); }},
    {{-39, 39, 177, 197},
     [](const Game& g) { return g.levels_menu_open == 1 && g.level < 10; },
     [](Game& g, int32_t, int32_t) { jump_to_level(g, 10); }},
    {{-39, 39, 155, 175},
     [](const Game& g) { return g.levels_menu_open == 1 && g.level < 15; },
     [](Game& g, int32_t, int32_t) { jump_to_level(g, 15); }},
    {{-39, 39, 133, 153},
     levels_open,
     [](Game& g, int32_t, int32_t) {
       g.levels_menu_open = 0;
       run_animation();
     }},
    // Scenery: its items leave the menu open, except Resume.
    {{60, 137, 225, 251},
     always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::scenery_menu_open); }},
    {{60, 137, 177, 197}, scenery_open, [](Game& g, int32_t, int32_t) { g.night = 1; }},
    {{60, 137, 199, 219}, scenery_open, [](Game& g, int32_t, int32_t) { g.night = 0; }},
    {{60, 137, 155, 175},
     scenery_open,
     [](Game& g, int32_t, int32_t) { g.truck_colour = next_colour(g.truck_colour); }},
    {{60, 137, 133, 153},
     scenery_open,
     [](Game& g, int32_t, int32_t) {
       g.enemy_colour = next_colour(g.enemy_colour);
       init_aircraft_debris(g);
     }},
    {{60, 137, 111, 131},
     scenery_open,
     [](Game& g, int32_t, int32_t) {
       g.truck_colour = VEXLO_FOREST_GREEN;
       g.enemy_colour = VEXLO_FOREST_GREEN;
       init_aircraft_debris(g);
     }},
    {{60, 137, 89, 109},
     scenery_open,
     [](Game& g, int32_t, int32_t) { g.lit_windows = g.lit_windows != 1 ? 1 : 0; }},
    {{60, 137, 67, 87},
     scenery_open,
     [](Game& g, int32_t, int32_t) {
       g.scenery_menu_open = 0;
       run_animation();
     }},
    // Help.
    {{158, 237, 225, 251},
     always,
     [](Game& g, int32_t, int32_t) {
       g.help_open = 1;
       g.help_page = 1;
       close_drop_downs(g);
     }},
    {{-89, -11, -68, -52},
     [](const Game& g) { return g.help_open == 1 && g.help_page == 1; },
     [](Game& g, int32_t, int32_t) { g.help_page = 2; }},
    {{11, 89, -68, -52},
     help_open,
     [](Game& g, int32_t, int32_t) {
       g.help_open = 0;
       run_animation();
     }},
    // The game-over window's buttons share their areas with Help's.
    {{11, 89, -68, -52},
     game_over_shown,
     [](Game& g, int32_t, int32_t) {
       g.game_over = 0;
       g.quit_pending = 1;
     }},
    {{-89, -11, -85, -51},
     game_over_shown,
     [](Game& g, int32_t, int32_t) {
       g.game_over = 0;
       g.game_over_recorded = 0;
       g.scores_beaten = 0;
       run_animation();
       new_game(g);
     }},
    // Last, for every click: the selected truck fires if it may.
    {{-285, 285, -235, 219},
     always,
     [](Game& g, int32_t x, int32_t y) { fire_truck(g.trucks[g.selected_truck], x, y); }},
};

}  // namespace

Game& game_record() {
  // Static: the record lives for the process, and at over half a megabyte it has no place on
  // the stack.
  static Game g;
  return g;
}

void game_init(Game& g) {
  g = Game();
}

int game_main(void* instance, void* previous_instance, const char* command_line, int show_mode) {
  Game& g = game_record();
  game_init(g);
  // Without windows no event can come: the kit has said why, and the game ends at once.
  if (vexlo_startup(instance, previous_instance, command_line, show_mode) == 0) return 1;
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  game_srand(static_cast<uint32_t>(vexlo_time()));
  clear_picture();
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  title_phase(g);
  if (g.quit_pending == 0) play_phase(g);
  vexlo_shutdown();
  return 0;
}

bool title_event(Game& g, int32_t kind, int32_t x, int32_t y) {
  switch (kind) {
    case VEXLO_PERIODIC:
      clear_picture();
      if (g.title_ready == 1) draw_title_screen();
      if (g.intro_running == 1) {
        intro_step(g);
      } else {
        title_step(g);
        g.title_ticks += 1;
      }
      return false;
    case VEXLO_MOUSE:
    case VEXLO_KBD:
      if (inside(kPlayGameButton, x, y) && g.title_ready == 1) {
        new_game(g);
        return true;
      }
      if (inside(kQuitButton, x, y) && g.title_ready == 1) {
        g.quit_pending = 1;
        return true;
      }
      return false;
    case VEXLO_QUIT:
      g.quit_pending = 1;
      return true;
    default:
      return false;
  }
}

void title_phase(Game& g) {
  for (;;) {
    int32_t x = 0;
    int32_t y = 0;
    char key = 0;
    const int32_t kind = vexlo_next_event(&x, &y, &key);
    if (title_event(g, kind, x, y)) break;
  }
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
}

void play_event(Game& g, int32_t kind, int32_t x, int32_t y, char key) {
  switch (kind) {
    case VEXLO_MOUSE:
      handle_click(g, x, y);
      break;
    case VEXLO_KBD:
      handle_key(g, key);
      break;
    case VEXLO_PERIODIC:
      truck_step(g);
      break;
    case VEXLO_QUIT:
      g.quit_pending = 1;
      break;
    default:
      vexlo_set_animation(VEXLO_STOP_ANIMATION);
      vexlo_draw_text(VEXLO_RED, 0, 0, 16, "Program error!");
      break;
  }
  run_pass(g);
}

void play_phase(Game& g) {
  while (g.quit_pending == 0) {
    int32_t x = 0;
    int32_t y = 0;
    char key = 0;
    const int32_t kind = vexlo_next_event(&x, &y, &key);
    play_event(g, kind, x, y, key);
  }
}

void handle_click(Game& g, int32_t x, int32_t y) {
  for (const ClickRow& row : kClickTable) {
    if (inside(row.area, x, y) && row.when(g)) row.effect(g, x, y);
  }
}

void handle_key(Game& g, char key) {
  // The trucks stand at x = -250, 250, -180, 180: the keys choose them from left to right.
  switch (key) {
    case '1':
      g.selected_truck = 0;
      break;
    case '2':
      g.selected_truck = 2;
      break;
    case '3':
      g.selected_truck = 3;
      break;
    case '4':
      g.selected_truck = 1;
      break;
    default:
      break;
  }
}

void truck_step(Game& g) {
  for (Truck& truck : g.trucks) {
    slew_gun(truck);
    latch_launch(truck);
    if (truck.launch_angle != 0) {
      move_shell(truck);
      // The only place where a shell speeds up.
      truck.speed += 5.0;
    }
  }
}

void run_pass(Game& g) {
  draw_city(g);
  level_step(g);
  update_helicopters(g);
  update_bombers(g);
  for (int32_t s = 0; s < TRUCK_COUNT; ++s) {
    update_debris_set(g, s);
    g.score += step_burst(g.trucks[s]);
    step_shell(g.trucks[s]);
    hit_test_burst(g, s);
  }
  for (int32_t b = 0; b < g.building_count; ++b) step_building_debris(g, b);
  draw_road();
  draw_trucks(g);

  // Every open window halts the animation again, so the game stands still between clicks.
  if (g.file_menu_open == 1) {
    draw_file_menu();
    vexlo_set_animation(VEXLO_STOP_ANIMATION);
  }
  if (g.options_menu_open == 1) {
    draw_options_menu(g.level);
    vexlo_set_animation(VEXLO_STOP_ANIMATION);
  }
  if (g.levels_menu_open == 1) {
    draw_levels_menu(g.level);
    vexlo_set_animation(VEXLO_STOP_ANIMATION);
  }
  if (g.scenery_menu_open == 1) {
    draw_scenery_menu();
    vexlo_set_animation(VEXLO_STOP_ANIMATION);
  }
  if (g.help_open == 1) {
    draw_help(g.help_page);
    vexlo_set_animation(VEXLO_STOP_ANIMATION);
  }
  if (g.high_scores_open == 1) {
    draw_high_scores(g);
    vexlo_set_animation(VEXLO_STOP_ANIMATION);
  }

  game_over_test(g);
  draw_frame(g);
}
