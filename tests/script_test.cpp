// Script recording and playback: the writer and reader on their own, and through the event wait.
#include "kit/script.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/vexlo_state.h"
#include "tests/support/draw_capture.h"
#include "tests/support/files.h"

namespace {

using namespace std::string_literals;

// One event as both sides see it: what a recording is fed and what a playback or the event wait
// gives back. Unused fields must be 0, since equality compares all four of them.
struct Event {
  int32_t kind;
  int32_t x;
  int32_t y;
  char key;
  bool operator==(const Event&) const = default;
};

// GoogleTest prints a failed comparison through this operator. The key goes out as a number, so a
// control character or a negative key such as -23 stays readable in the failure text.
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << "{kind " << e.kind << ", " << e.x << ", " << e.y << ", key "
             << static_cast<int>(e.key) << "}";
}

// These three builders put 0 in the fields their kind does not use, which is what the reader and
// the wait are expected to report for them.
Event periodic() {
  return {VEXLO_PERIODIC, 0, 0, 0};
}
Event mouse(int32_t x, int32_t y) {
  return {VEXLO_MOUSE, x, y, 0};
}
Event kbd(char key) {
  return {VEXLO_KBD, 0, 0, key};
}

// What the event wait sees of the reader: events until it supplies none (bounded).
std::vector<Event> read_all(int limit = 100) {
  // The limit turns a reader that never stops into a failed comparison instead of a hang. The call
  // that returns false adds nothing to the list, but it has already acted on the end of the
  // script: it clears playing_back and may store a message.
  std::vector<Event> events;
  while (static_cast<int>(events.size()) < limit && vexlo_script_read_event()) {
    // The reader leaves its event in vexlo_state, so the fields are copied before the next call
    // overwrites them. Copying all four also catches leftovers: after VEXLO_MOUSE(12, -34) a key
    // event must show 0, 0 again.
    events.push_back(
        {vexlo_state.event_kind, vexlo_state.event_x, vexlo_state.event_y, vexlo_state.event_key});
  }
  return events;
}

// Goes straight to the writer, with no window system or event wait involved. Whether anything is
// recorded depends on the recording having been switched on before.
void write_events(const std::vector<Event>& events) {
  for (const Event& e : events) vexlo_script_write_event(e.kind, e.x, e.y, e.key);
}

// Each test runs in a fresh temporary directory, so the default "VEXLO.SCR" is its own.
class ScriptTest : public ::testing::Test {
 protected:
  // The state is reset before anything else, so a recording or playback left on by an earlier test
  // cannot carry over. The working directory belongs to the whole process, so tests using this
  // fixture cannot run side by side in threads.
  void SetUp() override {
    vexlo_reset_state();
    old_dir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zk_script_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and pattern holds the real name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Reset while the temporary directory is still current, then step out of it, and only then
    // delete it; the process would otherwise be left standing in a removed directory.
    vexlo_reset_state();
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
};

// --- the writer ---

TEST_F(ScriptTest, RecordingCountsPeriodicRunsAroundAClick) {
  vexlo_script_toggle_record();
  // Periodic events only raise a count. The click forces the count out as VEXLO_PERIODIC(10) ahead
  // of its own line, and the second toggle writes the two that are still pending as
  // VEXLO_PERIODIC(2).
  for (int i = 0; i < 10; ++i) write_events({periodic()});
  write_events({mouse(12, -34), periodic(), periodic()});
  vexlo_script_toggle_record();
  EXPECT_EQ(read_text("VEXLO.SCR"),
            "VEXLO_PERIODIC(10);\nVEXLO_MOUSE(12, -34);\nVEXLO_PERIODIC(2);\n");
  EXPECT_EQ(vexlo_state.recording, 0);
  EXPECT_EQ(vexlo_state.script_file, nullptr);
  EXPECT_EQ(vexlo_state.periodic_count, 0);
}

// A key is written as its signed value, '1' as 49 and the byte -23 as -23. A quit has no line of
// its own: three periodic events followed by a quit leave just VEXLO_PERIODIC(3).
TEST_F(ScriptTest, WriterLinesForEachKindOfEvent) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    const char* file;
  };
  const Case cases[] = {
      {"digit key", {kbd('1')}, "VEXLO_KBD(49);\n"},
      {"key above 127 as signed value", {kbd(static_cast<char>(-23))}, "VEXLO_KBD(-23);\n"},
      {"quit flushes the pending run only",
       {periodic(), periodic(), periodic(), {VEXLO_QUIT, 0, 0, 0}},
       "VEXLO_PERIODIC(3);\n"},
      {"key after a run", {periodic(), kbd('a')}, "VEXLO_PERIODIC(1);\nVEXLO_KBD(97);\n"},
      {"extreme coordinates",
       {mouse(INT32_MIN, INT32_MAX)},
       "VEXLO_MOUSE(-2147483648, 2147483647);\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the previous case is still there, so each case also shows that the first line
    // written replaces the old contents instead of being added to them.
    vexlo_reset_state();
    vexlo_script_toggle_record();
    write_events(c.events);
    // Writes a run still pending at the end of the case. After the quit case nothing is pending
    // any more, so this stop must not write the run of three a second time.
    vexlo_script_toggle_record();
    EXPECT_EQ(read_text("VEXLO.SCR"), c.file);
  }
}

