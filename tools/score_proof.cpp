// Proving the kept scores by replaying the sessions that made them.
#include "tools/score_proof.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "game/hall_of_fame.h"
#include "game/keeping.h"
#include "game/kept_file.h"
#include "kit/session_record.h"
#include "platform/command_line.h"
#include "platform/message_text.h"
#include "tools/replay_runner.h"

namespace {

struct Reached {
  bool game_over = false;
  int32_t points = 0;
  int32_t level = 0;
  std::string difficulty;
  std::string failure;  // why the replay could not run
};

// A day of grace for a clock of the verifying machine that is behind the player's.
constexpr int64_t FUTURE_GRACE_SECONDS = 86400;

// The entry's session as a script and its companion (start time, note), replayed to its end:
// the last game over in it is the entry's.
Reached replay_entry(const HallOfFameEntry& entry, const std::string& directory) {
  Reached reached;
  const std::string script = directory + "/session.scr";
  vexlo_session_companion companion;
  companion.start_time = entry.start_time;
  companion.note = entry.note;
  companion.script_bytes = static_cast<int64_t>(entry.events.size());
  companion.script_hash =
      vexlo_script_hash(VEXLO_SCRIPT_HASH_START, entry.events.data(), entry.events.size());
  std::string reason;
  if (!kept_file_write(script, entry.events, &reason) ||
      !vexlo_companion_write(script, companion, &reason)) {
    reached.failure = "cannot write " + escaped_for_message(script) + ": " + reason;
    return reached;
  }
  RunOptions options;
  options.script = script;
  options.max_events = INT64_MAX;
  GameKeeping& keeping = game_keeping();
  std::string error;
  const int status = replay_run(options, &error);
  reached.game_over = keeping.offered;
  reached.points = keeping.offered_points;
  reached.level = keeping.offered_level;
  reached.difficulty = keeping.offered_difficulty;
  if (status != RUN_EXIT_OK) reached.failure = error;
  unlink(script.c_str());
  unlink(vexlo_companion_path(script).c_str());
  return reached;
}

std::string date_text(int64_t seconds, const char* format = "%Y-%m-%d") {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts;
  char text[48] = "";
  if (gmtime_r(&t, &parts) != nullptr) std::strftime(text, sizeof text, format, &parts);
  return text;
}

}  // namespace

EntryVerdict judge_entry(const std::vector<HallOfFameEntry>& entries, size_t index,
                         const std::string& directory, int64_t now) {
  const HallOfFameEntry& e = entries[index];
  if (!e.proven) return {false, "no session kept (it outgrew the record): not proven"};
  // One game kept twice proves one score, not two.
  for (size_t j = 0; j < index; ++j) {
    const HallOfFameEntry& earlier = entries[j];
    if (earlier.proven && earlier.start_time == e.start_time && earlier.note == e.note &&
        earlier.events == e.events) {
      return {false, "the same recorded game as entry " + std::to_string(j + 1) + ": DUPLICATE"};
    }
  }
  const Reached reached = replay_entry(e, directory);
  char text[160];
  if (!reached.failure.empty()) return {false, "replay failed: " + reached.failure};
  if (!reached.game_over) return {false, "the replay reached no game over: not proven"};
  std::snprintf(text, sizeof text, "points reached %d, level %d", reached.points, reached.level);
  const std::string points = text;
  if (reached.points != e.points || reached.level != e.level) {
    return {false, points + ": DIFFERENT"};
  }
  if (reached.difficulty != e.difficulty) {
    return {false, points + ", difficulty " + reached.difficulty + ": DIFFERENT"};
  }
  // The replay starts at the entry's start, its seed; the player's clock may have stood still
  // since (or been set back a little), but a game over before the game began is no game's.
  if (e.date < e.start_time) {
    return {false, points + ", dated before its start at " +
                       date_text(e.start_time, "%Y-%m-%d %H:%M:%S UTC") + ": DIFFERENT"};
  }
  if (e.start_time > now + FUTURE_GRACE_SECONDS) {
    return {false, points + ", started after today: DIFFERENT"};
  }
  if (e.date > now + FUTURE_GRACE_SECONDS) {
    return {false, points + ", dated after today: DIFFERENT"};
  }
  return {true, points + ": confirmed"};
}

int verify_scores(const std::string& path, FILE* out, std::string* error) {
  const std::string name = escaped_for_message(path);
  std::string text;
  std::string reason;
  switch (kept_file_read(path, HALL_OF_FAME_BYTES_MAX, &text, &reason)) {
    case KEPT_FILE_MISSING:
      *error = "cannot read " + name + ": No such file or directory";
      return COMMAND_LINE_EXIT_USAGE;
    case KEPT_FILE_UNREADABLE:
      *error = "cannot read " + name + ": " + reason;
      return COMMAND_LINE_EXIT_USAGE;
    case KEPT_FILE_READ:
      break;
  }
  std::vector<HallOfFameEntry> entries;
  switch (hall_of_fame_from_text(text, &entries)) {
    case HALL_OF_FAME_READ:
      break;
    case HALL_OF_FAME_NEWER:
      *error = name + " was written by a newer version of the game";
      return COMMAND_LINE_EXIT_USAGE;
    case HALL_OF_FAME_DAMAGED:
      *error = name + " is not a table of high scores";
      return COMMAND_LINE_EXIT_USAGE;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string directory_pattern =
      (tmp != nullptr && *tmp == '/' ? std::string(tmp) : std::string("/tmp")) +
      "/zanto-replay-proof-XXXXXX";
  if (mkdtemp(directory_pattern.data()) == nullptr) {
    *error = "cannot make a directory for the replays: " + std::string(std::strerror(errno));
    return COMMAND_LINE_EXIT_USAGE;
  }
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  int status = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const HallOfFameEntry& e = entries[i];
    // Every field the file gives is the file's author's: escaped, so that no byte of it can
    // rewrite the terminal's line.
    std::fprintf(out, "entry %zu: points kept %d, level %d, %s, %s: ", i + 1, e.points, e.level,
                 escaped_for_message(e.difficulty).c_str(), date_text(e.date).c_str());
    const EntryVerdict verdict = judge_entry(entries, i, directory_pattern, now);
    std::fprintf(out, "%s\n", verdict.text.c_str());
    if (!verdict.confirmed) status = 1;
  }
  if (entries.empty()) std::fprintf(out, "no entries\n");
  rmdir(directory_pattern.c_str());
  return status;
}
