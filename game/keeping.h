// What the game keeps between sessions when asked to (the real window asks; a headless run only
// with --scores or --settings): the hall of fame and the player's settings. With neither path
// set, the game plays, draws and messages exactly as without this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/hall_of_fame.h"
#include "game/settings.h"

struct Game;

struct GameKeeping {
  std::string scores_path;    // the hall of fame's file; empty: the table lives in memory only
  std::string settings_path;  // the settings' file; empty: the initial values
  // What the last game over offered to the table (a proof replays a session up to it).
  bool offered = false;
  int32_t offered_points = 0;
  int32_t offered_level = 0;
  std::string offered_difficulty;  // settings_difficulty_word of the game's buildings
  // During the run.
  std::vector<HallOfFameEntry> table;  // best first, as kept
  bool scores_usable = false;
  bool settings_active = false;  // kept settings apply: the colours last into the next game
  bool settings_writable = false;
  Settings settings_written;
  // Sound was off before the session started (--mute): the kept switch stands until the player
  // switches sound on.
  bool muted_for_session = false;
  int32_t kept_sound = 1;
  std::vector<std::string> settings_unknown;
  // A kept file could not be read or written this session (the game went on without it): a
  // headless run ends with a failure's status.
  bool failed = false;
};

// Set up by the program before game_main; game_main keeps it for the run.
GameKeeping& game_keeping();

// The standard places: $XDG_DATA_HOME/zanto-korvelim/scores and
// $XDG_CONFIG_HOME/zanto-korvelim/settings (~/.local/share and ~/.config without them).
std::string keeping_default_scores_path();
std::string keeping_default_settings_path();

// Before start-up's seed: whether the session a replay repeats was a daily city's.
bool keeping_replays_daily();
// After start-up: the settings the session starts with (those of the session a replay repeats,
// else the file's), then the hall of fame into the table the High Scores window shows.
void keeping_start(Game& g);
// After every event's handling: a changed setting is written.
void keeping_after_event(Game& g);
// At the first pass of a game over, after the score was offered to the game's table.
void keeping_game_over(Game& g);
