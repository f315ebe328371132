// The hall of fame: its order, its file form, damaged and newer files, and two games writing it.
#include "game/hall_of_fame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/course.h"
#include "game/game.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Builds a whole entry with the same note, start time and two events whatever the points, so tests
// can rebuild an expected entry from its points alone. The damage cases also count on this text:
// each entry writes "level 1", "events 2" and VEXLO_MOUSE once, so the n-th match belongs to the
// n-th entry.
HallOfFameEntry entry(int32_t points, int32_t level = 1, int64_t date = 0) {
  HallOfFameEntry e;
  e.points = points;
  e.level = level;
  e.difficulty = "easy";
  e.date = date;
  e.start_time = 777;
  e.note = "settings difficulty=easy";
  e.events = "VEXLO_PERIODIC(98);\nVEXLO_MOUSE(0, -110);\n";
  return e;
}

// Reduces a table to its points, so a comparison shows order and membership in one line; checks on
// ties or other fields must look at the entries themselves.
std::vector<int32_t> points_of(const std::vector<HallOfFameEntry>& entries) {
  std::vector<int32_t> points;
  for (const HallOfFameEntry& e : entries) points.push_back(e.points);
  return points;
}

// Keeps the order given and does not sort, so the caller must list the points best first.
std::vector<HallOfFameEntry> table_of(const std::vector<int32_t>& points) {
  std::vector<HallOfFameEntry> entries;
  for (int32_t p : points) entries.push_back(entry(p));
  return entries;
}

// Gives each test its own temporary directory. The file's parent directory inside it is not made
// here, so one test can see the first record create it, and tests that write the file themselves
// must create it first.
class HallOfFameFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hall-of-fame-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = (dir / "zanto-korvelim" / "scores").string();
  }
  // Takes the whole directory, so files set aside beside the table go with it.
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

// --- the order: the game's own rule ---

struct OrderCase {
  // Serves as the failure label and, stripped to letters and digits, as the test name, so two
  // cases must still differ after stripping.
  const char* what;
  std::vector<int32_t> before;  // best first
  int32_t score;
  // The expected return value of hall_of_fame_insert.
  bool kept;
  std::vector<int32_t> after;
};

// Ten scores, 100 down to 10.
const std::vector<int32_t> FULL_TABLE = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

