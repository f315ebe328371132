// The proof file's form: written by the game and the runner, read by the runner and the window.
#include "game/score_proof_file.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "game/kept_file.h"
#include "game/rules_identity.h"

namespace {

// The trailing blank separates the words from the format number, which the reader takes from
// whatever follows this prefix.
constexpr const char* HEADER = "zanto-korvelim proof ";
constexpr const char* DAILY_PAIR = " daily=on";

// The time is broken down in UTC, so the same seconds give the same text in every time zone;
// score_proof_from_text depends on that when it compares the date's two forms. A time that
// gmtime_r cannot represent gives an empty text.
std::string formatted(int64_t seconds, const char* format) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts;
  char text[48] = "";
  if (gmtime_r(&t, &parts) != nullptr) std::strftime(text, sizeof text, format, &parts);
  return text;
}

// Reads the proof line by line, each a named field in its place.
struct Reader {
  // Held by reference: the proof's text must outlive the reader.
  const std::string& text;
  size_t position = 0;
  // Counts the lines read so far. A failed next() leaves it alone, so a proof that is cut short is
  // reported at its last whole line.
  int64_t line_number = 0;
  std::string line;

  // Only a line closed by a newline counts. A proof whose last line is "end" without one is
  // therefore refused as incomplete.
  bool next() {
    if (position >= text.size()) return false;
    const size_t end = text.find('\n', position);
    if (end == std::string::npos) return false;
    line = text.substr(position, end - position);
    position = end + 1;
    ++line_number;
    return true;
  }
  // "NAME VALUE": the value after the name and one blank.
  bool field(const char* name, std::string* value) {
    if (!next()) return false;
    // The blank belongs to the prefix, so "level" does not match a line starting with "levels".
    // The line is used up even when the name is wrong, which is why the optional daily line is
    // read with next() instead.
    const std::string prefix = std::string(name) + " ";
    if (line.rfind(prefix, 0) != 0) return false;
    *value = line.substr(prefix.size());
    return true;
  }
};

// A whole number in decimal, nothing before or after it.
bool whole_number(const std::string& text, int64_t* value) {
  // The longest 64-bit number, -9223372036854775808, has 20 characters.
  if (text.empty() || text.size() > 20) return false;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise be taken
  // for this number's.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll itself skips leading blanks and accepts a plus sign; the test of the first character
  // refuses both. A lone "-" fails because no digit was read and end still points at it.
  if (errno != 0 || *end != '\0' || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
    return false;
  *value = v;
  return true;
}

// Returns false so that a caller can report and leave in one statement.
bool damaged(const Reader& reader, const char* what, std::string* reason) {
  *reason = "damaged at line " + std::to_string(reader.line_number) + ": " + what;
  return false;
}

}  // namespace

const char* score_proof_rules_identity() {
  return GAME_RULES_IDENTITY;
}

std::string score_proof_date(int64_t seconds) {
  return formatted(seconds, "%Y-%m-%d");
}

std::string score_proof_date_time(int64_t seconds) {
  return formatted(seconds, "%Y-%m-%d %H:%M:%S UTC");
}

bool score_proof_note_daily(const std::string& note) {
  // The added blanks let the word match at the note's start, middle or end, while "daily=only"
  // does not match.
  const size_t at = (" " + note + " ").find(std::string(DAILY_PAIR) + " ");
  return at != std::string::npos;
}

// An entry is unproven when the session's events could not be had at game over; without them there
// is nothing to replay.
bool score_proof_of_entry(const HallOfFameEntry& entry, ScoreProof* proof, std::string* reason) {
  if (!entry.proven) {
    *reason = "its session outgrew the record: there is nothing to prove it by";
    return false;
  }
  ScoreProof p;
  // The version and the rules are those of the program that makes the proof; the entry supplies
  // the rest.
  p.version = ZK_VERSION;
  p.rules = score_proof_rules_identity();
  p.points = entry.points;
  p.level = entry.level;
  p.difficulty = entry.difficulty;
  p.start_time = entry.start_time;
  p.daily = score_proof_note_daily(entry.note);
  if (p.daily) p.daily_date = score_proof_date(entry.start_time);
  p.note = entry.note;
  p.events = entry.events;
  *proof = p;
  return true;
}

// The order of the lines is part of the format, since score_proof_from_text expects exactly this
// one. The difficulty and the note must hold no newline, or the lines after them would shift.
std::string score_proof_to_text(const ScoreProof& p) {
  int64_t lines = 0;
  // Events are counted by their newlines, so the last event must end with one; otherwise the count
  // would be one short and "end" would join that event's line.
  for (char c : p.events) lines += c == '\n' ? 1 : 0;
  std::string text = HEADER + std::to_string(SCORE_PROOF_FORMAT) + "\n";
  text += "version " + p.version + "\n";
  text += "rules " + p.rules + "\n";
  text += "points " + std::to_string(p.points) + "\n";
  text += "level " + std::to_string(p.level) + "\n";
  text += "difficulty " + p.difficulty + "\n";
  text += "date " + std::to_string(p.start_time) + " " + score_proof_date_time(p.start_time) + "\n";
  if (p.daily) text += "daily " + p.daily_date + "\n";
  text += "note " + p.note + "\n";
  text += "events " + std::to_string(lines) + "\n";
  text += p.events;
  text += "end\n";
  return text;
}

