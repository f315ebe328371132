// The player's settings: the file and note forms, applied at start, written when changed, and
// read or written only where a run asks for them.
#include "game/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/keeping.h"
#include "tests/support/files.h"
#include "tools/replay_runner.h"

namespace {

namespace fs = std::filesystem;

// The title's aircraft arrive, PLAY GAME starts a game, and it runs a few ticks.
constexpr const char* PLAY_GAME =
    "VEXLO_PERIODIC(98);\nVEXLO_MOUSE(0, -110);\nVEXLO_PERIODIC(3);\n";
// The Scenery menu, Night, Change Trucks.
constexpr const char* NIGHT_AND_NEXT_TRUCK_COLOUR =
    "VEXLO_MOUSE(98, 233);\nVEXLO_MOUSE(98, 184);\nVEXLO_MOUSE(98, 162);\nVEXLO_PERIODIC(2);\n";
// The Scenery menu, Change Trucks; then File, New Game.
constexpr const char* NEXT_TRUCK_COLOUR_AND_NEW_GAME =
    "VEXLO_MOUSE(98, 233);\nVEXLO_MOUSE(98, 162);\nVEXLO_MOUSE(-198, 233);\n"
    "VEXLO_MOUSE(-198, 206);\n";

// Each test gets a directory of its own, and run() plays a script through replay_run in this same
// process. The tests then read the finished game from game_record() and the rewritten files from
// disk.
class SettingsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/settings-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The keeping paths are global to the process; left in place they would lead a later test to
    // files that are deleted on the next line.
    game_keeping() = GameKeeping();
    fs::remove_all(dir);
  }
  // Runs the game headless on the script; settings and scores as named ("" for none).
  void run(const std::string& script, const std::string& settings, const std::string& scores = "",
           bool reduce_flashing = false) {
    write_text(dir / "run.scr", script);
    RunOptions options;
    options.reduce_flashing = reduce_flashing;
    // A fixed start time, so that a script plays the same game on each run.
    options.time = 777;
    options.script = (dir / "run.scr").string();
    options.settings = settings;
    options.scores = scores;
    std::string error;
    // ASSERT returns from run() alone. After a failed run the test goes on, and its later checks
    // read whatever game state is there.
    ASSERT_EQ(replay_run(options, &error), RUN_EXIT_OK) << error;
  }
  fs::path dir;
};

TEST(SettingsText, EveryKeyReadsBackAndUnknownKeysAreKept) {
  Settings s;
  s.building_count = 20;
  s.night = 1;
  s.lit_windows = 1;
  s.truck_colour = 2;
  s.enemy_colour = 23;
  // Lines with unknown keys are kept as they stand, with their spacing and even a trailing "#"
  // part, and in their order; the comparison with kept below is exact.
  const std::vector<std::string> unknown = {"volume = 7", "fullscreen=off # a later version's"};
  const std::string text = settings_to_text(s, unknown);
  // Difficulty is held as a building count: 20 is written as "hard", and 100, the initial value,
  // is what an unreadable difficulty leaves in place. Colours are written by name, so 2 becomes
  // "red".
  EXPECT_NE(text.find("difficulty = hard\n"), std::string::npos);
  EXPECT_NE(text.find("truck-colour = red\n"), std::string::npos);
  std::vector<std::string> kept;
  std::vector<std::string> problems;
  EXPECT_EQ(settings_from_text(text, &kept, &problems), s);
  EXPECT_EQ(kept, unknown);
  EXPECT_TRUE(problems.empty());
}

TEST(SettingsText, ABadValueLeavesItsKeyAtTheInitialValueAndIsSaid) {
  const std::string text =
      "# comment\n\n  night =  on  \ndifficulty = impossible\ntruck-colour = 24\n"
      "enemy-colour = 7\nlit-windows = yes\n";
  std::vector<std::string> unknown;
  std::vector<std::string> problems;
  const Settings s = settings_from_text(text, &unknown, &problems);
  EXPECT_EQ(s.night, 1);
  EXPECT_EQ(s.building_count, 100);
  EXPECT_EQ(s.truck_colour, 19);
  EXPECT_EQ(s.enemy_colour, 7) << "a colour may be given by its number";
  EXPECT_EQ(s.lit_windows, 0);
  EXPECT_EQ(problems,
            (std::vector<std::string>{"line 4: difficulty = impossible",
                                      "line 5: truck-colour = 24", "line 7: lit-windows = yes"}));
  // A refused value goes to both lists: to problems with its line number, for the player, and to
  // unknown as the plain line, so that the next write can put it back.
  EXPECT_EQ(unknown, (std::vector<std::string>{"difficulty = impossible", "truck-colour = 24",
                                               "lit-windows = yes"}))
      << "perhaps a later version's values: kept for writing back";
}