TEST_F(ScriptTest, EachLineIsOnDiskAsSoonAsItIsWritten) {
  vexlo_script_toggle_record();
  write_events({periodic(), mouse(1, 2), kbd('x'), periodic()});
  // Read while the recording is still on. The last periodic event is missing because its run is
  // still open: its line can be written only once another event or the stop settles the count.
  EXPECT_EQ(read_text("VEXLO.SCR"), "VEXLO_PERIODIC(1);\nVEXLO_MOUSE(1, 2);\nVEXLO_KBD(120);\n");
}

TEST_F(ScriptTest, RecordingWithNoEventLeavesAnExistingScriptUntouched) {
  write_text("VEXLO.SCR", "VEXLO_KBD(50);\n");
  vexlo_script_toggle_record();
  vexlo_script_toggle_record();
  EXPECT_EQ(read_text("VEXLO.SCR"), "VEXLO_KBD(50);\n");
  // Periodic events alone open nothing either, until the recording ends with them pending.
  vexlo_script_toggle_record();
  // The event is only counted, so the old script is still whole at this point even though a
  // recording is running.
  write_events({periodic()});
  EXPECT_EQ(read_text("VEXLO.SCR"), "VEXLO_KBD(50);\n");
}

TEST_F(ScriptTest, UnwritableScriptEndsTheRecordingAndLeavesNoFile) {
  // The parent directory does not exist, so opening the file fails with a reason that does not
  // depend on the user's permissions, even for root.
  const std::string path = (dir_ / "missing" / "S.SCR").string();
  vexlo_state.script_path = path.c_str();
  testing::internal::CaptureStderr();
  vexlo_script_toggle_record();
  write_events({mouse(1, 1), kbd('a')});
  const std::string err = testing::internal::GetCapturedStderr();
  // Reported once, when the recording is asked for; nothing is recorded after it.
  EXPECT_EQ(stored_messages(),
            (std::vector<std::string>{"Cannot open script file " + path + " for writing\n"}));
  EXPECT_EQ(err, std::string(program_invocation_short_name) + ": Cannot open script file " + path +
                     " for writing: No such file or directory\n");
  EXPECT_EQ(vexlo_state.recording, 0);
  // With the directory in place the path could now be opened. If the recording were still on, the
  // next key would create the file, so its absence proves that the recording really ended.
  std::filesystem::create_directory(dir_ / "missing");
  write_events({kbd('b')});
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ScriptTest, RecordingThatWritesNothingMakesNoFile) {
  vexlo_script_toggle_record();
  EXPECT_FALSE(std::filesystem::exists("VEXLO.SCR"));  // made by the first write only
  // A quit with no periodic run pending has nothing to write, so it must not create the file
  // either.
  write_events({{VEXLO_QUIT, 0, 0, 0}});
  vexlo_script_toggle_record();
  EXPECT_FALSE(std::filesystem::exists("VEXLO.SCR"));
}

