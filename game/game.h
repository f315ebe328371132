// The game record, the game's entry and its main loop.
//
// One record holds the whole state of the game for the life of the process; every entity table
// has a fixed slot count, is walked in index order, and each entity is drawn before it is moved.
#pragma once

#include <cstdint>

#include "aircraft/aircraft_records.h"
#include "city/city_records.h"

constexpr int32_t HIGH_SCORE_COUNT = 10;
constexpr int32_t TITLE_PLANE_COUNT = 2;

static_assert(AIRCRAFT_DEBRIS_SETS == TRUCK_COUNT, "each truck's burst has its debris set");

struct HighScore {
  int32_t points = 0;  // 0: the entry is empty
  int32_t level = 0;
};

struct TitlePlane {
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;
};

// The city's and the enemy's records, and the player's: score, level, menus and the title.
struct Game : City, Fleet {
  int32_t score = 0;
  int32_t kills = 0;
  int32_t level = 0;
  int32_t kills_required = 0;
  int32_t selected_truck = 0;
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
  // The colours a new game gives the trucks and the enemy: forest green unless the player's kept
  // settings say otherwise.
  int32_t new_game_truck_colour = VEXLO_FOREST_GREEN;
  int32_t new_game_enemy_colour = VEXLO_FOREST_GREEN;

  // Choices beyond the game as it has always been, taken from the entry's command line: each is
  // 0 unless asked for, so a run without them plays, draws and records as ever.
  int32_t pause_key = 0;        // P pauses and resumes; the animation halts in the background
  int32_t reduce_flashing = 0;  // the intro's flashes held longer and dimmed; a click skips it
  int32_t daily = 0;            // the daily city: seeded from the UTC date, not the second
  int32_t paused = 0;
  int32_t flash_colour = 0;  // the flash colour held under reduce_flashing

  HighScore high_scores[HIGH_SCORE_COUNT];
  TitlePlane title_planes[TITLE_PLANE_COUNT] = {{480, 60, -1}, {-480, -40, +1}};
};

// The program's entry: starts the kit with the platform's start-up values, runs the title and
// play phases, shuts the kit down and returns 0; returns 1 at once when the kit cannot start.
int game_main(void* instance, void* previous_instance, const char* command_line, int show_mode);

// The record of the running game_main (for tests and tools that look at a run).
Game& game_record();

// Gives the record its initial values.
void game_init(Game& g);
// The command-line words the game's entry understands besides the Parts' empty command line;
// any other word is left to the program that passed it.
inline constexpr const char* GAME_PAUSE_WORD = "--pause";
inline constexpr const char* GAME_REDUCE_FLASHING_WORD = "--reduce-flashing";
inline constexpr const char* GAME_DAILY_WORD = "--daily";
// The daily city's seed: the start of the UTC day of a calendar time, the same for every player
// that day.
int64_t game_daily_seed(int64_t calendar_seconds);
// Sets the record's choices from the words of a command line (separated by blanks).
void game_take_choices(Game& g, const char* command_line);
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
// Whether a play-phase key pauses or resumes: P while the pause key is chosen.
bool is_pause_key(const Game& g, char key);
// Pauses (the label over the last picture, the animation stopped) or resumes (the animation runs
// again; the pass that follows draws over the label).
void toggle_pause(Game& g);
// The truck step of a periodic tick: slew, launch test, shell move and speed step per truck.
void truck_step(Game& g);
// One pass: advance the whole scene by one step and redraw it.
void run_pass(Game& g);