// Everything is read into a local proof that is copied out only after the last check, so *proof
// keeps its old value on failure.
bool score_proof_from_text(const std::string& text, ScoreProof* proof, std::string* reason) {
  Reader r{text};
  if (!r.next() || r.line.rfind(HEADER, 0) != 0) {
    *reason = "not a proof of Zanto Korvelim";
    return false;
  }
  int64_t format = 0;
  if (!whole_number(r.line.substr(std::string(HEADER).size()), &format))
    return damaged(r, "the header", reason);
  // Tested before the general mismatch so that a higher format number is reported as newer, while
  // a lower one counts as damage.
  if (format > SCORE_PROOF_FORMAT) {
    *reason = "a proof of a newer format (" + std::to_string(format) + ")";
    return false;
  }
  if (format != SCORE_PROOF_FORMAT) return damaged(r, "the header", reason);
  ScoreProof p;
  std::string value;
  int64_t number = 0;
  if (!r.field("version", &p.version)) return damaged(r, "no version", reason);
  if (!r.field("rules", &p.rules)) return damaged(r, "no rules identity", reason);
  // Points start at 1, as keeping_game_over records no score of 0 or less. The upper bound keeps
  // the cast below from changing the number.
  if (!r.field("points", &value) || !whole_number(value, &number) || number <= 0 ||
      number > INT32_MAX)
    return damaged(r, "no points", reason);
  p.points = static_cast<int32_t>(number);
  if (!r.field("level", &value) || !whole_number(value, &number) || number < INT32_MIN ||
      number > INT32_MAX)
    return damaged(r, "no level", reason);
  p.level = static_cast<int32_t>(number);
  if (!r.field("difficulty", &p.difficulty)) return damaged(r, "no difficulty", reason);
  if (!r.field("date", &value)) return damaged(r, "no date", reason);
  // Split at the first blank only, because the written date has blanks of its own: "0 1970-01-01
  // 00:00:00 UTC" gives 0 and the rest. The rest must equal the text made from the number, so a
  // change to just one of them is noticed.
  const size_t blank = value.find(' ');
  if (blank == std::string::npos || !whole_number(value.substr(0, blank), &p.start_time) ||
      value.substr(blank + 1) != score_proof_date_time(p.start_time))
    return damaged(r, "the date's text is not its number's", reason);
  // The line may be the optional daily one or already the note, so it is read without expecting a
  // name. If it is not the daily line it stays in r.line for the note's test.
  if (!r.next()) return damaged(r, "cut short", reason);
  if (r.line.rfind("daily ", 0) == 0) {
    p.daily = true;
    p.daily_date = r.line.substr(6);
    if (!r.next()) return damaged(r, "cut short", reason);
  }
  if (r.line.rfind("note ", 0) != 0) return damaged(r, "no note", reason);
  p.note = r.line.substr(5);
  if (!r.field("events", &value) || !whole_number(value, &number) || number < 0)
    return damaged(r, "no count of events", reason);
  for (int64_t i = 0; i < number; ++i) {
    if (!r.next()) return damaged(r, "fewer events than it counts", reason);
    if (r.line.rfind("VEXLO_", 0) != 0) return damaged(r, "not an event", reason);
    // next() drops the newline; putting it back restores the events as score_proof_to_text
    // received them.
    p.events += r.line + "\n";
  }
  if (!r.next() || r.line != "end") return damaged(r, "no end after the events", reason);
  // After "end" and its newline the position must be the text's size, so even one extra blank line
  // is refused.
  if (r.position != text.size()) return damaged(r, "more after the end", reason);
  *proof = p;
  return true;
}

// Entries are numbered from 1 in the order of the table, so n = 1 is entries[0].
bool score_proof_export(int64_t n, const std::string& scores, const std::string& out,
                        std::string* reason) {
  std::string text;
  std::string why;
  switch (kept_file_read(scores, HALL_OF_FAME_BYTES_MAX, &text, &why)) {
    case KEPT_FILE_MISSING:
      *reason = "there are no high scores: No such file or directory";
      return false;
    case KEPT_FILE_UNREADABLE:
      *reason = "the high scores cannot be read: " + why;
      return false;
    case KEPT_FILE_READ:
      break;
  }
  std::vector<HallOfFameEntry> entries;
  switch (hall_of_fame_from_text(text, &entries)) {
    case HALL_OF_FAME_READ:
      break;
    case HALL_OF_FAME_NEWER:
      *reason = "the high scores were kept by a newer version of the game";
      return false;
    case HALL_OF_FAME_DAMAGED:
      *reason = "the high scores are not a table this game kept";
      return false;
  }
  // Compared as signed numbers before the cast to size_t, which would turn 0 - 1 into a huge
  // index. With 3 entries, 1 to 3 pass.
  if (n < 1 || n > static_cast<int64_t>(entries.size())) {
    *reason = "there is no entry " + std::to_string(n) + " (the table holds " +
              std::to_string(entries.size()) + ")";
    return false;
  }
  ScoreProof proof;
  // This call fills in *reason itself, whereas the failures of the file calls go through why to
  // get their opening words.
  if (!score_proof_of_entry(entries[static_cast<size_t>(n - 1)], &proof, reason)) return false;
  if (!kept_file_write(out, score_proof_to_text(proof), &why)) {
    *reason = "the proof cannot be written: " + why;
    return false;
  }
  return true;
}