// --- the reader ---

TEST_F(ScriptTest, ReaderTurnsLinesIntoEvents) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<Event> events;
    bool ends_at_eof;  // false: stops silently at a line that is no event
  };
  // "VEXLO_KBD(49);" is 14 characters long, so with these 497 spaces it fills exactly the 511
  // characters the reader keeps of a line. Whatever a case appends after the padding lies beyond
  // that limit.
  const std::string pad(511 - 14, ' ');
  // The seventh character alone picks the kind: "abcdefK 9" is a key, while "VEXLO_QUIT" and the
  // too short "VEX" stop the playback. Numbers are cut to 11 characters before they are converted,
  // so 00000000000000012 gives 0, and a key keeps its low 8 bits, so 305 becomes 305 - 256 = 49,
  // the key '1'.
  const Case cases[] = {
      {"periodic 3 gives three",
       "VEXLO_PERIODIC(3);\n",
       {periodic(), periodic(), periodic()},
       true},
      {"periodic 0 gives one",
       "VEXLO_PERIODIC(0);\nVEXLO_KBD(49);\n",
       {periodic(), kbd('1')},
       true},
      {"periodic 1 gives one", "VEXLO_PERIODIC(1);\n", {periodic()}, true},
      {"all three kinds",
       "VEXLO_MOUSE(12, -34);\nVEXLO_KBD(49);\nVEXLO_PERIODIC(2);\n",
       {mouse(12, -34), kbd('1'), periodic(), periodic()},
       true},
      {"empty lines skipped",
       "\n\nVEXLO_KBD(49);\n\n\nVEXLO_MOUSE(1, 2);\n\n",
       {kbd('1'), mouse(1, 2)},
       true},
      {"CRLF lines and CRLF blank lines",
       "VEXLO_MOUSE(5, -6);\r\n\r\nVEXLO_KBD(65);\r\n",
       {mouse(5, -6), kbd('A')},
       true},
      {"last line without newline is played, then the end of file",
       "VEXLO_KBD(49);\nVEXLO_KBD(66);",
       {kbd('1'), kbd('B')},
       true},
      {"only line without newline", "VEXLO_MOUSE(3, -4);", {mouse(3, -4)}, true},
      {"periodic run on a last line without newline",
       "VEXLO_PERIODIC(2);",
       {periodic(), periodic()},
       true},
      {"last line without newline that is no event stops", "VEXLO_QUIT", {}, false},
      {"empty file", "", {}, true},
      {"missing numbers supply 0",
       "VEXLO_KBD();\nVEXLO_MOUSE();\nVEXLO_MOUSE(7);\nVEXLO_PERIODIC();\nVEXLO_KBD(49);\n",
       {kbd(0), mouse(0, 0), mouse(7, 0), periodic(), kbd('1')},
       true},
      {"negative key reads back", "VEXLO_KBD(-23);\n", {kbd(static_cast<char>(-23))}, true},
      {"key keeps its low 8 bits", "VEXLO_KBD(305);\n", {kbd('1')}, true},
      {"periodic takes no minus sign", "VEXLO_PERIODIC(-2);\n", {periodic(), periodic()}, true},
      {"prefix is not examined", "XXXXXXMOUSE(3,4)\nabcdefK 9\n", {mouse(3, 4), kbd(9)}, true},
      {"coordinates clamp to 32 bits",
       "VEXLO_MOUSE(99999999999, -99999999999);\n",
       {mouse(INT32_MAX, INT32_MIN)},
       true},
      {"a number holds 11 characters, the rest of its run is dropped",
       "VEXLO_MOUSE(00000000000000012, 3);\nVEXLO_KBD(00000000000049);\n",
       {mouse(0, 3), kbd(0)},
       true},
      {"malformed signed runs",
       "VEXLO_MOUSE(--5, 7-3);\nVEXLO_MOUSE(-, -);\n",
       {mouse(0, 7), mouse(0, 0)},
       true},
      {"NUL bytes are ordinary characters",
       "VEXLO_M\0(4,\0 5);\nVEXLO_K\0\0\0"
       "66\n"s,
       {mouse(4, 5), kbd('B')},
       true},
      {"NUL as the kind stops", "VEXLO_\0BD(1);\nVEXLO_KBD(49);\n"s, {}, false},
      {"the tail of an overlong line is no event",
       "VEXLO_KBD(49);" + pad + "VEXLO_MOUSE(1, 2);\nVEXLO_KBD(50);\n",
       {kbd('1'), kbd('2')},
       true},
      {"a line of exactly 511 characters",
       "VEXLO_KBD(49);" + pad + "\nVEXLO_KBD(50);\n",
       {kbd('1'), kbd('2')},
       true},
      {"a number beyond the first 511 characters is not read",
       "VEXLO_KBD(" + std::string(600, ' ') + "49);\n",
       {kbd(0)},
       true},
      {"overlong last line without newline keeps its first 511 characters",
       "VEXLO_KBD(49);" + pad + "tail",
       {kbd('1')},
       true},
      {"unknown kind stops", "VEXLO_KBD(49);\nVEXLO_QUIT;\nVEXLO_KBD(50);\n", {kbd('1')}, false},
      {"short line stops", "VEX\nVEXLO_KBD(50);\n", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vexlo_reset_state();
    write_text("VEXLO.SCR", c.file);
    // Set directly instead of through the toggle, so the cases exercise the reader alone.
    vexlo_state.playing_back = 1;
    EXPECT_EQ(read_all(), c.events);
    EXPECT_EQ(vexlo_state.playing_back, 0);
    // Both endings clear playing_back, but only the end of the file stores a message and closes
    // the file. After a line that is no event the file stays open, which lets a later play-one go
    // on from the next line.
    if (c.ends_at_eof) {
      EXPECT_EQ(stored_messages(),
                (std::vector<std::string>{"EOF encountered in script file VEXLO.SCR\n"}));
      EXPECT_EQ(vexlo_state.script_file, nullptr);
    } else {
      EXPECT_TRUE(stored_messages().empty());
      EXPECT_NE(vexlo_state.script_file, nullptr);
    }
  }
}

