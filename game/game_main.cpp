// The game's entry, its title and play phases, the click table and the pass.
#include <vexlo/vexlo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "aircraft/aircraft.h"
#include "aircraft/hits.h"
#include "city/building_debris.h"
#include "city/city.h"
#include "city/shells.h"
#include "city/trucks.h"
#include "game/battle.h"
#include "game/buttons.h"
#include "game/course.h"
#include "game/game.h"
#include "game/game_sounds.h"
#include "game/keeping.h"
#include "game/menu_items.h"
#include "game/menus.h"
#include "game/title.h"
#include "game/watch.h"
#include "world/game_random.h"
#include "world/world_constants.h"

namespace {

// Inside the frame's inner outline: a click there fires.
constexpr Area FIRING_AREA = {-285, 285, -235, 219};

void clear_picture() {
  vexlo_draw_rectangle(VEXLO_BLACK, WORLD_RIGHT, WORLD_TOP, WORLD_LEFT, WORLD_BOTTOM, 0);
}

void run_animation() {
  watch_set_animation(VEXLO_RUN_ANIMATION);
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

bool always(const Game&) {
  return true;
}
bool high_scores_open(const Game& g) {
  return g.high_scores_open == 1;
}
bool help_open(const Game& g) {
  return g.help_open == 1;
}
bool game_over_shown(const Game& g) {
  return g.game_over == 1;
}

// One row of the click table: a drop-down item, or an area with its further condition and effect.
struct ClickRow {
  const MenuItemRow* item;
  Area area;
  bool (*when)(const Game&);
  void (*effect)(Game&, int32_t x, int32_t y);
};

constexpr ClickRow item(const MenuItemRow& row) {
  return {&row, {}, nullptr, nullptr};
}

// Every row is tested on its own, in order, with the flags as earlier rows of the same click
// left them; one click may satisfy several rows.
constexpr ClickRow CLICK_TABLE[] = {
    // File.
    {nullptr, MENU_BAR[FILE_TITLE].click, always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::file_menu_open); }},
    item(FILE_MENU_ITEMS[FILE_QUIT]),
    item(FILE_MENU_ITEMS[FILE_NEW_GAME]),
    item(FILE_MENU_ITEMS[FILE_RESUME]),
    // Options.
    {nullptr, MENU_BAR[OPTIONS_TITLE].click, always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::options_menu_open); }},
    item(OPTIONS_MENU_ITEMS[OPTIONS_EASY]),
    item(OPTIONS_MENU_ITEMS[OPTIONS_MEDIUM]),
    item(OPTIONS_MENU_ITEMS[OPTIONS_HARD]),
    item(OPTIONS_MENU_ITEMS[OPTIONS_HIGH_SCORES]),
    // Back of the high-score window: the Options menu comes back, and its pass stops again.
    {nullptr, HIGH_SCORES_BACK.click, high_scores_open,
     [](Game& g, int32_t, int32_t) {
       g.high_scores_open = 0;
       run_animation();
       g.options_menu_open = 1;
     }},
    item(OPTIONS_MENU_ITEMS[OPTIONS_RESUME]),
    // Levels.
    {nullptr, MENU_BAR[LEVELS_TITLE].click, always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::levels_menu_open); }},
    item(LEVELS_MENU_ITEMS[LEVELS_5]),
    item(LEVELS_MENU_ITEMS[LEVELS_10]),
    item(LEVELS_MENU_ITEMS[LEVELS_15]),
    item(LEVELS_MENU_ITEMS[LEVELS_RESUME]),
    // Scenery.
    {nullptr, MENU_BAR[SCENERY_TITLE].click, always,
     [](Game& g, int32_t, int32_t) { open_only(g, &Game::scenery_menu_open); }},
    item(SCENERY_MENU_ITEMS[SCENERY_NIGHT]),
    item(SCENERY_MENU_ITEMS[SCENERY_DAY]),
    item(SCENERY_MENU_ITEMS[SCENERY_CHANGE_TRUCKS]),
    item(SCENERY_MENU_ITEMS[SCENERY_CHANGE_ENEMY]),
    item(SCENERY_MENU_ITEMS[SCENERY_RESTORE_COLOR]),
    item(SCENERY_MENU_ITEMS[SCENERY_WINDOWS]),
    item(SCENERY_MENU_ITEMS[SCENERY_RESUME]),
    // Help.
    {nullptr, MENU_BAR[HELP_TITLE].click, always,
     [](Game& g, int32_t, int32_t) {
       g.help_open = 1;
       g.help_page = 1;
       close_drop_downs(g);
     }},
    {nullptr, HELP_NEXT_PAGE.click,
     [](const Game& g) { return g.help_open == 1 && g.help_page == 1; },
     [](Game& g, int32_t, int32_t) { g.help_page = 2; }},
    {nullptr, HELP_RESUME.click, help_open,
     [](Game& g, int32_t, int32_t) {
       g.help_open = 0;
       run_animation();
     }},
    // The game-over window's buttons stand where Help's do.
    {nullptr, GAME_OVER_QUIT.click, game_over_shown,
     [](Game& g, int32_t, int32_t) {
       g.game_over = 0;
       g.quit_pending = 1;
     }},
    {nullptr, GAME_OVER_NEW_GAME.click, game_over_shown,
     [](Game& g, int32_t, int32_t) {
       g.game_over = 0;
       g.game_over_recorded = 0;
       g.scores_beaten = 0;
       run_animation();
       new_game(g);
     }},
    // Last, for every click: the selected truck fires if it may.
    {nullptr, FIRING_AREA, always,
     [](Game& g, int32_t x, int32_t y) { fire_truck(g.trucks[g.selected_truck], x, y); }},
};