// FULL_TABLE must stay defined above this array: both are built at start-up in order of
// definition, and the cases copy it. With a full table a kept score costs the lowest one: 55 goes
// between 60 and 50, and 10 drops off, leaving ten.
const OrderCase ORDER_CASES[] = {
    {"an empty table takes any positive score", {}, 50, true, {50}},
    {"a score between two goes between them",
     FULL_TABLE,
     55,
     true,
     {100, 90, 80, 70, 60, 55, 50, 40, 30, 20}},
    {"a score above only the lowest replaces it",
     FULL_TABLE,
     15,
     true,
     {100, 90, 80, 70, 60, 50, 40, 30, 20, 15}},
    {"a score equal to the lowest of a full table beats none", FULL_TABLE, 10, false, FULL_TABLE},
    {"a score below a full table beats none", FULL_TABLE, 5, false, FULL_TABLE},
    {"a best score goes first and drops the lowest",
     FULL_TABLE,
     500,
     true,
     {500, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
    {"an equal score of a table with room goes below its equal",
     {60, 50, 40},
     50,
     true,
     {60, 50, 50, 40}},
    {"zero is never kept", {}, 0, false, {}},
    {"a negative score is never kept", {30}, -15, false, {30}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase; without it a failure would print the struct's raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << c.what;
}

// The parameterised cases run under the "Cases/" prefix, which keeps them apart from the plain
// TESTs below that use the same suite name without this fixture.
class HallOfFameOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(HallOfFameOrder, PlacesAScoreAsTheGameOverRuleDoes) {
  const OrderCase& c = GetParam();
  std::vector<HallOfFameEntry> entries = table_of(c.before);
  // The insert changes the table in place, so a refused score must both return false and leave the
  // points as they were.
  EXPECT_EQ(hall_of_fame_insert(entries, entry(c.score)), c.kept);
  EXPECT_EQ(points_of(entries), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, HallOfFameOrder, ::testing::ValuesIn(ORDER_CASES),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest needs unique names without spaces or punctuation: "zero is
                           // never kept" becomes "zeroisneverkept". The cast matters because
                           // isalnum is undefined for a negative char.
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// Points alone cannot tell the two 50s apart, so the dates do: the new entry, dated 9, must land
// at index 2, under the one dated 2, and push 20 down to index 3.
TEST(HallOfFameOrder, TiesRankBelowTheEarlierEqualScore) {
  std::vector<HallOfFameEntry> entries = {entry(80, 1, 1), entry(50, 2, 2), entry(20, 3, 3)};
  ASSERT_TRUE(hall_of_fame_insert(entries, entry(50, 9, 9)));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].date, 2) << "the score kept first stays above its equal";
  EXPECT_EQ(entries[2].date, 9);
}

// The kept table and the game's own table (the rule of its game over) agree after any run of
// game overs: the High Scores window shows the same rows either way.
TEST(HallOfFameOrder, AgreesWithTheGamesTableOverManyGameOvers) {
  // A fixed seed makes a failing round and game repeat exactly.
  std::mt19937 random(27);
  for (int round = 0; round < 50; ++round) {
    auto g = std::make_unique<Game>();
    std::vector<HallOfFameEntry> kept;
    for (int game = 0; game < 30; ++game) {
      // Gives twelve values from -30 to 135 in steps of 15: a draw of 0 gives -30, 2 gives 0 and
      // 11 gives 135. So few values make ties frequent within 30 games. The cast comes before the
      // subtraction because unsigned arithmetic would wrap below zero.
      g->score = static_cast<int32_t>(random() % 12) * 15 - 30;  // equal scores, zero, below
      g->level = static_cast<int32_t>(random() % 5);
      // Cleared before each offer so that no count from the previous game over carries into the
      // next.
      g->scores_beaten = 0;
      offer_high_score(*g);
      hall_of_fame_insert(kept, entry(g->score, g->level));
      for (int32_t k = 0; k < HIGH_SCORE_COUNT; ++k) {
        // The game's table runs worst to best and the kept one best to worst, so row k from the
        // top is read from the far end here.
        const HighScore& shown = g->high_scores[HIGH_SCORE_COUNT - 1 - k];
        const size_t i = static_cast<size_t>(k);
        // While fewer scores are kept than there are rows, the remaining rows must equal a default
        // HighScore.
        const HighScore expected =
            i < kept.size() ? HighScore{kept[i].points, kept[i].level} : HighScore{};
        ASSERT_EQ(shown.points, expected.points) << "round " << round << " game " << game;
        // The levels catch a wrong order among equal points, which the points would not show.
        ASSERT_EQ(shown.level, expected.level) << "round " << round << " game " << game;
      }
    }
  }
}

// --- the file form ---

TEST(HallOfFameText, EntriesReadBackAsWritten) {
  std::vector<HallOfFameEntry> entries = {entry(900, 12, 1766107425), entry(150, 2, 5)};
  // The second entry differs from the first in its flag, its difficulty and its lack of events, so
  // a field that is dropped or given a default on reading shows up.
  entries[1].proven = false;
  entries[1].events.clear();
  entries[1].difficulty = "hard";
  std::vector<HallOfFameEntry> read;
  ASSERT_EQ(hall_of_fame_from_text(hall_of_fame_to_text(entries), &read), HALL_OF_FAME_READ);
  EXPECT_EQ(read, entries);
  // read still holds two entries here, so this also checks that reading an empty table clears what
  // was there.
  EXPECT_EQ(hall_of_fame_from_text(hall_of_fame_to_text({}), &read), HALL_OF_FAME_READ);
  EXPECT_TRUE(read.empty());
}

TEST(HallOfFameText, AnythingTheGameDidNotWriteIsDamagedAndALaterVersionIsNewer) {
  const std::string good = hall_of_fame_to_text({entry(900), entry(150)});
  std::vector<HallOfFameEntry> eleven;
  // The points fall from 1000 to 990, so the order is right and only the number of entries is
  // wrong.
  for (int i = 0; i < 11; ++i) eleven.push_back(entry(1000 - i));
  struct Case {
    const char* what;
    std::string text;
    HallOfFameRead expected;
  };
  std::string edited_order = good;
  // Puts 999 below 900 without changing the length. If the written form no longer held "points
  // 150", find would return npos and replace would throw, so the case cannot quietly test
  // unchanged text.
  edited_order.replace(edited_order.find("points 150"), 10, "points 999");
  std::string no_events = good;
  // Turns VEXLO_MOUSE into HELLO_MOUSE; the number of event lines stays the same, so the line
  // itself is what must be refused.
  no_events.replace(no_events.find("VEXLO_MOUSE"), 5, "HELLO");
  const Case cases[] = {
      {"empty file", "", HALL_OF_FAME_DAMAGED},
      {"not a table", "hello\n", HALL_OF_FAME_DAMAGED},
      {"cut in its last line", good.substr(0, good.size() - 2), HALL_OF_FAME_DAMAGED},
      {"cut in an entry", good.substr(0, good.size() / 2), HALL_OF_FAME_DAMAGED},
      {"out of order", edited_order, HALL_OF_FAME_DAMAGED},
      {"an event line that is not one", no_events, HALL_OF_FAME_DAMAGED},
      {"eleven entries", hall_of_fame_to_text(eleven), HALL_OF_FAME_DAMAGED},
      {"version 0", "zanto-korvelim hall of fame 0\n", HALL_OF_FAME_DAMAGED},
      {"version 2", "zanto-korvelim hall of fame 2\nwhatever it holds\n", HALL_OF_FAME_NEWER},
  };
  for (const Case& c : cases) {
    // Starts with an entry in place so that the emptiness check proves a failed read clears the
    // output.
    std::vector<HallOfFameEntry> read = {entry(5)};
    EXPECT_EQ(hall_of_fame_from_text(c.text, &read), c.expected) << c.what;
    EXPECT_TRUE(read.empty()) << c.what;
  }
}

// --- loading and recording ---

TEST_F(HallOfFameFile, AMissingFileIsAnEmptyTableAndTheFirstRecordMakesItsDirectory) {
  // The stale entry must be gone after the load: a missing file gives an empty table, not an
  // untouched one.
  std::vector<HallOfFameEntry> entries = {entry(5)};
  const HallOfFameOutcome loaded = hall_of_fame_load(path, 0, &entries);
  EXPECT_TRUE(loaded.usable);
  EXPECT_EQ(loaded.message, "");
  EXPECT_TRUE(entries.empty());
  const HallOfFameOutcome recorded = hall_of_fame_record(path, 0, entry(300), &entries);
  EXPECT_TRUE(recorded.usable);
  EXPECT_EQ(recorded.message, "");
  EXPECT_EQ(points_of(entries), std::vector<int32_t>{300});
  EXPECT_EQ(read_text(path), hall_of_fame_to_text(entries));
  // perms::all masks off the set-id and sticky bits, so this compares the nine permission bits
  // alone: read and write for the owner, nothing for others.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HallOfFameFile, AScoreThatAnotherGameHasPushedOutLeavesTheFileAsItIs) {
  // Another game has filled the table with better scores since this one read it.
  fs::create_directories(fs::path(path).parent_path());
  const std::vector<HallOfFameEntry> theirs = table_of(FULL_TABLE);
  write_text(path, hall_of_fame_to_text(theirs));
  // The contents would be equal even after a rewrite, so the inode number is compared: a new file
  // renamed into place would have another one.
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::vector<HallOfFameEntry> entries;
  // A 10 only ties the lowest kept score, so it is refused, yet the call must still fill entries
  // from the file.
  const HallOfFameOutcome recorded = hall_of_fame_record(path, 0, entry(10), &entries);
  EXPECT_TRUE(recorded.usable);
  EXPECT_EQ(recorded.message, "");
  EXPECT_EQ(entries, theirs) << "the table shown is the file's";
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
}

TEST_F(HallOfFameFile, AFileThatIsNoTableIsSetAsideWithOneMessageAndTheTableStartsEmpty) {
  fs::create_directories(fs::path(path).parent_path());
  // Twenty characters end inside the header line, before any entry, so nothing can be saved and
  // the file as a whole is set aside.
  const std::string damaged = hall_of_fame_to_text({entry(900)}).substr(0, 20);
  write_text(path, damaged);
  std::vector<HallOfFameEntry> entries;
  const HallOfFameOutcome loaded = hall_of_fame_load(path, 0, &entries);
  // The 0 passed to the load appears in the name as this stamp, which lets the tests predict it.
  const std::string aside = path + ".damaged-19700101-000000";
  EXPECT_TRUE(loaded.usable);
  EXPECT_EQ(loaded.message, "The high scores " + path + " were damaged; kept as " + aside +
                                ", the table starts empty\n");
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(read_text(aside), damaged) << "the player's file is kept as it was";
  // The game goes on and keeps its next score in a new file.
  EXPECT_TRUE(hall_of_fame_record(path, 0, entry(40), &entries).usable);
  EXPECT_EQ(points_of(entries), std::vector<int32_t>{40});
  // A second damaged file does not replace the first one set aside.
  write_text(path, "garbage\n");
  EXPECT_TRUE(hall_of_fame_load(path, 0, &entries).usable);
  EXPECT_EQ(read_text(aside), damaged);
  // The second load uses the same stamp, so its name is already taken and it gets a number,
  // starting at 2.
  EXPECT_EQ(read_text(aside + "-2"), "garbage\n");
}

// A full table as the game writes it, each entry with a few events, then changed as a damaged
// disk, an editor or another system would change it.
struct DamageCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  std::string (*damage)(std::string text);
  std::vector<int32_t> kept;  // the table read, and the file afterwards
  int damaged_entries;        // set aside, in one file beside it
};

// The n-th occurrence (from 1) of what in text, replaced.
std::string replaced(std::string text, const std::string& what, int n, const std::string& by) {
  // npos + 1 wraps to 0, so the first search starts at the beginning and each later one starts a
  // character past the last match. The text must hold at least n matches.
  size_t at = std::string::npos;
  for (int i = 0; i < n; ++i) at = text.find(what, at + 1);
  return text.replace(at, what.size(), by);
}

// Each damage is meant to cost only the entries it touches. Raising 70 to 85 puts it above the 80
// before it, and the raised entry is the one that goes, not its neighbour. Where two lines are
// removed, entry 7's goes first: removing entry 2's first would make entry 7's the sixth match.
const DamageCase DAMAGE_CASES[] = {
    {"one changed byte in entry 10's recorded events",
     [](std::string t) {
       // Gives WEXLO_MOUSE in the tenth entry. The s suffix is needed because a bare literal has
       // no replace.
       return replaced(t, "VEXLO_MOUSE", 10, "VEXLO_MOUSE"s.replace(0, 1, "W"));
     },
     {100, 90, 80, 70, 60, 50, 40, 30, 20},
     1},
    {"one changed byte in entry 3's count of events",
     [](std::string t) { return replaced(t, "events 2", 3, "events 3"); },
     {100, 90, 70, 60, 50, 40, 30, 20, 10},
     1},
    {"entry 4's points raised above entry 3's",
     [](std::string t) { return replaced(t, "points 70", 1, "points 85"); },
     {100, 90, 80, 60, 50, 40, 30, 20, 10},
     1},
    {"entries 2 and 7 cut by a lost line each",
     [](std::string t) { return replaced(replaced(t, "level 1\n", 7, ""), "level 1\n", 2, ""); },
     {100, 80, 70, 60, 50, 30, 20, 10},
     2},
    {"the last entry cut short",
     [](std::string t) { return t.substr(0, t.size() - 10); },
     {100, 90, 80, 70, 60, 50, 40, 30, 20},
     1},
    {"a trailing blank line", [](std::string t) { return t + "\n"; }, FULL_TABLE, 0},
    {"blank lines between entries",
     [](std::string t) {
       // Adds two blank lines after the fifth entry and one after the first.
       return replaced(replaced(t, "end\n", 5, "end\n\n\n"), "end\n", 1, "end\n\n");
     },
     FULL_TABLE, 0},
    {"CRLF line ends",
     [](std::string t) {
       std::string crlf;
       // Both arms must be strings, because a char does not convert to one.
       for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
       return crlf;
     },
     FULL_TABLE, 0},
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.what;
}

// HallOfFameFile already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HallOfFameDamage : public HallOfFameFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HallOfFameDamage, OnlyTheDamagedEntriesAreSetAsideAndTheOthersStay) {
  const DamageCase& c = GetParam();
  const std::vector<HallOfFameEntry> table = table_of(FULL_TABLE);
  const std::string text = c.damage(hall_of_fame_to_text(table));
  fs::create_directories(fs::path(path).parent_path());
  write_text(path, text);
  std::vector<HallOfFameEntry> entries;
  const HallOfFameOutcome loaded = hall_of_fame_load(path, 0, &entries);
  EXPECT_TRUE(loaded.usable) << loaded.message;
  EXPECT_EQ(points_of(entries), c.kept);
  for (const HallOfFameEntry& e : entries) {
    // The points identify the original, since no case keeps an entry whose points were changed;
    // the rest of each surviving entry must match what was written.
    EXPECT_EQ(e, entry(e.points)) << "entry " << e.points << " is not read as it was written";
  }
  const std::string aside = path + ".damaged-19700101-000000";
  // Blank lines and CRLF line ends are not damage: no message, nothing set aside, and the file
  // keeps its bytes instead of being rewritten in the usual form.
  if (c.damaged_entries == 0) {
    EXPECT_EQ(loaded.message, "");
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_EQ(read_text(path), text) << "a table read whole is not written";
    return;
  }
  // The message words a single entry differently from several, so the expected text does too.
  const std::string count =
      c.damaged_entries == 1 ? "an entry" : std::to_string(c.damaged_entries) + " entries";
  EXPECT_EQ(loaded.message, "The high scores " + path + " had " + count + " damaged; kept as " +
                                aside + ", the other scores stay\n");
  EXPECT_EQ(read_text(path), hall_of_fame_to_text(entries)) << "the file keeps the others";
  // What was set aside is the damaged entries' text as it stood, under the table's header.
  const std::string kept_aside = read_text(aside);
  // rfind from position 0 can only match at the start, which makes this a "begins with" check.
  EXPECT_EQ(kept_aside.rfind("zanto-korvelim hall of fame 1\nentry\n", 0), 0u) << kept_aside;
  size_t entries_aside = 0;
  for (size_t at = kept_aside.find("\nentry\n"); at != std::string::npos;
       at = kept_aside.find("\nentry\n", at + 1)) {
    ++entries_aside;
    const size_t end = kept_aside.find("\nentry\n", at + 1);
    // Cuts one entry from its "entry" line through its closing newline. With matches at 29 and 180
    // it takes 151 characters, 30 to 180. For the last entry the length is npos, which runs to the
    // end of the text.
    const std::string part = kept_aside.substr(at + 1, end == std::string::npos ? end : end - at);
    EXPECT_NE(text.find(part), std::string::npos) << "not as it stood: " << part;
  }
  EXPECT_EQ(entries_aside, static_cast<size_t>(c.damaged_entries));
}

// No name generator is given, so the tests are numbered by position in DAMAGE_CASES and PrintTo
// supplies the description.
INSTANTIATE_TEST_SUITE_P(Files, HallOfFameDamage, ::testing::ValuesIn(DAMAGE_CASES));

TEST_F(HallOfFameFile, NamesSetAsideNeverReplaceOneAnother) {
  fs::create_directories(fs::path(path).parent_path());
  const std::string aside = path + ".damaged-19700101-000000";
  // Far more set-asides with one stamp than any player makes by hand.
  write_text(aside, "first\n");
  // Each file holds its own number, so any overwritten one is noticed below.
  for (int n = 2; n <= 120; ++n) write_text(aside + "-" + std::to_string(n), std::to_string(n));
  std::vector<HallOfFameEntry> entries;
  write_text(path, "garbage\n");
  EXPECT_TRUE(hall_of_fame_load(path, 0, &entries).usable);
  // The header and its newline take 30 characters, so the cut at 60 falls inside the first entry.
  // This sets entries aside, where the garbage above moved a whole file, and both must take the
  // next free number: 121, then 122.
  write_text(path, hall_of_fame_to_text(table_of({50, 40})).substr(0, 60));
  EXPECT_TRUE(hall_of_fame_load(path, 0, &entries).usable);
  EXPECT_EQ(read_text(aside), "first\n");
  for (int n = 2; n <= 120; ++n)
    ASSERT_EQ(read_text(aside + "-" + std::to_string(n)), std::to_string(n));
  EXPECT_EQ(read_text(aside + "-121"), "garbage\n");
  EXPECT_EQ(read_text(aside + "-122").rfind("zanto-korvelim hall of fame 1\nentry\n", 0), 0u);
}

// Loading and recording must both report the table unusable and leave the bytes alone.
TEST_F(HallOfFameFile, ANewerVersionsFileIsNeverOverwritten) {
  fs::create_directories(fs::path(path).parent_path());
  const std::string newer = "zanto-korvelim hall of fame 2\nentries of another form\n";
  write_text(path, newer);
  std::vector<HallOfFameEntry> entries;
  const HallOfFameOutcome loaded = hall_of_fame_load(path, 0, &entries);
  EXPECT_FALSE(loaded.usable);
  EXPECT_EQ(loaded.message, "The high scores " + path +
                                " were kept by a newer version of the game; scores are not kept "
                                "this session\n");
  EXPECT_TRUE(entries.empty());
  // Even a record asked for regardless leaves it alone.
  EXPECT_FALSE(hall_of_fame_record(path, 0, entry(900), &entries).usable);
  EXPECT_EQ(read_text(path), newer);
  // Counts the directory's entries, the default iterator being the end: only the file itself, so
  // nothing was set aside and no temporary file remains.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()),
      1);
}

