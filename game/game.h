// The game record, the game's entry and its main loop.
//
// One record holds the whole state of the game for the life of the process; every entity table
// has a fixed slot count, is walked in index order, and each entity is drawn before it is moved.
#pragma once

#include <cstdint>

enum {
  HIGH_SCORE_COUNT = 10,
  TITLE_PLANE_COUNT = 2,
  TRUCK_COUNT = 4,
  BUILDING_SLOTS = 300,
  BUILDING_DEBRIS_PIECES = 40,
  STAR_COUNT = 200,
  MOUNTAIN_COUNT = 20,
  HELICOPTER_SLOTS = 40,
  BOMBER_SLOTS = 40,
  AIRCRAFT_DEBRIS_SETS = 4,
  AIRCRAFT_DEBRIS_PIECES = 30,
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

struct HighScore {
  int32_t points = 0;  // 0: the entry is empty
  int32_t level = 0;
};

struct TitlePlane {
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;
};

// A piece of debris, of a bombed building or of an aircraft brought down: a small triangle
// around (x, y) that moves by (vx, vy) less a drop shared by its whole set.
struct DebrisPiece {
  int32_t x = 0, y = 0;
  int32_t vx = 0, vy = 0;
  int32_t colour = 0;
  int32_t dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0, dx3 = 0, dy3 = 0;
};
using BuildingDebrisPiece = DebrisPiece;

struct Building {
  int32_t x = 0;  // centre
  int32_t width = 0;
  int32_t height = 0;
  int32_t base_y = 0;  // always -230
  int32_t colour = 0;
  int32_t destroyed = 0;
  int32_t sinking = 0;
  int32_t debris_age = 0;
  BuildingDebrisPiece building_debris[BUILDING_DEBRIS_PIECES];
};

struct Star {
  int32_t x = 0, y = 0;
};

struct Mountain {
  int32_t colour = 0;
  Point corner1, corner2, peak;
};

// A truck with its gun, its shell and its burst.
struct Truck {
  int32_t x = 0, y = 0;
  int32_t facing = 0;
  int32_t pivot_x = 0, pivot_y = 0;
  int32_t gun_angle = 0;
  int32_t aim_angle = 0;
  int32_t aim_x = 0, aim_y = 0;
  int32_t armed = 0;
  // Shell.
  int32_t shot_pending = 0;
  int32_t launch_angle = 0;
  int32_t ready = 0;
  int32_t travelled = 0;
  double speed = 0.0;
  int32_t head_x = 0, head_y = 0;
  Point nose, tail20, tail10, tail3;
  // Burst.
  int32_t rings_active = 0;
  int32_t radius = 0;
  int32_t streaks_active = 0;
  int32_t streak_length = 0;
  int32_t lethal = 0;
};

struct Helicopter {
  int32_t x = 0, y = 0;
  int32_t direction = 0;
  int32_t hover_height = 0;
  int32_t rotor_phase = 0;
};

// A bomber with its bomb.
struct Bomber {
  int32_t x = 0, y = 0;
  int32_t direction = 0;
  int32_t speed = 0;
  int32_t turned = 0;
  int32_t target_building = 0;
  int32_t target_x = 0;
  int32_t bomb_released = 0;
  int32_t bomb_active = 0;
  int32_t bomb_visible = 0;
  int32_t bomb_landed = 0;
  int32_t bomb_x = 0, bomb_y = 0;
  int32_t fall_steps = 0;
  int32_t impact_size = 0;
};

using AircraftDebrisPiece = DebrisPiece;

struct AircraftDebrisSet {
  int32_t active = 0;
  int32_t age = 0;
  AircraftDebrisPiece pieces[AIRCRAFT_DEBRIS_PIECES];
};

struct Game {
  int32_t score = 0;
  int32_t kills = 0;
  int32_t level = 0;
  int32_t kills_required = 0;
  int32_t helicopter_count = 0;
  int32_t bomber_count = 0;
  int32_t building_count = 100;
  int32_t truck_colour = 19;
  int32_t enemy_colour = 19;
  int32_t selected_truck = 0;
  int32_t night = 0;
  int32_t lit_windows = 0;
  int32_t file_menu_open = 0;
  int32_t options_menu_open = 0;
  int32_t levels_menu_open = 0;
  int32_t scenery_menu_open = 0;
  int32_t help_open = 0;
  int32_t help_page = 1;
  int32_t high_scores_open = 0;
  int32_t level_banner_passes = 10;
  int32_t game_over = 0;
  int32_t game_over_recorded = 0;
  int32_t scores_beaten = 0;
  int32_t quit_pending = 0;
  int32_t intro_running = 1;
  int32_t intro_ticks = 0;
  int32_t intro_flash_ticks = 0;
  int32_t title_ticks = 0;
  int32_t title_ready = 0;

  HighScore high_scores[HIGH_SCORE_COUNT];
  TitlePlane title_planes[TITLE_PLANE_COUNT] = {{480, 60, -1}, {-480, -40, +1}};
  Truck trucks[TRUCK_COUNT];
  Building buildings[BUILDING_SLOTS];
  Star stars[STAR_COUNT];
  Mountain mountains[MOUNTAIN_COUNT];
  Helicopter helicopters[HELICOPTER_SLOTS];
  Bomber bombers[BOMBER_SLOTS];
  AircraftDebrisSet aircraft_debris[AIRCRAFT_DEBRIS_SETS];
};

// The program's entry: starts the kit with the platform's start-up values, runs the title and
// play phases, shuts the kit down and returns 0.
int game_main(void* instance, void* previous_instance, const char* command_line, int show_mode);

// The record of the running game_main (for tests and tools that look at a run).
Game& game_record();

// Gives the record its initial values.
void game_init(Game& g);
// The title phase: intro and title screen until PLAY GAME, QUIT or a quit event.
void title_phase(Game& g);
// One event of the title phase; true when the title phase ends with it.
bool title_event(Game& g, int32_t kind, int32_t x, int32_t y);
// The play phase: events, their handling and a pass after each, until quit_pending.
void play_phase(Game& g);
// One event of the play phase: handled by its kind, then the pass.
void play_event(Game& g, int32_t kind, int32_t x, int32_t y, char key);
// One play-phase click through the click table, in kit coordinates.
void handle_click(Game& g, int32_t x, int32_t y);
// One play-phase key.
void handle_key(Game& g, char key);
// The truck step of a periodic tick: slew, launch test, shell move and speed step per truck.
void truck_step(Game& g);
// One pass: advance the whole scene by one step and redraw it.
void run_pass(Game& g);