// The windows a pass draws over the scene while they are open, in the order it draws them.
struct OpenWindow {
  int32_t Game::*open;
  void (*draw)(const Game& g);
};

constexpr OpenWindow OPEN_WINDOWS[] = {
    {&Game::file_menu_open, [](const Game&) { draw_file_menu(); }},
    {&Game::options_menu_open, [](const Game& g) { draw_options_menu(g.level); }},
    {&Game::levels_menu_open, [](const Game& g) { draw_levels_menu(g.level); }},
    {&Game::scenery_menu_open, [](const Game&) { draw_scenery_menu(); }},
    {&Game::help_open, [](const Game& g) { draw_help(g.help_page); }},
    {&Game::high_scores_open, draw_high_scores},
};

// Over the last picture, which stays as it was while the game is paused.
void draw_pause_label() {
  const Point c = PAUSE_LABEL.centre;
  vexlo_draw_rectangle(VEXLO_GRAY_50, c.x - 40, c.y + 9, c.x + 40, c.y - 9, 0);
  draw_button(PAUSE_LABEL, VEXLO_WHITE);
}

}  // namespace

Game& game_record() {
  // Static: the record lives for the process, and at over half a megabyte it has no place on
  // the stack.
  static Game g;
  return g;
}

void game_init(Game& g) {
  // Made afresh in place: a temporary record would be as large as the record.
  std::destroy_at(&g);
  std::construct_at(&g);
}

void game_take_choices(Game& g, const char* command_line) {
  if (command_line == nullptr) return;
  std::string_view rest = command_line;
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
    rest.remove_prefix(word.size());
    if (word == GAME_PAUSE_WORD) g.pause_key = 1;
    if (word == GAME_REDUCE_FLASHING_WORD) g.reduce_flashing = 1;
    if (word == GAME_DAILY_WORD) g.daily = 1;
  }
}

int64_t game_daily_seed(int64_t calendar_seconds) {
  constexpr int64_t DAY = 86400;
  const int64_t into_day = calendar_seconds % DAY;
  return calendar_seconds - (into_day < 0 ? into_day + DAY : into_day);
}

