// Script files that cannot be used: each failure reaches the player (the message store and a line
// on standard error with the system's reason), the Run menu's check mark shows what is really
// going on, nothing blocks, and the file is left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/script.h"
#include "kit/vexlo_state.h"
#include "tests/support/draw_capture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

// What is at the script's path afterwards: "missing", "directory", "fifo" or the bytes.
std::string what_is_there(const fs::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "missing";
  if (S_ISDIR(info.st_mode)) return "directory";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  return read_text(path);
}

// What starting a recording of VEXLO.SCR in the current directory says.
std::string recording_to() {
  return "Recording script to " + (std::filesystem::current_path() / "VEXLO.SCR").string();
}

std::string stderr_line(const std::string& message, const char* reason) {
  std::string line = std::string(program_invocation_short_name) + ": " + message;
  if (reason != nullptr) line += std::string(": ") + reason;
  return line + "\n";
}

class ScriptFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    vexlo_reset_state();
    old_dir_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zk_script_file_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
    session_ = std::make_unique<KitSession>();
    // A test that blocks in an open() fails here instead of hanging the suite.
    alarm(30);
  }
  void TearDown() override {
    alarm(0);
    session_.reset();
    vexlo_reset_state();
    for (int fd : held_) close(fd);
    fs::current_path(old_dir_);
    chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }
  // Keeps a descriptor open (a lock, the other end of a FIFO) until the test ends.
  void hold(int fd) {
    ASSERT_GE(fd, 0) << std::strerror(errno);
    held_.push_back(fd);
  }

  fs::path old_dir_;
  fs::path dir_;
  std::unique_ptr<KitSession> session_;
  std::vector<int> held_;
};

// Runs fn with the effective user nobody when the test runs as root (root ignores permissions).
// Returns false, with the reason in *why, when that cannot be done.
bool as_normal_user(const std::function<void()>& fn, std::string* why) {
  if (geteuid() != 0) {
    fn();
    return true;
  }
  if (setegid(NOBODY) != 0 || seteuid(NOBODY) != 0) {
    *why = std::string("cannot drop privileges to nobody: ") + std::strerror(errno);
    if (setegid(0) != 0) *why += " (and cannot restore the group)";
    return false;
  }
  fn();
  if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
  return true;
}

struct FileCase {
  const char* name;
  int32_t command;  // VEXLO_CMD_RECORD_SCRIPT or VEXLO_CMD_PLAYBACK_SCRIPT
  // Sets up what "VEXLO.SCR" is; may hold descriptors through the fixture.
  void (*prepare)(ScriptFileTest& test);
  bool normal_user;    // permissions matter: run without root's override
  const char* stored;  // the message stored, or null for none
  const char* reason;  // the end of the standard-error line, or null for no reason
  bool checked;        // the command's check mark afterwards
  const char* left;    // what is at the path afterwards (see what_is_there)
};

constexpr const char* SCRIPT = "VEXLO_KBD(50);\n";
constexpr const char* NO_WRITE = "Cannot open script file VEXLO.SCR for writing\n";
constexpr const char* NO_READ = "Cannot open script file VEXLO.SCR for reading\n";

void nothing(ScriptFileTest&) {}
void regular(ScriptFileTest&) {
  write_text("VEXLO.SCR", SCRIPT);
}
void directory(ScriptFileTest&) {
  fs::create_directory("VEXLO.SCR");
}
void fifo(ScriptFileTest&) {
  ASSERT_EQ(mkfifo("VEXLO.SCR", 0666), 0);
}
void fifo_with_reader(ScriptFileTest& t) {
  fifo(t);
  t.hold(open("VEXLO.SCR", O_RDONLY | O_NONBLOCK));
}
void fifo_with_writer(ScriptFileTest& t) {
  fifo(t);
  const int reader = open("VEXLO.SCR", O_RDONLY | O_NONBLOCK);
  t.hold(reader);
  const int writer = open("VEXLO.SCR", O_WRONLY | O_NONBLOCK);
  t.hold(writer);
  ASSERT_EQ(write(writer, SCRIPT, std::strlen(SCRIPT)), static_cast<ssize_t>(std::strlen(SCRIPT)));
}
// Another recorder holds the file's lock (another game in the same directory).
void locked(ScriptFileTest& t) {
  regular(t);
  const int fd = open("VEXLO.SCR", O_WRONLY);
  t.hold(fd);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
}
void read_only_directory(ScriptFileTest& t) {
  ASSERT_EQ(chmod(t.dir_.c_str(), 0555), 0);
}
void read_only_file(ScriptFileTest& t) {
  regular(t);
  ASSERT_EQ(chmod("VEXLO.SCR", 0444), 0);
  ASSERT_EQ(chmod(t.dir_.c_str(), 0755), 0);
}
void unreadable_file(ScriptFileTest& t) {
  regular(t);
  ASSERT_EQ(chmod("VEXLO.SCR", 0200), 0);
  ASSERT_EQ(chmod(t.dir_.c_str(), 0755), 0);
}