TEST(SettingsNote, ReadsBackAndIgnoresKeysItDoesNotKnow) {
  Settings s;
  s.building_count = 50;
  s.enemy_colour = 3;
  Settings read;
  // The note is the one-line form, "settings" followed by key=value words, which fits the single
  // line a session note may have.
  ASSERT_TRUE(settings_from_note(settings_to_note(s), &read));
  EXPECT_EQ(read, s);
  ASSERT_TRUE(settings_from_note("settings night=on volume=7", &read));
  EXPECT_EQ(read.night, 1);
  EXPECT_FALSE(settings_from_note("", &read));
  EXPECT_FALSE(settings_from_note("a note of another program", &read));
  // Stricter than the file form: a known key with a bad value makes the whole note fail, where a
  // file would leave that key at its initial value and read on.
  EXPECT_FALSE(settings_from_note("settings night=maybe", &read));
}

TEST(SettingsPlaces, FollowTheDesktopsBaseDirectories) {
  struct Case {
    const char* data_home;
    const char* config_home;
    const char* scores;
    const char* settings;
  };
  const Case cases[] = {
      {"/d", "/c", "/d/zanto-korvelim/scores", "/c/zanto-korvelim/settings"},
      {nullptr, nullptr, "/h/.local/share/zanto-korvelim/scores",
       "/h/.config/zanto-korvelim/settings"},
      // Relative or empty values are not base directories.
      {"rel", "", "/h/.local/share/zanto-korvelim/scores", "/h/.config/zanto-korvelim/settings"},
  };
  const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  std::string saved[3];
  bool had[3];
  // The environment belongs to the whole process, so it is put back at the end. The values are
  // copied into strings because a later setenv may invalidate what getenv returned, and had tells
  // a variable that was unset from one that was empty.
  for (int i = 0; i < 3; ++i) {
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    if (had[i]) saved[i] = v;
  }
  for (const Case& c : cases) {
    setenv("HOME", "/h", 1);
    auto set = [](const char* name, const char* value) {
      // A null in the table means the variable is absent. That is a different case from the empty
      // string of the last row, though both must lead to the place below HOME.
      if (value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, value, 1);
      }
    };
    set("XDG_DATA_HOME", c.data_home);
    set("XDG_CONFIG_HOME", c.config_home);
    EXPECT_EQ(keeping_default_scores_path(), c.scores);
    EXPECT_EQ(keeping_default_settings_path(), c.settings);
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST_F(SettingsRun, TheGameStartsWithTheKeptSettingsAndANewGameKeepsTheColours) {
  const fs::path settings = dir / "settings";
  write_text(settings,
             "difficulty = hard\nnight = on\nlit-windows = on\ntruck-colour = red\n"
             "enemy-colour = 5\n");
  run(PLAY_GAME, settings.string());
  // A reference to the game's own record: it shows the state the run ended with, and the second
  // run below changes what it shows.
  const Game& g = game_record();
  EXPECT_EQ(g.building_count, 20);
  EXPECT_EQ(g.night, 1);
  EXPECT_EQ(g.lit_windows, 1);
  EXPECT_EQ(g.truck_colour, 2);
  EXPECT_EQ(g.enemy_colour, 5);
  // A piece may be black or in the enemy colour, so both are accepted. Any other colour would mean
  // the debris was set up before the kept enemy colour was applied.
  EXPECT_EQ(g.aircraft_debris[0].pieces[0].colour == VEXLO_BLACK ||
                g.aircraft_debris[0].pieces[0].colour == 5,
            true)
      << "the debris pieces take the kept enemy colour";
  // A colour changed in the game lasts into the next game, as it lasts into the next session.
  run(std::string(PLAY_GAME) + NEXT_TRUCK_COLOUR_AND_NEW_GAME + "VEXLO_PERIODIC(2);\n",
      settings.string());
  // The file still says red, colour 2; Change Trucks moves on to 3, and New Game must leave it
  // there. The score of 0 fits a game that has just begun.
  EXPECT_EQ(game_record().score, 0);
  EXPECT_EQ(game_record().truck_colour, 3);
  EXPECT_EQ(game_record().enemy_colour, 5);
}

TEST_F(SettingsRun, ASettingChangedInTheGameIsWrittenAndOtherKeysSurvive) {
  const fs::path settings = dir / "config" / "zanto-korvelim" / "settings";
  fs::create_directories(settings.parent_path());
  write_text(settings, "volume = 7\n");
  run(std::string(PLAY_GAME) + NIGHT_AND_NEXT_TRUCK_COLOUR, settings.string());
  // Starts from the initial settings, since the file held none of the known keys. Night is
  // switched on, and Change Trucks moves the truck colour from its initial 19 to 20.
  Settings expected;
  expected.night = 1;
  expected.truck_colour = 20;
  // Compares the whole file, so a lost "volume = 7", a repeated key or a changed order would all
  // fail.
  EXPECT_EQ(read_text(settings), settings_to_text(expected, {"volume = 7"}));
  // The next session starts with them.
  run(PLAY_GAME, settings.string());
  EXPECT_EQ(game_record().night, 1);
  EXPECT_EQ(game_record().truck_colour, 20);
}

// A kept file with values or keys this version does not know, then a change in the game: what
// the rewritten file holds.
struct KeptValueCase {
  const char* what;
  const char* file;
  const char* changes;            // script lines after PLAY_GAME
  std::vector<std::string> kept;  // lines the rewritten file holds
  // Chiefly the initial values the game fell back on: writing "difficulty = easy" would replace or
  // contradict the "expert" that a later version stored.
  std::vector<std::string> gone;  // lines it no longer holds
  int32_t building_count;         // what the game used meanwhile
  int32_t truck_colour;
};

TEST_F(SettingsRun, ValuesAndKeysOfALaterVersionSurviveAChangeOfAnotherSetting) {
  // The file holds colours by name, so the expected line is built from the name of colour 20, the
  // one that follows the initial 19.
  const std::string chosen = std::string("truck-colour = ") + vexlo_colour_name(20);
  const KeptValueCase cases[] = {
      {"a later difficulty",
       "difficulty = expert\n",
       NIGHT_AND_NEXT_TRUCK_COLOUR,
       {"difficulty = expert", "night = on", chosen},
       {"difficulty = easy"},
       100,
       20},
      {"a later colour",
       "truck-colour = 30\nnight = off\n",
       "VEXLO_MOUSE(98, 233);\nVEXLO_MOUSE(98, 184);\n",
       {"truck-colour = 30", "night = on"},
       {"truck-colour = forest green"},
       100,
       19},
      {"both, with spaces and an unknown key",
       "  difficulty=expert \ntruck-colour = 30\nvolume = 7\n",
       "VEXLO_MOUSE(98, 233);\nVEXLO_MOUSE(98, 184);\n",
       {"  difficulty=expert ", "truck-colour = 30", "volume = 7", "night = on"},
       {"difficulty = easy", "truck-colour = forest green"},
       100,
       19},
      {"a later colour replaced by one chosen in the game",
       "truck-colour = 30\n",
       NIGHT_AND_NEXT_TRUCK_COLOUR,
       {chosen, "night = on"},
       {"truck-colour = 30"},
       100,
       20},
  };
  for (const KeptValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path settings = dir / "settings";
    write_text(settings, c.file);
    // The game plays with 100 buildings in place of "expert" and starts from colour 19 in place of
    // 30. The kept line gives way only if the player changes that same setting, as the last case
    // does with its truck colour.
    run(std::string(PLAY_GAME) + c.changes, settings.string());
    EXPECT_EQ(game_record().building_count, c.building_count);
    EXPECT_EQ(game_record().truck_colour, c.truck_colour);
    std::vector<std::string> lines;
    std::istringstream text(read_text(settings));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (const std::string& line : c.kept) {
      // Whole lines are counted, and exactly one is wanted: a kept line that was written back
      // twice fails just as a lost one does.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n"
                                                                 << read_text(settings);
    }
    for (const std::string& line : c.gone) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << line << "\n"
                                                                 << read_text(settings);
    }
    // Read again, the file gives what the game used and keeps the later values once more.
    std::vector<std::string> unknown;
    Settings again = settings_from_text(read_text(settings), &unknown, nullptr);
    // Reading the file and writing it again must change nothing; otherwise the later version's
    // values could drift or vanish over several sessions.
    EXPECT_EQ(settings_to_text(again, unknown), read_text(settings));
    // The loop runs within one test, so TearDown does not come between the cases and the keeping
    // paths are reset here.
    game_keeping() = GameKeeping();
  }
}

