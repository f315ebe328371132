// The hall of fame's rule, its file form, and its load and record under the lock.
#include "game/hall_of_fame.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "game/kept_file.h"

namespace {

constexpr const char* HEADER = "zanto-korvelim hall of fame ";

// The next line without its newline (a CRLF's carriage return too, as an editor may leave it);
// false at the end, or for a last line with no newline (a file cut short).
bool next_line(const std::string& text, size_t* position, std::string* line) {
  if (*position >= text.size()) return false;
  const size_t end = text.find('\n', *position);
  if (end == std::string::npos) return false;
  const size_t cut = end > *position && text[end - 1] == '\r' ? end - 1 : end;
  *line = text.substr(*position, cut - *position);
  *position = end + 1;
  return true;
}

// Where the next line that is exactly "entry" starts at or after position (one of an event
// line's is never that); the text's end without one.
size_t next_entry_line(const std::string& text, size_t position) {
  for (size_t at = position; at < text.size();) {
    size_t after = at;
    std::string line;
    if (!next_line(text, &after, &line)) return text.size();
    if (line == "entry") return at;
    at = after;
  }
  return text.size();
}

// "NAME VALUE" with VALUE a whole number and nothing after it.
bool number_field(const std::string& line, const char* name, int64_t* value) {
  const std::string prefix = std::string(name) + " ";
  if (line.rfind(prefix, 0) != 0) return false;
  const char* text = line.c_str() + prefix.size();
  if (*text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || (*end != '\0' && *end != ' ')) return false;
  *value = v;
  return true;
}

bool text_field(const std::string& line, const char* name, std::string* value) {
  const std::string prefix = std::string(name) + " ";
  if (line.rfind(prefix, 0) != 0 && line != name) return false;
  *value = line.size() > prefix.size() ? line.substr(prefix.size()) : "";
  return true;
}

std::string readable_date(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts;
  char text[32] = "";
  if (gmtime_r(&t, &parts) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

bool read_entry(const std::string& text, size_t* position, HallOfFameEntry* entry) {
  std::string line;
  int64_t points = 0, level = 0, date = 0, start = 0, events = 0;
  if (!next_line(text, position, &line) || !number_field(line, "points", &points)) return false;
  if (!next_line(text, position, &line) || !number_field(line, "level", &level)) return false;
  if (!next_line(text, position, &line) || !text_field(line, "difficulty", &entry->difficulty))
    return false;
  if (!next_line(text, position, &line) || !number_field(line, "date", &date)) return false;
  if (!next_line(text, position, &line) || !number_field(line, "start", &start)) return false;
  if (!next_line(text, position, &line) || !text_field(line, "note", &entry->note)) return false;
  if (!next_line(text, position, &line)) return false;
  entry->proven = line != "events none";
  if (entry->proven && (!number_field(line, "events", &events) || events < 0)) return false;
  if (points <= 0 || points > INT32_MAX || level < INT32_MIN || level > INT32_MAX) return false;
  entry->points = static_cast<int32_t>(points);
  entry->level = static_cast<int32_t>(level);
  entry->date = date;
  entry->start_time = start;
  entry->events.clear();
  for (int64_t i = 0; i < events; ++i) {
    if (!next_line(text, position, &line) || line.rfind("VEXLO_", 0) != 0) return false;
    entry->events += line + "\n";
  }
  return next_line(text, position, &line) && line == "end";
}

// A name beside path for what is set aside, PATH.damaged-STAMP and then -2, -3, ... when taken:
// under the directory's lock no other game picks it meanwhile, and no name is used twice.
bool aside_name(const std::string& path, int64_t now, std::string* aside) {
  const time_t t = static_cast<time_t>(now);
  struct tm parts;
  char stamp[32] = "0";
  if (gmtime_r(&t, &parts) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  const std::string base = path + ".damaged-" + stamp;
  *aside = base;
  for (int64_t n = 2;; ++n) {
    if (access(aside->c_str(), F_OK) != 0) return errno == ENOENT;
    *aside = base + "-" + std::to_string(n);
  }
}

// A file that is not a table goes out of the way under a name of its own (the player may want
// it), so that the game can keep a new one; false with errno when even that fails.
bool set_aside(const std::string& path, int64_t now, std::string* aside) {
  return aside_name(path, now, aside) && rename(path.c_str(), aside->c_str()) == 0;
}

// Entries that could not be read go out of the way in a table file of their own (the player may
// mend them), and the file keeps the others.
HallOfFameOutcome set_entries_aside(const std::string& path, int64_t now,
                                    const std::vector<HallOfFameEntry>& kept,
                                    const std::vector<std::string>& damaged) {
  HallOfFameOutcome outcome;
  std::string aside;
  std::string reason;
  std::string text = HEADER + std::to_string(HALL_OF_FAME_VERSION) + "\n";
  for (const std::string& part : damaged) text += part;
  // The entries are safe beside the file before the file is written without them.
  if (!aside_name(path, now, &aside)) {
    reason = std::strerror(errno);
  } else if (kept_file_write(aside, text, &reason)) {
    kept_file_write(path, hall_of_fame_to_text(kept), &reason);
  }
  const std::string count =
      damaged.size() == 1 ? "an entry" : std::to_string(damaged.size()) + " entries";
  if (!reason.empty()) {
    outcome.usable = false;
    outcome.message = "The high scores " + path + " have " + count +
                      " damaged that cannot be set aside: " + reason +
                      "; scores are not kept this session\n";
    return outcome;
  }
  outcome.message = "The high scores " + path + " had " + count + " damaged; kept as " + aside +
                    ", the other scores stay\n";
  return outcome;
}

// Reads the file under whatever lock the caller holds: the table, or why there is none.
HallOfFameOutcome read_table(const std::string& path, int64_t now,
                             std::vector<HallOfFameEntry>* entries) {
  HallOfFameOutcome outcome;
  entries->clear();
  std::string text;
  std::string reason;
  const KeptFileRead read = kept_file_read(path, HALL_OF_FAME_BYTES_MAX, &text, &reason);
  if (read == KEPT_FILE_MISSING) return outcome;
  if (read == KEPT_FILE_UNREADABLE) {
    outcome.usable = false;
    outcome.message = "Cannot read the high scores " + path + ": " + reason +
                      "; scores are not kept this session\n";
    return outcome;
  }
  std::vector<std::string> damaged;
  switch (hall_of_fame_from_text(text, entries, &damaged)) {
    case HALL_OF_FAME_READ:
      if (!damaged.empty()) outcome = set_entries_aside(path, now, *entries, damaged);
      if (!outcome.usable) entries->clear();
      return outcome;
    case HALL_OF_FAME_NEWER:
      outcome.usable = false;
      outcome.message = "The high scores " + path +
                        " were kept by a newer version of the game; scores are not kept this "
                        "session\n";
      return outcome;
    case HALL_OF_FAME_DAMAGED:
      break;
  }
  entries->clear();
  std::string aside;
  if (set_aside(path, now, &aside)) {
    outcome.message = "The high scores " + path + " were damaged; kept as " + aside +
                      ", the table starts empty\n";
  } else {
    outcome.usable = false;
    outcome.message = "The high scores " + path +
                      " were damaged and cannot be moved aside: " + std::strerror(errno) +
                      "; scores are not kept this session\n";
  }
  return outcome;
}

}  // namespace

bool hall_of_fame_insert(std::vector<HallOfFameEntry>& entries, const HallOfFameEntry& entry) {
  if (entry.points <= 0) return false;
  size_t place = 0;
  // Ties rank below: the new score goes after every kept score equal to or greater than it.
  while (place < entries.size() && entries[place].points >= entry.points) ++place;
  if (place >= static_cast<size_t>(HALL_OF_FAME_SIZE)) return false;
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), entry);
  if (entries.size() > static_cast<size_t>(HALL_OF_FAME_SIZE)) entries.resize(HALL_OF_FAME_SIZE);
  return true;
}

std::string hall_of_fame_to_text(const std::vector<HallOfFameEntry>& entries) {
  std::string text = HEADER + std::to_string(HALL_OF_FAME_VERSION) + "\n";
  for (const HallOfFameEntry& e : entries) {
    text += "entry\n";
    text += "points " + std::to_string(e.points) + "\n";
    text += "level " + std::to_string(e.level) + "\n";
    text += "difficulty " + e.difficulty + "\n";
    text += "date " + std::to_string(e.date) + " " + readable_date(e.date) + "\n";
    text += "start " + std::to_string(e.start_time) + "\n";
    text += "note " + e.note + "\n";
    if (!e.proven) {
      text += "events none\n";
    } else {
      int64_t lines = 0;
      for (char c : e.events) lines += c == '\n' ? 1 : 0;
      text += "events " + std::to_string(lines) + "\n";
      text += e.events;
    }
    text += "end\n";
  }
  return text;
}

HallOfFameRead hall_of_fame_from_text(const std::string& text,
                                      std::vector<HallOfFameEntry>* entries,
                                      std::vector<std::string>* damaged) {
  entries->clear();
  if (damaged != nullptr) damaged->clear();
  size_t position = 0;
  std::string line;
  if (!next_line(text, &position, &line) || line.rfind(HEADER, 0) != 0) {
    return HALL_OF_FAME_DAMAGED;
  }
  int64_t version = 0;
  if (!number_field("v " + line.substr(std::strlen(HEADER)), "v", &version)) {
    return HALL_OF_FAME_DAMAGED;
  }
  if (version > HALL_OF_FAME_VERSION) return HALL_OF_FAME_NEWER;
  if (version != HALL_OF_FAME_VERSION) return HALL_OF_FAME_DAMAGED;
  bool any_damaged = false;
  while (position < text.size()) {
    // Blank lines between entries and at the end are no part of any.
    size_t after = position;
    if (next_line(text, &after, &line) && line.empty()) {
      position = after;
      continue;
    }
    const size_t start = position;
    HallOfFameEntry entry;
    bool good =
        next_line(text, &position, &line) && line == "entry" && read_entry(text, &position, &entry);
    // Best first, at most ten: anything else was not written by the game.
    good = good && entries->size() < static_cast<size_t>(HALL_OF_FAME_SIZE) &&
           (entries->empty() || entries->back().points >= entry.points);
    if (good) {
      entries->push_back(entry);
      continue;
    }
    // Only this entry is lost: the next one starts at the next "entry" line.
    position = next_entry_line(text, start + 1);
    any_damaged = true;
    if (damaged == nullptr) continue;
    damaged->push_back(text.substr(start, position - start));
  }
  if (any_damaged && damaged == nullptr) {
    entries->clear();
    return HALL_OF_FAME_DAMAGED;
  }
  return HALL_OF_FAME_READ;
}

HallOfFameOutcome hall_of_fame_load(const std::string& path, int64_t now,
                                    std::vector<HallOfFameEntry>* entries) {
  std::string reason;
  // Without a directory there is no file to read, and no lock is needed to know it.
  if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
    entries->clear();
    return {};
  }
  KeptFileLock lock;
  if (!lock.take(path, &reason)) {
    entries->clear();
    HallOfFameOutcome outcome;
    outcome.usable = false;
    outcome.message = "Cannot lock the high scores " + path + ": " + reason +
                      "; scores are not kept this session\n";
    return outcome;
  }
  return read_table(path, now, entries);
}

HallOfFameOutcome hall_of_fame_record(const std::string& path, int64_t now,
                                      const HallOfFameEntry& entry,
                                      std::vector<HallOfFameEntry>* entries) {
  HallOfFameOutcome outcome;
  std::string reason;
  if (!kept_file_make_directory(path, &reason)) {
    outcome.usable = false;
    outcome.message = "Cannot keep the high scores " + path + ": " + reason + "\n";
    return outcome;
  }
  KeptFileLock lock;
  if (!lock.take(path, &reason)) {
    outcome.usable = false;
    outcome.message = "Cannot lock the high scores " + path + ": " + reason + "\n";
    return outcome;
  }
  // What the file holds now: another game may have added its scores since this one read it.
  std::vector<HallOfFameEntry> current;
  outcome = read_table(path, now, &current);
  if (outcome.usable) {
    // A table that has filled with better scores since is left as it stands.
    if (!hall_of_fame_insert(current, entry) ||
        kept_file_write(path, hall_of_fame_to_text(current), &reason)) {
      *entries = current;
    } else {
      outcome.usable = false;
      outcome.message = "Cannot write the high scores " + path + ": " + reason + "\n";
    }
  }
  return outcome;
}
