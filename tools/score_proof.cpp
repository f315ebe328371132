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
#include "game/score_proof_file.h"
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

// A directory of the run's own for the sessions it replays.
bool make_replay_directory(std::string* directory, std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  *directory = (tmp != nullptr && *tmp == '/' ? std::string(tmp) : std::string("/tmp")) +
               "/zanto-replay-proof-XXXXXX";
  if (mkdtemp(directory->data()) == nullptr) {
    *error = "cannot make a directory for the replays: " + std::string(std::strerror(errno));
    return false;
  }
  return true;
}

// The table at path, or false with one line in *error.
bool read_table(const std::string& path, std::vector<HallOfFameEntry>* entries,
                std::string* error) {
  const std::string name = escaped_for_message(path);
  std::string text;
  std::string reason;
  switch (kept_file_read(path, HALL_OF_FAME_BYTES_MAX, &text, &reason)) {
    case KEPT_FILE_MISSING:
      *error = "cannot read " + name + ": No such file or directory";
      return false;
    case KEPT_FILE_UNREADABLE:
      *error = "cannot read " + name + ": " + reason;
      return false;
    case KEPT_FILE_READ:
      break;
  }
  switch (hall_of_fame_from_text(text, entries)) {
    case HALL_OF_FAME_READ:
      return true;
    case HALL_OF_FAME_NEWER:
      *error = name + " was written by a newer version of the game";
      return false;
    case HALL_OF_FAME_DAMAGED:
      *error = name + " is not a table of high scores";
      return false;
  }
  return false;
}

// One proof's verdict: everything but its recorded events is recomputed by the replay or
// checked against this build, never taken from the file.
EntryVerdict judge_proof(const std::string& path, const std::string& directory, int64_t now) {
  std::string text;
  std::string reason;
  switch (kept_file_read(path, SCORE_PROOF_BYTES_MAX, &text, &reason)) {
    case KEPT_FILE_MISSING:
      return {false, "cannot be read: No such file or directory"};
    case KEPT_FILE_UNREADABLE:
      return {false, "cannot be read: " + reason};
    case KEPT_FILE_READ:
      break;
  }
  ScoreProof proof;
  if (!score_proof_from_text(text, &proof, &reason)) return {false, reason};
  if (proof.rules != score_proof_rules_identity()) {
    return {false, "made by other rules than this build's (version " +
                       escaped_for_message(proof.version) + ", rules " +
                       escaped_for_message(proof.rules) + ")"};
  }
  const bool note_daily = score_proof_note_daily(proof.note);
  if (proof.daily != note_daily) {
    return {false, note_daily ? "a daily city's game not marked daily"
                              : "marked daily, but its game was not a daily city's"};
  }
  if (proof.daily && proof.daily_date != score_proof_date(proof.start_time)) {
    return {false, "the daily city of " + escaped_for_message(proof.daily_date) +
                       ", but its seed is the daily city of " + score_proof_date(proof.start_time)};
  }
  HallOfFameEntry entry;
  entry.points = proof.points;
  entry.level = proof.level;
  entry.difficulty = proof.difficulty;
  entry.date = proof.start_time;
  entry.start_time = proof.start_time;
  entry.note = proof.note;
  entry.events = proof.events;
  EntryVerdict verdict = judge_entry({entry}, 0, directory, now);
  if (verdict.confirmed) {
    // Said from what the replay reached and the seed it started from.
    verdict.text = "points " + std::to_string(proof.points) + ", level " +
                   std::to_string(proof.level) + ", " + proof.difficulty + ", " +
                   (proof.daily ? "daily city of " + proof.daily_date
                                : "started " + score_proof_date_time(proof.start_time));
  }
  return verdict;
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
  std::vector<HallOfFameEntry> entries;
  if (!read_table(path, &entries, error)) return COMMAND_LINE_EXIT_USAGE;
  std::string directory_pattern;
  if (!make_replay_directory(&directory_pattern, error)) return COMMAND_LINE_EXIT_USAGE;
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

int export_score(int64_t n, const std::string& scores, const std::string& out, std::string* error) {
  std::string reason;
  if (score_proof_export(n, scores, out, &reason)) return 0;
  *error = "cannot export entry " + std::to_string(n) + " of " + escaped_for_message(scores) +
           " to " + escaped_for_message(out) + ": " + reason;
  return COMMAND_LINE_EXIT_USAGE;
}

int verify_proofs(const std::vector<std::string>& paths, FILE* out, std::string* error) {
  std::string directory;
  if (!make_replay_directory(&directory, error)) return COMMAND_LINE_EXIT_USAGE;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  int status = 0;
  for (const std::string& path : paths) {
    const EntryVerdict verdict = judge_proof(path, directory, now);
    std::fprintf(out, "%s: %s%s\n", escaped_for_message(path).c_str(),
                 verdict.confirmed ? "confirmed: " : "not confirmed: ", verdict.text.c_str());
    if (!verdict.confirmed) status = 1;
  }
  rmdir(directory.c_str());
  return status;
}