TEST_F(SettingsRun, ReducedFlashingOnceAskedForIsKeptUntilTheFileTurnsItOff) {
  const fs::path settings = dir / "settings";
  // No settings file exists yet and the script changes no setting, so it is the option alone that
  // causes the file to be written.
  run(PLAY_GAME, settings.string(), "", true);
  EXPECT_NE(read_text(settings).find("reduce-flashing = on\n"), std::string::npos)
      << read_text(settings);
  // The next session, started without the option, keeps it on.
  run(PLAY_GAME, settings.string());
  EXPECT_EQ(game_record().reduce_flashing, 1);
  // Replaces the whole file, so the "on" kept by the earlier runs is gone and the off comes from
  // the file.
  write_text(settings, "reduce-flashing = off\n");
  run(PLAY_GAME, settings.string());
  EXPECT_EQ(game_record().reduce_flashing, 0);
  // The option wins over a kept off, and is kept in turn.
  run(PLAY_GAME, settings.string(), "", true);
  EXPECT_EQ(game_record().reduce_flashing, 1);
  EXPECT_NE(read_text(settings).find("reduce-flashing = on\n"), std::string::npos);
}

TEST_F(SettingsRun, WithoutTheOptionsTheRunReadsAndWritesNothingOfThePlayers) {
  // A home full of kept files that a run must not see.
  const fs::path home = dir / "home";
  const fs::path data = home / ".local/share/zanto-korvelim";
  const fs::path config = home / ".config/zanto-korvelim";
  fs::create_directories(data);
  fs::create_directories(config);
  // Values that would show if they were read: hard would give 20 buildings, and the 5000 points
  // below would appear in the table of high scores.
  write_text(config / "settings", "difficulty = hard\nnight = on\n");
  const std::string scores =
      "zanto-korvelim hall of fame 1\nentry\npoints 5000\nlevel 9\ndifficulty easy\n"
      "date 0\nstart 0\nnote \nevents 0\nend\n";
  write_text(data / "scores", scores);
  const std::string old_home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  // With both variables unset the default places fall back to directories below HOME, which now
  // points at the prepared home.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  const std::string game =
      read_text(std::string(getenv("ZK_SOURCE_DIR")) + "/tests/data/game_to_its_end.scr");
  // The script plays a game to its end and then changes settings, giving the run both a score and
  // a setting that it would write if it had been given paths.
  run(game + NIGHT_AND_NEXT_TRUCK_COLOUR, "");
  setenv("HOME", old_home.c_str(), 1);
  const Game& g = game_record();
  EXPECT_EQ(g.game_over, 1);
  // The session's one result stands at index 9 and the entry next to it is still 0. Had the kept
  // table been loaded, its 5000 points would be there too.
  EXPECT_EQ(g.high_scores[9].points, 1290) << "the session's own table, as the game keeps it";
  EXPECT_EQ(g.high_scores[8].points, 0);
  EXPECT_EQ(read_text(data / "scores"), scores);
  EXPECT_EQ(read_text(config / "settings"), "difficulty = hard\nnight = on\n");
  // .local, share, zanto-korvelim, scores, .config, zanto-korvelim, settings: nothing added.
  EXPECT_EQ(
      std::distance(fs::recursive_directory_iterator(home), fs::recursive_directory_iterator()), 7);
}