TEST_F(ScriptTest, PlaybackAfterTheEndStartsAgainAtLineOne) {
  write_text("VEXLO.SCR", "VEXLO_KBD(49);\nVEXLO_PERIODIC(2);\n");
  const std::vector<Event> script = {kbd('1'), periodic(), periodic()};
  vexlo_script_toggle_playback();
  EXPECT_EQ(read_all(), script);
  EXPECT_EQ(stored_messages(),
            (std::vector<std::string>{"EOF encountered in script file VEXLO.SCR\n"}));
  // The end of the file closed the script, so this toggle opens it afresh. The store keeps the
  // first end message, hence two after the second pass.
  vexlo_script_toggle_playback();
  EXPECT_EQ(read_all(), script);
  EXPECT_EQ(stored_messages().size(), 2u);
}

TEST_F(ScriptTest, UnrecognisedLineStopsAndPlayOneGoesOnAfterIt) {
  write_text("VEXLO.SCR", "VEXLO_KBD(49);\nnot an event\nVEXLO_PERIODIC(2);\n");
  vexlo_script_toggle_playback();
  EXPECT_EQ(read_all(), std::vector<Event>{kbd('1')});
  EXPECT_EQ(vexlo_state.playing_back, 0);
  // The file was left open just past the bad line, so this picks up at VEXLO_PERIODIC(2). One of
  // its two events is supplied at once, and periodic_count keeps the one still owed.
  vexlo_script_play_one();
  EXPECT_EQ(vexlo_state.play_one_requested, 1);
  ASSERT_TRUE(vexlo_script_read_event());
  EXPECT_EQ(vexlo_state.event_kind, VEXLO_PERIODIC);
  EXPECT_EQ(vexlo_state.periodic_count, 1);
  EXPECT_TRUE(stored_messages().empty());
}

