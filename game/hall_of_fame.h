// The hall of fame: the ten best scores kept between sessions, each with the session that made
// it, so that a replay can prove it. One text file, written whole and renamed into place, under a
// lock that makes two games' updates follow each other.
#pragma once

#include <vexlo/vexlo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t HALL_OF_FAME_SIZE = 10;
// The largest table the game reads: ten entries, each with a session's events at the kit's limit
// and room for its other fields. A larger file was not written by the game, and is refused before
// it takes the memory it claims.
constexpr size_t HALL_OF_FAME_BYTES_MAX =
    size_t{HALL_OF_FAME_SIZE} * (size_t{VEXLO_SESSION_EVENTS_MAX} + 64 * 1024) + 64 * 1024;
constexpr int32_t HALL_OF_FAME_VERSION = 1;

struct HallOfFameEntry {
  int32_t points = 0;
  int32_t level = 0;
  std::string difficulty;  // "easy", "medium" or "hard"
  int64_t date = 0;        // calendar seconds of the game over
  int64_t start_time = 0;  // the session's start time, its random seed
  std::string note;        // the settings the session started with (game/settings.h)
  bool proven = true;      // false when the session outgrew the kit's record: no events kept
  std::string events;      // the session's events up to the game over, script lines
  bool operator==(const HallOfFameEntry&) const = default;
};

// Places a score as a game over places it in the game's table: just below the lowest kept score
// that is equal to or greater than it; the table keeps the best ten. A score of 0 or below, or
// one that beats none of a full table, is not kept. Entries are best first. True when kept.
bool hall_of_fame_insert(std::vector<HallOfFameEntry>& entries, const HallOfFameEntry& entry);

enum HallOfFameRead {
  HALL_OF_FAME_READ,     // read (or there is no file yet: an empty table)
  HALL_OF_FAME_DAMAGED,  // not a table this version wrote (cut short, edited, not one at all)
  HALL_OF_FAME_NEWER,    // written by a later version: not understood, never overwritten
};

std::string hall_of_fame_to_text(const std::vector<HallOfFameEntry>& entries);
// Reads a table; CRLF line ends and blank lines between entries are read as the game's own. An
// entry that cannot be read (or is out of order, or past the tenth) is left out and its text, as
// it stands, goes to *damaged: the others are kept. Without damaged, such a table is
// HALL_OF_FAME_DAMAGED as a whole.
HallOfFameRead hall_of_fame_from_text(const std::string& text,
                                      std::vector<HallOfFameEntry>* entries,
                                      std::vector<std::string>* damaged = nullptr);

// What a load or a record did, for the one message the player sees.
struct HallOfFameOutcome {
  bool usable = true;   // false: the file is not to be written (a later version's, unreadable)
  std::string message;  // empty, or one line for the text window
};

// Reads the file at path into *entries. A damaged file is set aside (renamed to
// PATH.damaged-DATE, or -2, -3, ... after it when taken) and the table starts empty; damaged
// entries of a table are set aside alone (a table of them under such a name), the file keeps
// the others; a file that cannot be read at all, or a later
// version's, leaves the table empty and the file untouched, and is not written this session.
HallOfFameOutcome hall_of_fame_load(const std::string& path, int64_t now,
                                    std::vector<HallOfFameEntry>* entries);
// Under the lock (on the file's directory): re-reads the file, places the entry in what it holds
// now (another game may have added its own), and, when it is kept there, writes the result whole
// beside it and renames it into place. *entries becomes the table as it stands in the file. The
// directory is made when missing.
HallOfFameOutcome hall_of_fame_record(const std::string& path, int64_t now,
                                      const HallOfFameEntry& entry,
                                      std::vector<HallOfFameEntry>* entries);
