// The player's settings: the table of keys and the file and note forms.
#include "game/settings.h"

#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"

namespace {

// Words and numbers pair by index, so "hard" at index 2 stands for 20 buildings; both arrays need
// the same order and length, and word_count in the table must match.
constexpr const char* DIFFICULTY_WORDS[] = {"easy", "medium", "hard"};
constexpr int32_t DIFFICULTY_BUILDINGS[] = {100, 50, 20};
constexpr const char* FLAG_WORDS[] = {"off", "on"};
constexpr int32_t FLAG_VALUES[] = {0, 1};

// Row order is the order of the file's lines and the note's pairs. Rows with words leave min and
// max at 0, since parse_value takes no number for them; the colour rows have no words and use the
// range.
constexpr SettingKey SETTING_KEYS[] = {
    {"difficulty", &Settings::building_count, DIFFICULTY_WORDS, DIFFICULTY_BUILDINGS, 3, 0, 0,
     false},
    {"night", &Settings::night, FLAG_WORDS, FLAG_VALUES, 2, 0, 0, false},
    {"lit-windows", &Settings::lit_windows, FLAG_WORDS, FLAG_VALUES, 2, 0, 0, false},
    {"truck-colour", &Settings::truck_colour, nullptr, nullptr, 0, 0, VEXLO_COLOUR_COUNT - 1, true},
    {"enemy-colour", &Settings::enemy_colour, nullptr, nullptr, 0, 0, VEXLO_COLOUR_COUNT - 1, true},
    {"reduce-flashing", &Settings::reduce_flashing, FLAG_WORDS, FLAG_VALUES, 2, 0, 0, false},
    {"sound", &Settings::sound, FLAG_WORDS, FLAG_VALUES, 2, 0, 0, false},
};

constexpr const char* FILE_HEADER =
    "# Zanto Korvelim settings, one \"key = value\" a line; the game rewrites this file.";

// Carriage returns go too, so a file with CRLF line ends reads the same; text of blanks alone
// gives an empty string.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The pointer is to a row of the static table, so it stays valid and settings_to_text can compare
// rows by address.
const SettingKey* find_key(const std::string& name) {
  for (const SettingKey& key : SETTING_KEYS) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

bool whole_number(const std::string& text, int32_t* value) {
  // For empty text strtol gives 0 with end at the terminator, which the test below would accept as
  // a number.
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so a stale error would refuse
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool parse_value(const SettingKey& key, const std::string& text, int32_t* value) {
  for (int32_t i = 0; i < key.word_count; ++i) {
    if (text == key.words[i]) {
      *value = key.word_values[i];
      return true;
    }
  }
  if (key.colour) {
    // A colour that matches no name falls through to the number check, which is how a note's
    // truck-colour=19 is read back.
    for (int32_t c = 0; c < VEXLO_COLOUR_COUNT; ++c) {
      if (text == vexlo_colour_name(c)) {
        *value = c;
        return true;
      }
    }
  }
  // A key with words takes nothing else: "night = 1" is refused even though "on" is stored as 1.
  if (key.word_count > 0) return false;
  int32_t number = 0;
  if (!whole_number(text, &number) || number < key.min || number > key.max) return false;
  *value = number;
  return true;
}

// The word (or colour name, or number) of a value; in a note, spaces would split the pair, so
// colours go as numbers there.
std::string value_text(const SettingKey& key, int32_t value, bool in_note) {
  for (int32_t i = 0; i < key.word_count; ++i) {
    if (key.word_values[i] == value) return key.words[i];
  }
  if (key.colour && !in_note) return vexlo_colour_name(value);
  return std::to_string(value);
}

}  // namespace

const SettingKey* setting_keys(int32_t* count) {
  *count = static_cast<int32_t>(std::size(SETTING_KEYS));
  return SETTING_KEYS;
}

const char* settings_difficulty_word(int32_t building_count) {
  for (size_t i = 0; i < std::size(DIFFICULTY_BUILDINGS); ++i) {
    if (DIFFICULTY_BUILDINGS[i] == building_count) return DIFFICULTY_WORDS[i];
  }
  return "other";
}

Settings settings_from_text(const std::string& text, std::vector<std::string>* unknown,
                            std::vector<std::string>* problems) {
  // A key absent from the text keeps its initial value; of several readable lines for one key, the
  // last wins.
  Settings settings;
  size_t position = 0;
  int32_t line_number = 0;
  while (position < text.size()) {
    const size_t end = text.find('\n', position);
    const std::string line =
        text.substr(position, end == std::string::npos ? std::string::npos : end - position);
    position = end == std::string::npos ? text.size() : end + 1;
    ++line_number;
    const std::string content = trimmed(line);
    // These lines are not put in unknown, so FILE_HEADER, itself a '#' line, does not pile up each
    // time the file is rewritten.
    if (content.empty() || content[0] == '#') continue;
    // Only the first '=' splits the line; a line with none is treated like an unknown key and
    // kept.
    const size_t equals = content.find('=');
    const SettingKey* key =
        equals == std::string::npos ? nullptr : find_key(trimmed(content.substr(0, equals)));
    if (key == nullptr) {
      // Another version's key: kept as it is.
      if (unknown != nullptr) unknown->push_back(line);
      continue;
    }
    int32_t value = 0;
    if (parse_value(*key, trimmed(content.substr(equals + 1)), &value)) {
      settings.*(key->field) = value;
      continue;
    }
    // Perhaps a later version's value: kept too, for as long as the initial value stands in.
    if (unknown != nullptr) unknown->push_back(line);
    if (problems != nullptr) {
      problems->push_back("line " + std::to_string(line_number) + ": " + content);
    }
  }
  return settings;
}

std::string settings_to_text(const Settings& settings, const std::vector<std::string>& unknown) {
  const Settings initial;
  // Runs parallel to unknown: the table row each kept line belongs to, or null when its key is not
  // in the table.
  std::vector<const SettingKey*> keys_of(unknown.size(), nullptr);
  for (size_t i = 0; i < unknown.size(); ++i) {
    const std::string content = trimmed(unknown[i]);
    const size_t equals = content.find('=');
    if (equals != std::string::npos) keys_of[i] = find_key(trimmed(content.substr(0, equals)));
  }
  std::string text = FILE_HEADER;
  text += '\n';
  for (const SettingKey& key : SETTING_KEYS) {
    const int32_t value = settings.*(key.field);
    bool kept = false;
    // A value this version could not read stays while the initial value stands in for it; a
    // value chosen since replaces it.
    for (size_t i = 0; i < unknown.size(); ++i) {
      // With "night = dim" kept and night at 0, the kept line is written instead of "night = off";
      // once night is 1 it is passed over and "night = on" is written.
      if (keys_of[i] != &key || value != initial.*(key.field)) continue;
      text += unknown[i] + "\n";
      kept = true;
    }
    if (!kept) text += std::string(key.name) + " = " + value_text(key, value, false) + "\n";
  }
  for (size_t i = 0; i < unknown.size(); ++i) {
    // Kept lines of known keys were settled in the loop above; writing them here would repeat them
    // or bring back a replaced value.
    if (keys_of[i] == nullptr) text += unknown[i] + "\n";
  }
  return text;
}

std::string settings_to_note(const Settings& settings) {
  std::string note = "settings";
  for (const SettingKey& key : SETTING_KEYS) {
    // No blanks around '=', because settings_from_note splits pairs at spaces and trims nothing.
    note += std::string(" ") + key.name + "=" + value_text(key, settings.*(key.field), true);
  }
  return note;
}

bool settings_from_note(const std::string& note, Settings* settings) {
  if (note.rfind("settings", 0) != 0) return false;
  // Filled apart and copied out only at the end, so a false return leaves the caller's settings
  // untouched; a key the note lacks gets its initial value, not the caller's.
  Settings read;
  size_t position = 8;
  while (position < note.size()) {
    const size_t start = note.find_first_not_of(' ', position);
    if (start == std::string::npos) break;
    size_t end = note.find(' ', start);
    if (end == std::string::npos) end = note.size();
    const std::string pair = note.substr(start, end - start);
    position = end;
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) return false;
    // A key of a later version has no meaning here; the rest still applies.
    const SettingKey* key = find_key(pair.substr(0, equals));
    int32_t value = 0;
    if (key == nullptr) continue;
    if (!parse_value(*key, pair.substr(equals + 1), &value)) return false;
    read.*(key->field) = value;
  }
  *settings = read;
  return true;
}

Settings settings_of(const Game& g) {
  Settings s;
  s.building_count = g.building_count;
  s.night = g.night;
  s.lit_windows = g.lit_windows;
  s.truck_colour = g.truck_colour;
  s.enemy_colour = g.enemy_colour;
  s.reduce_flashing = g.reduce_flashing;
  // Sound is the kit's state, not a field of the record, so after a muted start this can differ
  // from the kept setting.
  s.sound = vexlo_sound_on();
  return s;
}

// reduce_flashing can only be switched on here, and sound is set only while the kit's is on, so
// settings_of may afterwards give other values than those applied.
void settings_apply(const Settings& settings, Game& g) {
  g.building_count = settings.building_count;
  g.night = settings.night;
  g.lit_windows = settings.lit_windows;
  g.truck_colour = settings.truck_colour;
  g.enemy_colour = settings.enemy_colour;
  g.new_game_truck_colour = settings.truck_colour;
  g.new_game_enemy_colour = settings.enemy_colour;
  // Kept on, it adds to the command line; the command line's choice is kept in turn.
  if (settings.reduce_flashing == 1) g.reduce_flashing = 1;
  // A program that switched sound off before start-up (--mute) keeps it off for the session.
  if (vexlo_sound_on() != 0) vexlo_set_sound(settings.sound);
}