int game_main(void* instance, void* previous_instance, const char* command_line, int show_mode) {
  Game& g = game_record();
  game_init(g);
  game_take_choices(g, command_line);
  // Without windows no event can come: the kit has said why, and the game ends at once.
  if (vexlo_startup(instance, previous_instance, command_line, show_mode) == 0) return 1;
  // A game that pauses also stands still while the player is in another window.
  if (g.pause_key == 1) vexlo_set_background_halt(1);
  // Trucks by the keys' places, so that every layout picks them with the digit row.
  vexlo_set_digits_by_position(1);
  // A desktop that asks for less motion gets the gentle intro, as --reduce-flashing asks.
  if (vexlo_reduced_motion() != 0) g.reduce_flashing = 1;
  vexlo_set_text_window_visible(0);
  vexlo_set_logging(0);
  // One reading of the clock: the session keeps it as its start, and a replay seeds from it.
  const int64_t start = watch_active() ? watch_start_time() : vexlo_time();
  if (keeping_replays_daily()) g.daily = 1;
  game_srand(static_cast<uint32_t>(g.daily == 1 ? game_daily_seed(start) : start));
  keeping_start(g);
  clear_picture();
  watch_set_animation(VEXLO_RUN_ANIMATION);
  // Watched, the timer's ticks play the proof from the start, until the Run menu halts them.
  if (watch_active()) vexlo_set_animation(VEXLO_RUN_ANIMATION);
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
      if (inside(TITLE_PLAY_GAME.click, x, y) && g.title_ready == 1) {
        new_game(g);
        return true;
      }
      if (inside(TITLE_QUIT.click, x, y) && g.title_ready == 1) {
        g.quit_pending = 1;
        return true;
      }
      // A key skips as a click does: a player who asked for fewer flashes may have no mouse near.
      if (g.reduce_flashing == 1 && g.title_ready == 0) skip_to_title(g);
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
    const int32_t kind =
        watch_active() ? watch_next_event(&x, &y, &key) : vexlo_next_event(&x, &y, &key);
    if (title_event(g, kind, x, y)) break;
  }
  watch_set_animation(VEXLO_RUN_ANIMATION);
}

void play_event(Game& g, int32_t kind, int32_t x, int32_t y, char key) {
  // Paused, the world does not move: no event is handled and no pass runs until P resumes.
  if (g.paused == 1) {
    if (kind == VEXLO_QUIT) g.quit_pending = 1;
    if (kind == VEXLO_KBD && is_pause_key(g, key)) {
      toggle_pause(g);
      run_pass(g);
    }
    return;
  }
  if (kind == VEXLO_KBD && is_pause_key(g, key)) {
    toggle_pause(g);
    return;
  }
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
      watch_set_animation(VEXLO_STOP_ANIMATION);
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
    const int32_t kind =
        watch_active() ? watch_next_event(&x, &y, &key) : vexlo_next_event(&x, &y, &key);
    play_event(g, kind, x, y, key);
    keeping_after_event(g);
  }
}

void handle_click(Game& g, int32_t x, int32_t y) {
  for (const ClickRow& row : CLICK_TABLE) {
    if (row.item != nullptr) {
      if (answers(*row.item, g, x, y)) row.item->effect(g);
    } else if (inside(row.area, x, y) && row.when(g)) {
      row.effect(g, x, y);
    }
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

bool is_pause_key(const Game& g, char key) {
  return g.pause_key == 1 && (key == 'p' || key == 'P');
}

void toggle_pause(Game& g) {
  if (g.paused == 0) {
    g.paused = 1;
    watch_set_animation(VEXLO_STOP_ANIMATION);
    draw_pause_label();
  } else {
    g.paused = 0;
    run_animation();
  }
}

void truck_step(Game& g) {
  for (Truck& truck : g.trucks) {
    slew_gun(truck);
    const bool launched = truck.launch_angle != 0;
    latch_launch(truck);
    if (!launched && truck.launch_angle != 0) play_game_sound(GAME_SOUND_TRUCK_FIRES);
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
    settle_burst(g, s);
    step_shell(g.trucks[s]);
    hit_test_burst(g, s);
  }
  for (int32_t b = 0; b < g.building_count; ++b) step_building_debris(g, b);
  draw_road();
  draw_trucks(g);

  // Every open window halts the animation again, so the game stands still between clicks.
  for (const OpenWindow& window : OPEN_WINDOWS) {
    if (g.*window.open == 1) {
      window.draw(g);
      watch_set_animation(VEXLO_STOP_ANIMATION);
    }
  }

  game_over_test(g);
  draw_frame(g);
}