// The sound lines of a run with its sound asked for, on the script, with the settings file.
int sounds_started(const fs::path& dir, const std::string& script, const fs::path& settings,
                   bool mute) {
  write_text(dir / "run.scr", script);
  RunOptions options;
  options.time = 777;
  options.script = (dir / "run.scr").string();
  options.settings = settings.string();
  options.trace = (dir / "run.trace").string();
  // Naming a wav file is what asks for sound in a headless run. The sounds are then counted from
  // the trace, not from the wav.
  options.wav = (dir / "run.wav").string();
  options.mute = mute;
  std::string error;
  EXPECT_EQ(replay_run(options, &error), RUN_EXIT_OK) << error;
  std::istringstream trace(read_text(dir / "run.trace"));
  int count = 0;
  // The comparison yields 0 or 1, so each trace line that begins with "# sound " adds one.
  for (std::string line; std::getline(trace, line);) count += line.rfind("# sound ", 0) == 0;
  return count;
}

// The first run has no settings file and must be heard, so sound is on initially. It is also the
// control for the silent runs: the same script does start sounds when nothing turns them off.
TEST_F(SettingsRun, TheSoundSwitchIsKeptAndMuteSilencesOneSessionOnly) {
  const fs::path settings = dir / "settings";
  EXPECT_GT(sounds_started(dir, PLAY_GAME, settings, false), 0) << "the level banner is silent";
  write_text(settings, "sound = off\n");
  EXPECT_EQ(sounds_started(dir, PLAY_GAME, settings, false), 0) << "the kept off is not heeded";
  write_text(settings, "sound = on\n");
  // Muted for one session in which the player changes another setting: that one is kept, the
  // sound switch stays as it was kept.
  EXPECT_EQ(
      sounds_started(dir, std::string(PLAY_GAME) + NIGHT_AND_NEXT_TRUCK_COLOUR, settings, true), 0);
  EXPECT_NE(read_text(settings).find("night = on\n"), std::string::npos) << read_text(settings);
  // Changing night rewrites the whole file while the session is muted. Had mute been treated as
  // the setting itself, "sound = off" would have been written along with it, and the last run
  // would be silent.
  EXPECT_NE(read_text(settings).find("sound = on\n"), std::string::npos) << read_text(settings);
  EXPECT_GT(sounds_started(dir, PLAY_GAME, settings, false), 0);
}

}  // namespace