const FileCase FILE_CASES[] = {
    {"RecordRegularFile", VEXLO_CMD_RECORD_SCRIPT, regular, false, nullptr, nullptr, true, SCRIPT},
    {"RecordDirectory", VEXLO_CMD_RECORD_SCRIPT, directory, false, NO_WRITE, "Is a directory",
     false, "directory"},
    {"RecordFifoWithoutReader", VEXLO_CMD_RECORD_SCRIPT, fifo, false, NO_WRITE,
     "No such device or address", false, "fifo"},
    {"RecordFifoWithReader", VEXLO_CMD_RECORD_SCRIPT, fifo_with_reader, false, NO_WRITE,
     "not a regular file", false, "fifo"},
    {"RecordLockedByAnotherRecorder", VEXLO_CMD_RECORD_SCRIPT, locked, false,
     "Script file VEXLO.SCR is in use by another recording\n", nullptr, false, SCRIPT},
    {"RecordReadOnlyDirectory", VEXLO_CMD_RECORD_SCRIPT, read_only_directory, true, NO_WRITE,
     "Permission denied", false, "missing"},
    {"RecordReadOnlyFile", VEXLO_CMD_RECORD_SCRIPT, read_only_file, true, NO_WRITE,
     "Permission denied", false, SCRIPT},
    {"PlaybackRegularFile", VEXLO_CMD_PLAYBACK_SCRIPT, regular, false, nullptr, nullptr, true,
     SCRIPT},
    {"PlaybackMissingFile", VEXLO_CMD_PLAYBACK_SCRIPT, nothing, false, NO_READ,
     "No such file or directory", false, "missing"},
    {"PlaybackDirectory", VEXLO_CMD_PLAYBACK_SCRIPT, directory, false, NO_READ, "Is a directory",
     false, "directory"},
    {"PlaybackFifoWithoutWriter", VEXLO_CMD_PLAYBACK_SCRIPT, fifo, false, NO_READ,
     "not a regular file", false, "fifo"},
    {"PlaybackFifoWithWriter", VEXLO_CMD_PLAYBACK_SCRIPT, fifo_with_writer, false, NO_READ,
     "not a regular file", false, "fifo"},
    {"PlaybackLockedByARecorder", VEXLO_CMD_PLAYBACK_SCRIPT, locked, false, nullptr, nullptr, true,
     SCRIPT},
    {"PlaybackUnreadableFile", VEXLO_CMD_PLAYBACK_SCRIPT, unreadable_file, true, NO_READ,
     "Permission denied", false, SCRIPT},
};

class ScriptFileCase : public ScriptFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ScriptFileCase, ReportsTheFailureAndShowsTheTruth) {
  const FileCase& c = GetParam();
  c.prepare(*this);
  if (HasFatalFailure()) return;
  testing::internal::CaptureStderr();
  // The command, and for playback the event wait's first read that opens the file.
  auto run = [&c] {
    vexlo_run_command(c.command);
    if (c.command == VEXLO_CMD_PLAYBACK_SCRIPT) vexlo_script_read_event();
  };
  std::string why;
  const bool ran = c.normal_user ? as_normal_user(run, &why) : (run(), true);
  const std::string err = testing::internal::GetCapturedStderr();
  if (!ran) GTEST_SKIP() << why;