TEST_F(HallOfFameFile, AFileThatCannotBeReadIsLeftAloneAndNotWritten) {
  // A directory cannot be read as a file even by root, whom a removed read permission would not
  // stop.
  fs::create_directories(path);  // a directory where the file should be
  std::vector<HallOfFameEntry> entries;
  const HallOfFameOutcome loaded = hall_of_fame_load(path, 0, &entries);
  EXPECT_FALSE(loaded.usable);
  EXPECT_EQ(loaded.message, "Cannot read the high scores " + path +
                                ": Is a directory; scores are not kept this session\n");
  EXPECT_TRUE(fs::is_directory(path));
}

// Games started together each read the same table, then record their scores at the same
// moment: every score is in the file afterwards, none lost to another game's write.
TEST_F(HallOfFameFile, GamesRecordingAtOnceLoseNoEntry) {
  // Eight scores fit in a table of ten, so none may be pushed out and a missing one can only be a
  // lost write.
  constexpr int GAMES = 8;
  for (int round = 0; round < 5; ++round) {
    // Each round starts without the directory, so the games also compete to create it.
    fs::remove_all(fs::path(path).parent_path());
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> games;
    for (int game = 0; game < GAMES; ++game) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The child must drop its copy of the write end, or its own read below would never see the
        // end of the pipe.
        close(start[1]);
        std::vector<HallOfFameEntry> seen;
        hall_of_fame_load(path, 0, &seen);
        // Nothing is written to the pipe: read returns 0 once no process holds the write end, and
        // that is the signal to start. Only a negative result is an error.
        char go = 0;
        // Released together when the parent closes its end.
        if (read(start[0], &go, 1) < 0) _exit(3);
        const HallOfFameOutcome outcome =
            hall_of_fame_record(path, 0, entry(100 + game * 10, game), &seen);
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // copied from the test process.
        _exit(outcome.usable ? 0 : 1);
      }
      games.push_back(pid);
    }
    close(start[0]);
    // The parent's write end is the last one held once each child has closed its own, so this lets
    // the waiting games go.
    close(start[1]);
    for (pid_t pid : games) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Exit status 1 means the record reported the table unusable, and 3 that the wait on the
      // pipe failed.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<HallOfFameEntry> kept;
    // The strict reader is used here, so a file with a damaged or half-written entry fails even if
    // the others could be saved.
    ASSERT_EQ(hall_of_fame_from_text(read_text(path), &kept), HALL_OF_FAME_READ);
    // Game n scores 100 + 10n, so games 0 to 7 give 100 to 170. The parentheses keep the macro
    // from splitting the list at its commas.
    EXPECT_EQ(points_of(kept), (std::vector<int32_t>{170, 160, 150, 140, 130, 120, 110, 100}))
        << "round " << round;
    // Nothing beside the file: no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()),
                            fs::directory_iterator()),
              1);
  }
}

}  // namespace
