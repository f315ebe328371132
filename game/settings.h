// The player's settings kept between sessions: one table of keys, a text file of "key = value"
// lines, and the one-line form that goes with a session (its note) so a replay starts alike.
//
// Adding a setting: a field in Settings with its initial value, and one row in SETTING_KEYS
// (game/settings.cpp) with its name and its words (or its range). The file, the note, the
// parsing and the keeping of unknown keys follow from the row; what the setting changes is the
// code that reads the field (settings_apply for the game record's fields).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Game;

// Every kept setting, with the value a game starts with when nothing is kept.
struct Settings {
  int32_t building_count = 100;  // the difficulty: easy 100, medium 50, hard 20
  int32_t night = 0;
  int32_t lit_windows = 0;
  int32_t truck_colour = 19;  // forest green
  int32_t enemy_colour = 19;
  // The intro's flashes held and dimmed: once asked for (--reduce-flashing), kept on.
  int32_t reduce_flashing = 0;
  // The Run menu's Sound switch (Ctrl+S); --mute silences one session and changes nothing kept.
  int32_t sound = 1;
  bool operator==(const Settings&) const = default;
};

// One key: its name in the file, and either its words (value i stands for word_values[i]) or the
// numbers from min to max. Colours also take the palette's names.
struct SettingKey {
  const char* name;
  int32_t Settings::*field;
  const char* const* words;
  const int32_t* word_values;
  int32_t word_count;
  int32_t min;
  int32_t max;
  bool colour;
};

const SettingKey* setting_keys(int32_t* count);
// The difficulty's word for a number of buildings ("easy", "medium", "hard"), "other" for any
// other number.
const char* settings_difficulty_word(int32_t building_count);

// The settings read from a file's text. Unknown keys (of a later version, or another tool) are
// kept in *unknown, line by line, so that writing the file back loses nothing. A line whose value
// cannot be read leaves its key at its initial value, is said in *problems and is kept in
// *unknown too (a later version's value, perhaps).
Settings settings_from_text(const std::string& text, std::vector<std::string>* unknown,
                            std::vector<std::string>* problems);
// The file: a comment line, every key in table order, then the lines of unknown keys as they
// were. A kept line of a known key stands in its key's place while the key has its initial value
// (the one used in place of the value that could not be read); any other value replaces it.
std::string settings_to_text(const Settings& settings, const std::vector<std::string>& unknown);

// The one-line form ("difficulty=hard night=on ..."); false when the line is not one.
std::string settings_to_note(const Settings& settings);
bool settings_from_note(const std::string& note, Settings* settings);

// The settings the record holds, and the record set from settings (at start, before the first
// game; a new game takes the kept colours through the record's start colours).
Settings settings_of(const Game& g);
void settings_apply(const Settings& settings, Game& g);