  const std::vector<std::string> stored = stored_messages();
  if (c.stored == nullptr && c.command == VEXLO_CMD_RECORD_SCRIPT) {
    // A recording that starts says where its file is, in the window and on standard error.
    EXPECT_EQ(stored, (std::vector<std::string>{recording_to() + "\n"}));
    EXPECT_EQ(err, stderr_line(recording_to(), nullptr));
  } else if (c.stored == nullptr) {
    EXPECT_TRUE(stored.empty()) << stored.front();
    EXPECT_EQ(err, "");
  } else {
    EXPECT_EQ(stored, (std::vector<std::string>{c.stored}));
    std::string message = c.stored;
    message.pop_back();
    EXPECT_EQ(err, stderr_line(message, c.reason));
  }
  EXPECT_EQ(session_->sim().menu_checked(c.command), c.checked);
  const int32_t state =
      c.command == VEXLO_CMD_RECORD_SCRIPT ? vexlo_state.recording : vexlo_state.playing_back;
  EXPECT_EQ(state, c.checked ? 1 : 0);
  EXPECT_EQ(what_is_there(dir_ / "VEXLO.SCR"), c.left);
}

INSTANTIATE_TEST_SUITE_P(Conditions, ScriptFileCase, ::testing::ValuesIn(FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptFileTest, TheLockIsReleasedWhenTheRecordingEnds) {
  vexlo_run_command(VEXLO_CMD_RECORD_SCRIPT);
  vexlo_script_write_event(VEXLO_KBD, 0, 0, '1');
  const int other = open("VEXLO.SCR", O_WRONLY);
  hold(other);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  vexlo_run_command(VEXLO_CMD_RECORD_SCRIPT);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(read_text("VEXLO.SCR"), "VEXLO_KBD(49);\n");
}

// --- what a recording makes and removes: only its own file, only when it writes ---

// One step of a recording case: a command, an event, or something done from outside.
struct RecordingStep {
  enum Kind { RECORD, KEY, PERIODIC, OUTSIDE_WRITE, OUTSIDE_REPLACE, NO_FILE_SIZE } kind;
  const char* bytes;  // what the outside writes or moves into place
};

struct RecordingCase {
  const char* name;
  const char* before;  // the file before the steps, or null for none
  std::vector<RecordingStep> steps;
  const char* left;  // what is at the path afterwards (see what_is_there)
};

using RS = RecordingStep;
const RecordingCase RECORDING_CASES[] = {
    {"StartAndStopMakeNoFile", nullptr, {{RS::RECORD}, {RS::RECORD}}, "missing"},
    {"StartAndStopKeepAnEarlierScript", SCRIPT, {{RS::RECORD}, {RS::RECORD}}, SCRIPT},
    {"FileWrittenFromOutsideIsKept",
     nullptr,
     {{RS::RECORD}, {RS::OUTSIDE_WRITE, "mine\n"}, {RS::RECORD}},
     "mine\n"},
    {"FileMovedIntoPlaceFromOutsideIsKept",
     SCRIPT,
     {{RS::RECORD}, {RS::OUTSIDE_REPLACE, "mine\n"}, {RS::RECORD}},
     "mine\n"},
    {"FirstEventMakesTheFile", nullptr, {{RS::RECORD}, {RS::KEY}}, "VEXLO_KBD(49);\n"},
    {"FirstEventWritesTheFileThenAtTheName",
     nullptr,
     {{RS::RECORD}, {RS::OUTSIDE_REPLACE, "mine\n"}, {RS::KEY}, {RS::RECORD}},
     "VEXLO_KBD(49);\n"},
    {"PeriodicEventsOnlyAreWrittenAtTheStop",
     nullptr,
     {{RS::RECORD}, {RS::PERIODIC}, {RS::PERIODIC}, {RS::RECORD}},
     "VEXLO_PERIODIC(2);\n"},
    {"FailedFirstLineRemovesTheFileItMade",
     nullptr,
     {{RS::RECORD}, {RS::NO_FILE_SIZE}, {RS::KEY}},
     "missing"},
};

void PrintTo(const RecordingCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordingCaseTest : public ScriptFileTest,
                          public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(RecordingCaseTest, MakesAndRemovesOnlyItsOwnFile) {
  const RecordingCase& c = GetParam();
  if (c.before != nullptr) write_text("VEXLO.SCR", c.before);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  testing::internal::CaptureStderr();
  for (const RecordingStep& step : c.steps) {
    switch (step.kind) {
      case RS::RECORD:
        vexlo_run_command(VEXLO_CMD_RECORD_SCRIPT);
        break;
      case RS::KEY:
        vexlo_script_write_event(VEXLO_KBD, 0, 0, '1');
        break;
      case RS::PERIODIC:
        vexlo_script_write_event(VEXLO_PERIODIC, 0, 0, 0);
        break;
      case RS::OUTSIDE_WRITE:
        write_text("VEXLO.SCR", step.bytes);
        break;
      case RS::OUTSIDE_REPLACE:
        write_text("mine", step.bytes);
        ASSERT_EQ(rename("mine", "VEXLO.SCR"), 0);
        break;
      case RS::NO_FILE_SIZE: {
        signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        break;
      }
    }
  }
  testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(what_is_there(dir_ / "VEXLO.SCR"), c.left);
}

INSTANTIATE_TEST_SUITE_P(Steps, RecordingCaseTest, ::testing::ValuesIn(RECORDING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a script's name with control bytes: the message stays one line ---

TEST_F(ScriptFileTest, ScriptNameWithControlBytesIsEscapedInItsMessage) {
  vexlo_state.script_path = "a\nb\x1b]0;x\x07.SCR";
  testing::internal::CaptureStderr();
  vexlo_run_command(VEXLO_CMD_PLAYBACK_SCRIPT);
  vexlo_script_read_event();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string shown = "a\\nb\\x1b]0;x\\x07.SCR";
  EXPECT_EQ(stored_messages(),
            (std::vector<std::string>{"Cannot open script file " + shown + " for reading\n"}));
  EXPECT_EQ(err, stderr_line("Cannot open script file " + shown + " for reading",
                             "No such file or directory"));
}

// --- a long run of blank lines: read over several waits, the user's commands between them ---

TEST_F(ScriptFileTest, ALongRunOfBlankLinesIsReadOverSeveralWaits) {
  write_text("VEXLO.SCR", std::string(20 << 20, '\n') + "VEXLO_KBD(49);\n");
  vexlo_run_command(VEXLO_CMD_PLAYBACK_SCRIPT);
  int reads = 0;
  bool unfinished = false;
  while (!vexlo_script_read_event(&unfinished) && unfinished) ++reads;
  EXPECT_EQ(reads, 2);  // 8 MiB a read
  EXPECT_EQ(vexlo_state.event_kind, VEXLO_KBD);
  EXPECT_EQ(vexlo_state.playing_back, 1);
  EXPECT_TRUE(session_->sim().menu_checked(VEXLO_CMD_PLAYBACK_SCRIPT));
}

TEST_F(ScriptFileTest, QuitChosenDuringALongRunOfBlankLinesEndsTheWait) {
  write_text("VEXLO.SCR", std::string(20 << 20, '\n') + "VEXLO_KBD(49);\n");
  vexlo_run_command(VEXLO_CMD_PLAYBACK_SCRIPT);
  SimWindowSystem& sim = session_->sim();
  sim.post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_OTHER});
  sim.post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, VEXLO_CMD_QUIT});
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, nullptr), VEXLO_QUIT);
}