TEST_F(ScriptTest, MissingScriptReportsAndStopsPlayback) {
  vexlo_script_toggle_playback();
  EXPECT_FALSE(vexlo_script_read_event());
  EXPECT_EQ(stored_messages(),
            (std::vector<std::string>{"Cannot open script file VEXLO.SCR for reading\n"}));
  EXPECT_EQ(vexlo_state.playing_back, 0);
  EXPECT_EQ(vexlo_state.play_one_requested, 0);
}

TEST_F(ScriptTest, RecordedEventsPlayBackExactly) {
  // Covers what could get lost on the way through text: runs of one and of two, negative
  // coordinates, a key of -1, a space, and a final run that only the stop writes.
  const std::vector<Event> events = {
      periodic(),      periodic(),  mouse(-300, 250), kbd('4'),   kbd(static_cast<char>(-1)),
      periodic(),      mouse(0, 0), periodic(),       periodic(), kbd(' '),
      mouse(17, -249), periodic(),
  };
  vexlo_script_toggle_record();
  write_events(events);
  vexlo_script_toggle_record();
  vexlo_script_toggle_playback();
  EXPECT_EQ(read_all(), events);
}

// --- switching between recording and playback ---

TEST_F(ScriptTest, PlaybackCommandsWhileRecordingEndTheRecordingFirst) {
  // Both commands read the very file being recorded, so each must first end the recording and
  // write its pending run of two. Otherwise the playback would miss VEXLO_PERIODIC(2).
  void (*const starts[])() = {vexlo_script_toggle_playback, vexlo_script_play_one};
  for (auto start : starts) {
    vexlo_reset_state();
    vexlo_script_toggle_record();
    write_events({kbd('1'), periodic(), periodic()});
    start();
    EXPECT_EQ(vexlo_state.recording, 0);
    EXPECT_EQ(read_text("VEXLO.SCR"), "VEXLO_KBD(49);\nVEXLO_PERIODIC(2);\n");
    ASSERT_TRUE(vexlo_script_read_event());
    EXPECT_EQ(vexlo_state.event_kind, VEXLO_KBD);
  }
}

TEST_F(ScriptTest, RecordingDuringPlaybackStartsANewScript) {
  write_text("VEXLO.SCR", "VEXLO_PERIODIC(5);\nVEXLO_KBD(49);\n");
  vexlo_script_toggle_playback();
  ASSERT_TRUE(vexlo_script_read_event());
  // One of five is played and four are owed. The recording counts its own run in the same field,
  // so it has to start from 0; keeping the four would make its first line VEXLO_PERIODIC(5).
  ASSERT_EQ(vexlo_state.periodic_count, 4);
  vexlo_script_toggle_record();
  EXPECT_EQ(vexlo_state.playing_back, 0);
  EXPECT_EQ(vexlo_state.script_file, nullptr);  // the playback's file is closed
  write_events({periodic(), kbd('z')});
  vexlo_script_toggle_record();
  // The playback's remaining four periodic events do not leak into the recording.
  EXPECT_EQ(read_text("VEXLO.SCR"), "VEXLO_PERIODIC(1);\nVEXLO_KBD(122);\n");
}

