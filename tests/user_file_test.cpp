// The one module for the user's files: what each kind of file gives a reader and a writer, what
// a write leaves on disk, the limits, the device names and the leftovers of killed writers.
#include "platform/user_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class UserFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/user-file-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    chmod(dir.c_str(), 0700);
    fs::remove_all(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  static void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the directory besides those given: a temporary left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir;
};

// One kind of file at the name "f": how it is made, what a read gives, what a write of "new"
// gives and leaves.
struct FileKind {
  const char* kind;
  std::function<void(const std::string& f, const std::string& dir)> make;
  UserFileRead read;
  const char* read_reason;               // "" when read ("old")
  const char* write_reason;              // "" when written
  const char* contents_after;            // what the name reads afterwards; "" for nothing to check
  std::vector<std::string> names_after;  // a temporary left behind shows here
  bool needs_non_root;                   // root may read and write whatever the mode says
};

TEST_F(UserFile, EachKindOfFileIsReadAndWrittenByItsRule) {
  const std::vector<FileKind> kinds = {
      {"regular",
       [](const std::string& f, const std::string&) { write_text(f, "old"); },
       USER_FILE_READ,
       "",
       "",
       "new",
       {"f"},
       false},
      {"missing",
       [](const std::string&, const std::string&) {},
       USER_FILE_MISSING,
       "No such file or directory",
       "",
       "new",
       {"f"},
       false},
      {"FIFO without a writer or reader",
       [](const std::string& f, const std::string&) { mkfifo(f.c_str(), 0600); },
       USER_FILE_UNREADABLE,
       "not a regular file",
       "No such device or address",
       "",
       {"f"},
       false},
      {"directory",
       [](const std::string& f, const std::string&) { mkdir(f.c_str(), 0700); },
       USER_FILE_UNREADABLE,
       "Is a directory",
       "Is a directory",
       "",
       {"f"},
       false},
      {"symbolic link",
       [](const std::string& f, const std::string& dir) {
         write_text(dir + "/target", "old");
         symlink("target", f.c_str());
       },
       USER_FILE_READ,
       "",
       "",
       "new",
       {"f", "target"},
       false},
      {"dangling link: the name it points at is made",
       [](const std::string& f, const std::string&) { symlink("target", f.c_str()); },
       USER_FILE_MISSING,
       "No such file or directory",
       "",
       "new",
       {"f", "target"},
       false},
      {"link through a missing directory",
       [](const std::string& f, const std::string&) { symlink("none/target", f.c_str()); },
       USER_FILE_MISSING,
       "No such file or directory",
       "No such file or directory",
       "",
       {"f"},
       false},
      {"hard link",
       [](const std::string& f, const std::string& dir) {
         write_text(f, "old");
         link(f.c_str(), (dir + "/other").c_str());
       },
       USER_FILE_READ,
       "",
       "",
       "new",
       {"f", "other"},
       false},
      {"read-only",
       [](const std::string& f, const std::string&) {
         write_text(f, "old");
         chmod(f.c_str(), 0444);
       },
       USER_FILE_READ,
       "",
       "Permission denied",
       "old",
       {"f"},
       true},
      {"unreadable",
       [](const std::string& f, const std::string&) {
         write_text(f, "old");
         chmod(f.c_str(), 0200);
       },
       USER_FILE_UNREADABLE,
       "Permission denied",
       "",
       "",
       {"f"},
       true},
  };
  for (const FileKind& k : kinds) {
    SCOPED_TRACE(k.kind);
    if (k.needs_non_root && geteuid() == 0) continue;
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string f = path("f");
    k.make(f, dir.string());
    std::string bytes;
    std::string reason;
    EXPECT_EQ(user_file_read(f, 1000, &bytes, &reason), k.read);
    EXPECT_EQ(k.read == USER_FILE_READ ? bytes : reason,
              k.read == USER_FILE_READ ? "old" : k.read_reason);
    reason.clear();
    EXPECT_EQ(output_write_whole(f, "new", &reason), *k.write_reason == '\0');
    EXPECT_EQ(reason, k.write_reason);
    if (*k.contents_after != '\0') {
      EXPECT_EQ(read_text(f), k.contents_after);
    }
    EXPECT_EQ(names(), k.names_after);
  }
}