TEST_F(ScriptFileTest, PlayOneStandsWhileALongRunOfBlankLinesIsRead) {
  write_text("VEXLO.SCR", std::string(20 << 20, '\n') + "VEXLO_KBD(49);\n");
  vexlo_run_command(VEXLO_CMD_PLAY_ONE_SCRIPT);
  char key = 0;
  EXPECT_EQ(vexlo_next_event(nullptr, nullptr, &key), VEXLO_KBD);
  EXPECT_EQ(key, '1');
}

// --- a full disk: the recording ends with a message and keeps its whole lines ---

struct FullDisk {
  const char* name;
  // Makes the next writes in the test's directory fail after a few hundred bytes; returns
  // false with a reason to skip when this machine does not allow it.
  bool (*fill)(ScriptFileTest& test, std::string* why);
  void (*undo)(ScriptFileTest& test);
  const char* reason;
};

// A 4 KiB tmpfs mounted over the test's directory (root only, and only where mounts are allowed).
bool mount_small_tmpfs(ScriptFileTest& t, std::string* why) {
  if (mount("tmpfs", t.dir_.c_str(), "tmpfs", 0, "size=4k") != 0) {
    *why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return false;
  }
  // The mount hides the directory the process stands in: step into the new one.
  fs::current_path(t.dir_);
  return true;
}
void unmount_tmpfs(ScriptFileTest& t) {
  fs::current_path(t.old_dir_);
  umount2(t.dir_.c_str(), MNT_DETACH);
}