TEST_F(ScriptTest, StoppedPlaybackRestartsWithoutTheRestOfItsRun) {
  write_text("VEXLO.SCR", "VEXLO_PERIODIC(5);\nVEXLO_KBD(49);\n");
  vexlo_script_toggle_playback();
  ASSERT_TRUE(vexlo_script_read_event());
  vexlo_script_toggle_playback();
  EXPECT_EQ(vexlo_state.script_file, nullptr);
  vexlo_script_toggle_playback();
  const std::vector<Event> events = read_all();
  // Five periodic events and the key, a full pass from line one. Resuming the old run would give 4
  // + 1 = 5 events, and reopening the file without dropping the old count would give 4 + 6 = 10.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events.back(), kbd('1'));
}

TEST_F(ScriptTest, PlaybackCommandStopsTheAnimation) {
  vexlo_state.animating = 1;
  vexlo_state.step_requested = 1;
  vexlo_script_toggle_playback();
  EXPECT_EQ(vexlo_state.animating, 0);
  EXPECT_EQ(vexlo_state.step_requested, 0);
  // Switches the playback off again, so that play-one is tried from a stopped state with both
  // animation flags set anew.
  vexlo_script_toggle_playback();
  vexlo_state.animating = 1;
  vexlo_state.step_requested = 1;
  vexlo_script_play_one();
  EXPECT_EQ(vexlo_state.animating, 0);
  EXPECT_EQ(vexlo_state.step_requested, 0);
}

// --- through the event wait on the simulated window system ---

class ScriptSessionTest : public ScriptTest {
 protected:
  // The base goes first, because it resets the state the session then works on. TearDown runs the
  // other way round, so the session is gone before the state is reset and the directory deleted.
  void SetUp() override {
    ScriptTest::SetUp();
    session_ = std::make_unique<KitSession>();
    // With nothing to deliver the wait ends with a quit rather than running forever.
    session_->sim().max_idle_ticks = 40;
  }
  void TearDown() override {
    session_.reset();
    ScriptTest::TearDown();
  }
  // Starts from zeros, so an output that the wait does not set for a kind compares equal to the 0
  // the builders use.
  Event wait() {
    Event e{};
    e.kind = vexlo_next_event(&e.x, &e.y, &e.key);
    return e;
  }
  SimWindowSystem& sim() { return session_->sim(); }
  std::unique_ptr<KitSession> session_;
};

TEST_F(ScriptSessionTest, RecordsTheEventsTheWaitReturns) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  ASSERT_EQ(wait().kind, VEXLO_PERIODIC);  // the size report has set the origin
  // The command arrives as a message of the next wait, whose periodic event is the first recorded.
  sim().command(VEXLO_CMD_RECORD_SCRIPT);
  std::vector<Event> got;
  for (int i = 0; i < 10; ++i) got.push_back(wait());
  EXPECT_TRUE(sim().menu_checked(VEXLO_CMD_RECORD_SCRIPT));
  // Window rows count downwards and event coordinates upwards from the origin, so a click 34
  // pixels below it is reported as y = -34.
  sim().click(vexlo_state.origin_x + 12, vexlo_state.origin_y + 34);
  got.push_back(wait());
  got.push_back(wait());
  got.push_back(wait());
  sim().type('1');
  got.push_back(wait());
  got.push_back(wait());
  sim().command(VEXLO_CMD_QUIT);
  got.push_back(wait());
  std::vector<Event> want(10, periodic());
  want.insert(
      want.end(),
      {mouse(12, -34), periodic(), periodic(), kbd('1'), periodic(), {VEXLO_QUIT, 0, 0, 0}});
  EXPECT_EQ(got, want);
  // The quit writes the pending run and no line of its own.
  EXPECT_EQ(read_text("VEXLO.SCR"),
            "VEXLO_PERIODIC(10);\nVEXLO_MOUSE(12, -34);\nVEXLO_PERIODIC(2);\nVEXLO_KBD(49);\n"
            "VEXLO_PERIODIC(1);\n");
  // A quit writes the pending run but does not switch the recording off.
  EXPECT_EQ(vexlo_state.recording, 1);
}