TEST_F(UserFile, ALinkIsWrittenThroughAndKeptTheModeKeptAndAHardLinksOtherNamesTold) {
  write_text(path("target"), "old");
  chmod(path("target").c_str(), 0640);
  symlink("target", path("link").c_str());
  std::string reason;
  nlink_t other_names = 99;
  ASSERT_TRUE(output_write_whole(path("link"), "new", &reason, {}, &other_names)) << reason;
  struct stat info;
  ASSERT_EQ(lstat(path("link").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a plain file";
  EXPECT_EQ(read_text(path("target")), "new");
  ASSERT_EQ(stat(path("target").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the file's mode was not kept";
  EXPECT_EQ(other_names, 0u);

  link(path("target").c_str(), path("other").c_str());
  ASSERT_TRUE(output_write_whole(path("target"), "newer", &reason, {}, &other_names)) << reason;
  EXPECT_EQ(other_names, 1u);
  EXPECT_EQ(read_text(path("other")), "new") << "the other name keeps the earlier contents";
  EXPECT_EQ(output_other_names_note(other_names),
            "its other name (a hard link) keeps the earlier contents");
  EXPECT_EQ(output_other_names_note(0), "");

  // A kept file is its owner's alone when new.
  OutputChoices kept;
  kept.sync = true;
  kept.owner_only = true;
  ASSERT_TRUE(output_write_whole(path("kept"), "k", &reason, kept)) << reason;
  ASSERT_EQ(stat(path("kept").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(UserFile, AFileLargerThanTheLimitIsRefusedBeforeItsMemoryIsTaken) {
  // Sparse: it claims four gigabytes and holds none, as a hostile file might.
  const int fd = open(path("huge").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);
  close(fd);
  std::string bytes;
  std::string reason;
  EXPECT_EQ(user_file_read(path("huge"), 1000, &bytes, &reason), USER_FILE_UNREADABLE);
  EXPECT_EQ(reason, "larger than the 1000 bytes it may hold");
  EXPECT_TRUE(bytes.empty());

  write_text(path("at-limit"), std::string(1000, 'x'));
  EXPECT_EQ(user_file_read(path("at-limit"), 1000, &bytes, &reason), USER_FILE_READ);
  EXPECT_EQ(bytes.size(), 1000u);
  write_text(path("past-limit"), std::string(1001, 'x'));
  EXPECT_EQ(user_file_read(path("past-limit"), 1000, &bytes, &reason), USER_FILE_UNREADABLE);

  // The room is asked for once, at the file's size.
  std::vector<size_t> asked;
  struct Room {
    std::vector<size_t>* asked;
    std::string text;
  } room{&asked, ""};
  size_t size = 0;
  auto take = [](void* context, size_t n) -> char* {
    auto* r = static_cast<Room*>(context);
    r->asked->push_back(n);
    r->text.resize(n);
    return r->text.data();
  };
  EXPECT_EQ(user_file_read_into(path("at-limit"), 5000, take, &room, &size, &reason),
            USER_FILE_READ);
  EXPECT_EQ(size, 1000u);
  EXPECT_EQ(asked, std::vector<size_t>{1000});
}

TEST_F(UserFile, DeviceNamesAreTheProgramsDescriptorsWrittenInPlace) {
  // The shell's "3>>log": the earlier contents stay, the file is the same file.
  write_text(path("log"), "keep\n");
  const int fd = open(path("log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  struct stat before;
  ASSERT_EQ(stat(path("log").c_str(), &before), 0);
  const std::string by_fd = "/dev/fd/" + std::to_string(fd);
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  std::string reason;
  ASSERT_TRUE(output_write_whole(by_fd, "one\n", &reason)) << reason;
  ASSERT_TRUE(output_write_whole(by_proc, "two\n", &reason)) << reason;
  EXPECT_EQ(read_text(path("log")), "keep\none\ntwo\n");
  struct stat after;
  ASSERT_EQ(stat(path("log").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was renamed over";
  EXPECT_EQ(names(), std::vector<std::string>{"log"});

  // One descriptor, two of its names, a copy of it, the file by its path: one file each time.
  const int copy = dup(fd);
  const std::string by_copy = "/dev/fd/" + std::to_string(copy);
  EXPECT_TRUE(output_targets_clash(output_target(by_fd), output_target(by_proc)));
  EXPECT_TRUE(output_targets_clash(output_target(by_fd), output_target(by_copy)));
  EXPECT_TRUE(output_targets_clash(output_target(by_fd), output_target(path("log"))));
  EXPECT_FALSE(output_targets_clash(output_target(by_fd), output_target(path("other"))));
  close(copy);
  close(fd);

  // A pipe has no path to follow: it is written as the stream it is.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_TRUE(output_write_whole("/dev/fd/" + std::to_string(ends[1]), "piped", &reason)) << reason;
  close(ends[1]);
  char got[16] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), 5);
  EXPECT_STREQ(got, "piped");
  close(ends[0]);

  // Two descriptors of one character device take any number of writers.
  const int null1 = open("/dev/null", O_WRONLY);
  const int null2 = open("/dev/null", O_WRONLY);
  EXPECT_FALSE(output_targets_clash(output_target("/dev/fd/" + std::to_string(null1)),
                                    output_target("/dev/fd/" + std::to_string(null2))));
  close(null1);
  close(null2);

  EXPECT_FALSE(output_write_whole("/dev/fd/999", "x", &reason));
  EXPECT_EQ(reason, "Bad file descriptor");
}

TEST_F(UserFile, AWritePastTheSizeLimitOrAFullDeviceFailsWithItsReasonAndLeavesNoTemporary) {
  write_text(path("f"), "old");
  // In a child of its own: the limit and the signal's disposition stay there.
  auto write_past_the_limit = [this] {
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string reason;
    const bool written = output_write_whole(path("f"), std::string(5000, 'x'), &reason);
    const bool kept = read_text(path("f")) == "old" && names() == std::vector<std::string>{"f"};
    std::exit(!written && reason == "File too large" && kept ? 0 : 1);
  };
  EXPECT_EXIT(write_past_the_limit(), ::testing::ExitedWithCode(0), "");
  std::string reason;
  EXPECT_FALSE(output_write_whole("/dev/full", "x", &reason));
  EXPECT_EQ(reason, "No space left on device");
}

TEST_F(UserFile, LeftoversOfKilledWritersGoUnlessAWriterHoldsThem) {
  const std::vector<std::string> left = {"scores.Ab12Cd", "scores.abcde1", ".vexlo-Ab12Cd34"};
  // Not this file's, or a name the player chose, or a copy the player made.
  const std::vector<std::string> kept = {"scores",         "scores.damaged-20261219-101010",
                                         "scores.Ab12C",   "scores.Ab12Cd5",
                                         "scores.backup",  "scores.202612",
                                         "scores.Copy12",  "settings.Ab12Cd",
                                         ".vexlo-Ab12Cd3", "held.txt",
                                         ".vexlo-HeldHeld"};
  for (const std::string& name : left) {
    write_text(path(name), "partial");
    chmod(path(name).c_str(), 0600);
  }
  for (const std::string& name : kept) {
    write_text(path(name), "mine");
    chmod(path(name).c_str(), name == "scores.Copy12" ? 0644 : 0600);
  }
  mkdir(path(".vexlo-DirDirDi").c_str(), 0700);
  // A live writer holds its temporary's lock.
  const int held = open(path(".vexlo-HeldHeld").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  user_file_remove_leftovers(path("scores"));
  std::vector<std::string> expected = kept;
  expected.push_back(".vexlo-DirDirDi");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  close(held);
}

}  // namespace