rlimit saved_limit;
// A file-size limit of 200 bytes; the recording ignores the signal that would kill the process.
bool limit_file_size(ScriptFileTest&, std::string* why) {
  signal(SIGXFSZ, SIG_DFL);
  getrlimit(RLIMIT_FSIZE, &saved_limit);
  rlimit small = saved_limit;
  small.rlim_cur = 200;
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
    *why = std::string("cannot set a file-size limit: ") + std::strerror(errno);
    return false;
  }
  return true;
}
void lift_file_size_limit(ScriptFileTest&) {
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, SIG_DFL);
}

const FullDisk FULL_DISKS[] = {
    {"SmallTmpfs", mount_small_tmpfs, unmount_tmpfs, "No space left on device"},
    {"FileSizeLimit", limit_file_size, lift_file_size_limit, "File too large"},
};

class FullDiskCut : public ScriptFileTest, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullDiskCut, EndsTheRecordingAtTheLastWholeLine) {
  const FullDisk& disk = GetParam();
  // The session was started in the directory the tmpfs is about to cover; its file is not open.
  std::string why;
  if (!disk.fill(*this, &why)) GTEST_SKIP() << why;
  testing::internal::CaptureStderr();
  vexlo_run_command(VEXLO_CMD_RECORD_SCRIPT);
  int events = 0;
  // Lines of three lengths, so that the limit falls inside a line.
  for (; events < 100000 && vexlo_state.recording != 0; ++events) {
    vexlo_script_write_event(VEXLO_PERIODIC, 0, 0, 0);
    vexlo_script_write_event(VEXLO_MOUSE, -events, events * 7, 0);
    vexlo_script_write_event(VEXLO_KBD, 0, 0, static_cast<char>('a' + events % 26));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const bool checked = session_->sim().menu_checked(VEXLO_CMD_RECORD_SCRIPT);
  const std::string file = read_text("VEXLO.SCR");
  const std::string started = recording_to();
  disk.undo(*this);

  EXPECT_FALSE(checked);
  EXPECT_EQ(stored_messages(),
            (std::vector<std::string>{started + "\n",
                                      "Cannot write script file VEXLO.SCR; recording stopped\n"}));
  EXPECT_EQ(err,
            stderr_line(started, nullptr) +
                stderr_line("Cannot write script file VEXLO.SCR; recording stopped", disk.reason));
  // Every line that is there is whole, and they are the first lines of the recording.
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file.back(), '\n');
  std::string expected;
  for (int e = 0; expected.size() < file.size(); ++e) {
    expected += "VEXLO_PERIODIC(1);\n";
    expected += "VEXLO_MOUSE(" + std::to_string(-e) + ", " + std::to_string(e * 7) + ");\n";
    expected += "VEXLO_KBD(" + std::to_string('a' + e % 26) + ");\n";
  }
  EXPECT_EQ(expected.compare(0, file.size(), file), 0) << file;
  EXPECT_LT(events, 100000);
}

INSTANTIATE_TEST_SUITE_P(Ways, FullDiskCut, ::testing::ValuesIn(FULL_DISKS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
