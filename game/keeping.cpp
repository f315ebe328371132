// The hall of fame and the settings, tied into the game's start, its events and its game over.
#include "game/keeping.h"

#include <pwd.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/kept_file.h"

namespace {

// Far more than the settings' few lines: a larger file is not the game's.
constexpr size_t SETTINGS_BYTES_MAX = 1024 * 1024;

// Failures go to the text window, shown, and to standard error: the player has to see them, and
// only once each.
void tell(const std::string& message) {
  if (message.empty()) return;
  vexlo_report_failure("%s", message.c_str());
}

// The same for a kept file the game cannot keep this session.
void tell_failure(GameKeeping& k, const std::string& message) {
  k.failed = true;
  tell(message);
}

#ifdef __EMSCRIPTEN__
// A page keeps its files in the browser's storage: the folder it runs in.
std::string base_directory(const char*, const char*) {
  return ".";
}
#else
std::string home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const struct passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : ".";
}

// An XDG base directory: the variable when it holds an absolute path, else the default under home.
std::string base_directory(const char* variable, const char* under_home) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return home_directory() + "/" + under_home;
}
#endif

// The game's own choices of its command line, kept in the note beside the settings: a session
// recorded with them replays only with them (P pauses). Reduced flashing is a setting.
struct NoteChoice {
  const char* pair;
  int32_t Game::*field;
};
constexpr NoteChoice NOTE_CHOICES[] = {
    {"pause-key=on", &Game::pause_key},
    {"daily=on", &Game::daily},
};

bool note_has(const std::string& note, const char* pair) {
  const std::string word = std::string(" ") + pair;
  const size_t at = note.find(word);
  return at != std::string::npos &&
         (at + word.size() == note.size() || note[at + word.size()] == ' ');
}

void show_table(Game& g, const std::vector<HallOfFameEntry>& table) {
  // The game's table is kept lowest first: the best is entry 9.
  for (int32_t k = 0; k < HIGH_SCORE_COUNT; ++k) g.high_scores[k] = HighScore();
  for (size_t i = 0; i < table.size() && i < static_cast<size_t>(HIGH_SCORE_COUNT); ++i) {
    g.high_scores[HIGH_SCORE_COUNT - 1 - static_cast<int32_t>(i)] = {table[i].points,
                                                                     table[i].level};
  }
}

void load_settings(GameKeeping& k, Settings* settings) {
  std::string text;
  std::string reason;
  // The directory's lock, for its owner's clean-up of what a killed game left; without it the
  // settings are still read.
  KeptFileLock lock;
  std::string unlocked;
  lock.take(k.settings_path, &unlocked);
  switch (kept_file_read(k.settings_path, SETTINGS_BYTES_MAX, &text, &reason)) {
    case KEPT_FILE_MISSING:
      k.settings_writable = true;
      return;
    case KEPT_FILE_UNREADABLE:
      tell_failure(k, "Cannot read the settings " + k.settings_path + ": " + reason +
                          "; the game starts with its own\n");
      return;
    case KEPT_FILE_READ:
      break;
  }
  std::vector<std::string> problems;
  *settings = settings_from_text(text, &k.settings_unknown, &problems);
  k.settings_writable = true;
  k.settings_written = *settings;
  if (!problems.empty()) {
    tell("The settings " + k.settings_path + " have lines the game cannot read (" + problems[0] +
         "); those settings start as the game's own\n");
  }
}

}  // namespace

GameKeeping& game_keeping() {
  static GameKeeping keeping;
  return keeping;
}

bool keeping_replays_daily() {
  return note_has(vexlo_session_note(), "daily=on");
}

std::string keeping_default_scores_path() {
  return base_directory("XDG_DATA_HOME", ".local/share") + "/zanto-korvelim/scores";
}

std::string keeping_default_settings_path() {
  return base_directory("XDG_CONFIG_HOME", ".config") + "/zanto-korvelim/settings";
}