TEST_F(ScriptSessionTest, PlaybackReplacesUserInputAndEndsAtTheEnd) {
  write_text("VEXLO.SCR", "VEXLO_PERIODIC(3);\nVEXLO_MOUSE(12, -34);\n");
  sim().command(VEXLO_CMD_PLAYBACK_SCRIPT);
  // Both this click and the 'q' typed below are queued while the script is playing. Neither may
  // show up among the returned events, during the playback or after it.
  sim().click(1, 1);
  EXPECT_EQ(wait(), periodic());
  EXPECT_TRUE(sim().menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT));
  sim().type('q');
  EXPECT_EQ(wait(), periodic());
  EXPECT_EQ(wait(), periodic());
  EXPECT_EQ(wait(), mouse(12, -34));
  // The script is used up: the stopped animation leaves nothing but the quit.
  EXPECT_EQ(wait().kind, VEXLO_QUIT);
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT));
  EXPECT_EQ(vexlo_state.playing_back, 0);
  // Counts matches instead of comparing the whole store, so other messages do not matter; what
  // must hold is that the end is reported exactly once.
  int eof_messages = 0;
  for (const std::string& m : stored_messages())
    eof_messages += m == "EOF encountered in script file VEXLO.SCR\n";
  EXPECT_EQ(eof_messages, 1);
}

TEST_F(ScriptSessionTest, PlayOneSuppliesOneEventPerChoice) {
  write_text("VEXLO.SCR", "VEXLO_PERIODIC(3);\nVEXLO_KBD(49);\n");
  const std::vector<Event> want = {periodic(), periodic(), periodic(), kbd('1')};
  // A run is spread over choices as well: VEXLO_PERIODIC(3) takes three of them and the key a
  // fourth. Each wait must use up its request, or the next one would go on playing unasked.
  for (const Event& e : want) {
    sim().command(VEXLO_CMD_PLAY_ONE_SCRIPT);
    EXPECT_EQ(wait(), e);
    EXPECT_EQ(vexlo_state.play_one_requested, 0);
  }
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_PLAY_ONE_SCRIPT));
  EXPECT_EQ(wait().kind, VEXLO_QUIT);  // no further scripted event without another choice
}

TEST_F(ScriptSessionTest, MissingScriptUnchecksPlayback) {
  sim().command(VEXLO_CMD_PLAYBACK_SCRIPT);
  sim().type('a');
  // The failed open ends the playback inside this same wait, which then falls back to the user's
  // input and returns the typed key instead of losing it.
  EXPECT_EQ(wait(), kbd('a'));
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT));
  EXPECT_EQ(vexlo_state.playing_back, 0);
  const std::vector<std::string> stored = stored_messages();
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.back(), "Cannot open script file VEXLO.SCR for reading\n");
}

TEST_F(ScriptSessionTest, RecordThenPlaybackReplaysTheSameEvents) {
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  // Lets the window report its size first, as the click below is placed relative to the origin.
  // This event comes before the recording and is deliberately not kept.
  wait();
  vexlo_script_toggle_record();
  std::vector<Event> recorded;
  for (int i = 0; i < 3; ++i) recorded.push_back(wait());
  sim().click(vexlo_state.origin_x - 40, vexlo_state.origin_y + 7);
  recorded.push_back(wait());
  sim().type('2');
  recorded.push_back(wait());
  recorded.push_back(wait());
  // The last recorded event is periodic and still only counted; this stop writes it, so the replay
  // can be as long as the recording.
  vexlo_script_toggle_record();
  EXPECT_FALSE(sim().menu_checked(VEXLO_CMD_RECORD_SCRIPT));

  // Starting the playback also stops the animation, so the periodic events that follow come from
  // the script and not from the timer.
  vexlo_script_toggle_playback();
  std::vector<Event> replayed;
  for (size_t i = 0; i < recorded.size(); ++i) replayed.push_back(wait());
  EXPECT_EQ(replayed, recorded);
  // No extra periodic event follows: the animation is stopped and the script at its end.
  EXPECT_EQ(wait().kind, VEXLO_QUIT);
}

}  // namespace