void keeping_start(Game& g) {
  GameKeeping& k = game_keeping();
  k.offered = false;
  k.failed = false;
  k.table.clear();
  k.scores_usable = false;
  k.settings_writable = false;
  k.settings_unknown.clear();
  k.settings_written = Settings();

  // A replay starts with the settings of the session it repeats; the file is read only when
  // there is none, and is still written when the player changes one.
  Settings settings;
  const bool replayed = settings_from_note(vexlo_session_note(), &settings);
  if (!k.settings_path.empty()) {
    Settings from_file;
    load_settings(k, &from_file);
    if (!replayed) settings = from_file;
  }
  k.settings_active = replayed || !k.settings_path.empty();
  k.muted_for_session = vexlo_sound_on() == 0;
  k.kept_sound = settings.sound;
  if (k.settings_active) settings_apply(settings, g);
  std::string note = settings_to_note(settings_of(g));
  for (const NoteChoice& choice : NOTE_CHOICES) {
    if (replayed && note_has(vexlo_session_note(), choice.pair)) g.*choice.field = 1;
    if (g.*choice.field == 1) note += std::string(" ") + choice.pair;
  }
  // Kept with the session and every recording made in it, so that their replays start alike.
  vexlo_set_session_note(note.c_str());

  if (!k.scores_path.empty()) {
    // The clock is not read again here: before the first event every reading would become the
    // session's start, and one a second later than the seed's would replay another city.
    const HallOfFameOutcome outcome =
        hall_of_fame_load(k.scores_path, vexlo_session_start_time(), &k.table);
    k.scores_usable = outcome.usable;
    if (!outcome.usable) k.failed = true;
    tell(outcome.message);
    show_table(g, k.table);
  }
}

void keeping_after_event(Game& g) {
  GameKeeping& k = game_keeping();
  if (!k.settings_active) return;
  // Kept colours last into the next game, which would otherwise start in forest green.
  g.new_game_truck_colour = g.truck_colour;
  g.new_game_enemy_colour = g.enemy_colour;
  if (!k.settings_writable) return;
  Settings now = settings_of(g);
  if (k.muted_for_session && vexlo_sound_on() != 0) k.muted_for_session = false;
  if (k.muted_for_session) now.sound = k.kept_sound;
  if (now == k.settings_written) return;
  std::string reason;
  if (!kept_file_write_locked(k.settings_path, settings_to_text(now, k.settings_unknown),
                              &reason)) {
    // Said once: every later change would fail the same way.
    k.settings_writable = false;
    tell_failure(k, "Cannot write the settings " + k.settings_path + ": " + reason + "\n");
    return;
  }
  k.settings_written = now;
}

void keeping_game_over(Game& g) {
  GameKeeping& k = game_keeping();
  k.offered = true;
  k.offered_points = g.score;
  k.offered_level = g.level;
  k.offered_difficulty = settings_difficulty_word(g.building_count);
  if (k.scores_path.empty() || !k.scores_usable || g.score <= 0) return;
  HallOfFameEntry entry;
  entry.points = g.score;
  entry.level = g.level;
  entry.difficulty = k.offered_difficulty;
  entry.date = vexlo_time();
  entry.start_time = vexlo_session_start_time();
  entry.note = vexlo_session_note();
  const int64_t length = vexlo_session_events(nullptr, 0);
  entry.proven = length >= 0;
  if (entry.proven) {
    entry.events.resize(static_cast<size_t>(length) + 1);
    vexlo_session_events(entry.events.data(), entry.events.size());
    entry.events.resize(static_cast<size_t>(length));
  }
  // A score that enters no table this game has seen enters none: kept tables only get better.
  std::vector<HallOfFameEntry> trial = k.table;
  if (!hall_of_fame_insert(trial, entry)) return;
  const HallOfFameOutcome outcome = hall_of_fame_record(k.scores_path, entry.date, entry, &k.table);
  if (!outcome.usable) k.scores_usable = false;
  if (!outcome.usable) k.failed = true;
  tell(outcome.message);
  show_table(g, k.table);
}
