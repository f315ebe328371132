// The user's files: regular files read with a limit, outputs written beside their target and
// renamed into place, or in place when the target is not a regular file.
#include "platform/user_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/message_text.h"

namespace {

enum {
  LINK_HOPS_MAX = 40,       // symbolic links followed before ELOOP, as the kernel does
  TEMP_NAME_TRIES = 100,    // random names tried before giving up on EEXIST
  NAMED_TEMPS_MAX = 16,     // named temporaries open at once (a run has at most four)
  TEMP_NAME_SIZE = 16,      // ".vexlo-" + 8 random characters + NUL
  TEMP_RANDOM_SIZE = 8,     // the random characters of a named temporary
  OLD_TEMP_RANDOM_SIZE = 6  // mkostemp's "XXXXXX", which the game's kept files once used
};

constexpr char TEMP_PREFIX[] = ".vexlo-";
constexpr char TEMP_LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string system_reason(int error) {
  return std::strerror(error);
}

// --- named temporaries, removed by the fatal signals ---

// Written by the program, read by the signal handler: each slot is published by `used` last.
struct NamedTemp {
  int dir_fd;
  char name[TEMP_NAME_SIZE];
  volatile sig_atomic_t used;
};
NamedTemp named_temps[NAMED_TEMPS_MAX];
bool handlers_installed = false;

// The signals whose default action ends the process.
const int FATAL_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};

void remove_named_temps_and_die(int signal_number) {
  for (NamedTemp& temp : named_temps) {
    if (temp.used) unlinkat(temp.dir_fd, temp.name, 0);
  }
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered, by default, when the handler returns
}

// A write past the file size limit (ulimit -f) then fails with EFBIG, which the writer reports
// in its one line and cleans up after, instead of the signal ending the program mid-write. Left
// alone when the caller handles the signal itself.
void ignore_size_signal() {
  struct sigaction current;
  if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
      (current.sa_flags & SA_SIGINFO) == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
  }
}

// Only signals left at their default are taken over: one the caller ignores stays ignored, and
// one it (or a sanitizer) handles stays its own.
void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  ignore_size_signal();
  for (const int signal_number : FATAL_SIGNALS) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action = {};
    action.sa_handler = remove_named_temps_and_die;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

NamedTemp* register_named_temp(int dir_fd, const char* name) {
  install_handlers();
  for (NamedTemp& temp : named_temps) {
    if (temp.used) continue;
    temp.dir_fd = dir_fd;
    std::strncpy(temp.name, name, sizeof temp.name - 1);
    temp.name[sizeof temp.name - 1] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    temp.used = 1;
    return &temp;
  }
  return nullptr;
}

void unregister_named_temp(int dir_fd, const std::string& name) {
  for (NamedTemp& temp : named_temps) {
    if (temp.used && temp.dir_fd == dir_fd && name == temp.name) temp.used = 0;
  }
}

// A short name of its own, whatever the target's length: a target name of up to NAME_MAX bytes
// still gets a temporary file.
std::string random_temp_name() {
  unsigned char bytes[TEMP_RANDOM_SIZE];
  // getentropy rather than getrandom: the page's C library has only the former.
  if (getentropy(bytes, sizeof bytes) != 0) {
    const long seed = random();
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> i);
  }
  std::string name = TEMP_PREFIX;
  for (const unsigned char byte : bytes) name += TEMP_LETTERS[byte % (sizeof TEMP_LETTERS - 1)];
  return name;
}

// Signals held while a name exists that no handler knows of (an unnamed file linked in and not
// yet renamed into place).
struct SignalsHeld {
  sigset_t previous;
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// --- finding the target ---

// Splits a path into its directory and last name: 0, or EISDIR when the name is a directory's
// own ("", "." or "..").
int split_path(const std::string& path, std::string* directory, std::string* base) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    directory->assign(1, '.');
    *base = path;
  } else {
    *directory = path.substr(0, slash == 0 ? 1 : slash);
    *base = path.substr(slash + 1);
  }
  return base->empty() || *base == "." || *base == ".." ? EISDIR : 0;
}

int open_directory(int at_fd, const std::string& directory) {
  return openat(at_fd, directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Sets out.dir_fd and out.name to where the finished file goes: the path's own directory and
// name, or, for a symbolic link, the file it finally names. A dangling link leads to the name it
// points at, which is made there as the shell's ">" makes it, so the link stays (and two outputs
// through it are seen to be one). *info is the target's status, or *exists is false. Returns 0
// or the error.
int find_target(OutputFile& out, struct stat* info, bool* exists) {
  std::string directory;
  std::string base;
  if (const int error = split_path(out.path, &directory, &base)) return error;
  out.dir_fd = open_directory(AT_FDCWD, directory);
  if (out.dir_fd < 0) return errno;
  out.name = base;
  for (int hop = 0;; ++hop) {
    if (fstatat(out.dir_fd, out.name.c_str(), info, AT_SYMLINK_NOFOLLOW) != 0) {
      *exists = false;
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      return 0;
    }
    if (hop == LINK_HOPS_MAX) return ELOOP;
    std::string target(static_cast<size_t>(info->st_size > 0 ? info->st_size : 255) + 1, '\0');
    const ssize_t length = readlinkat(out.dir_fd, out.name.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<size_t>(length) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<size_t>(length));
    if (const int error = split_path(target, &directory, &base)) return error;
    const int next = open_directory(target[0] == '/' ? AT_FDCWD : out.dir_fd, directory);
    if (next < 0) return errno;
    close(out.dir_fd);
    out.dir_fd = next;
    out.name = base;
  }
}

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// --- opening ---

// A device or FIFO: opened without blocking (a FIFO with no reader fails at once instead of
// waiting for one), then written with ordinary blocking writes.
int open_in_place(const OutputFile& out) {
  const int fd = openat(out.dir_fd, out.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Linking an unnamed file needs /proc, or the privilege to link by descriptor that even root may
// lack in a container: without /proc a named temporary file is used from the start.
bool can_link_unnamed() {
  static const bool answer = access("/proc/self/fd", X_OK) == 0;
  return answer;
}

int open_temporary(OutputFile& out) {
  if (can_link_unnamed()) {
    const int fd = openat(out.dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      out.unnamed = true;
      // Locked for the moment it has a name at the commit: no cleaner takes it for a leftover.
      flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    // Only a file system without unnamed files falls back; any other failure is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
    const std::string name = random_temp_name();
    int fd;
    {
      // The name is known to the handlers before it exists.
      SignalsHeld held;
      if (register_named_temp(out.dir_fd, name.c_str()) == nullptr) {
        errno = EMFILE;
        return -1;
      }
      fd = openat(out.dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                  0600);
      if (fd < 0) {
        const int error = errno;
        unregister_named_temp(out.dir_fd, name);
        errno = error;
      }
    }
    if (fd >= 0) {
      // Held while it is written: user_file_remove_leftovers takes only a file nobody holds.
      flock(fd, LOCK_EX | LOCK_NB);
      out.temp_name = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void remove_temporary(OutputFile& out) {
  if (out.temp_name.empty()) return;
  unlinkat(out.dir_fd, out.temp_name.c_str(), 0);
  unregister_named_temp(out.dir_fd, out.temp_name);
  out.temp_name.clear();
}

void release(OutputFile& out) {
  if (out.dir_fd >= 0) close(out.dir_fd);
  out.dir_fd = -1;
}

bool fail_open(OutputFile& out, int error, std::string* reason) {
  remove_temporary(out);
  release(out);
  *reason = system_reason(error);
  return false;
}

// Gives the unnamed file a name in the target's directory and renames it over the target, with
// the signals held so that no signal leaves the name behind.
bool link_into_place(OutputFile& out, int fd, int* error) {
  SignalsHeld held;
  for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
    const std::string name = random_temp_name();
    int linked = linkat(fd, "", out.dir_fd, name.c_str(), AT_EMPTY_PATH);
    if (linked != 0 && errno != EEXIST) {
      const std::string proc = "/proc/self/fd/" + std::to_string(fd);
      linked = linkat(AT_FDCWD, proc.c_str(), out.dir_fd, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (linked != 0) {
      if (errno == EEXIST) continue;
      *error = errno;
      return false;
    }
    if (renameat(out.dir_fd, name.c_str(), out.dir_fd, out.name.c_str()) != 0) {
      *error = errno;
      unlinkat(out.dir_fd, name.c_str(), 0);
      return false;
    }
    return true;
  }
  *error = EEXIST;
  return false;
}

// The program's own descriptor a device name stands for: "-" and /dev/stdout are 1, /dev/stderr
// is 2, /dev/fd/N and /proc/self/fd/N are N; -1 for any other path. These are written as the
// stream the program was given: followed to a path, they would lead to the shell's file (renamed
// over, losing what ">>" appended to) or to a pipe, which has no path at all.
int device_descriptor(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t length = std::strlen(prefix);
    if (path.compare(0, length, prefix) != 0 || path.size() == length || path.size() > length + 9) {
      continue;
    }
    int descriptor = 0;
    for (size_t i = length; i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9') return -1;
      descriptor = descriptor * 10 + (path[i] - '0');
    }
    return descriptor;
  }
  return -1;
}

// 0 when the descriptor is open for writing, else the error a write to it would give.
int check_writable_descriptor(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return errno;
  return (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
}

bool open_descriptor(OutputFile& out, int descriptor, std::string* reason) {
  if (const int error = check_writable_descriptor(descriptor)) return fail_open(out, error, reason);
  if (descriptor == 1) {
    // The program's own stream, so that what it prints and the output keep their order.
    out.is_stdout = true;
    out.file = stdout;
    return true;
  }
  const int fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return fail_open(out, errno, reason);
  out.file = fdopen(fd, "wb");
  if (out.file == nullptr) {
    const int error = errno;
    close(fd);
    return fail_open(out, error, reason);
  }
  return true;
}

// Flushes the directory's entry for a renamed file to the disk; a file system that cannot says
// nothing worse than that the rename may not have reached the disk yet.
void sync_directory(int dir_fd) {
  const int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool output_open(OutputFile& out, const std::string& path, std::string* reason,
                 OutputChoices choices) {
  out = OutputFile();
  out.path = path;
  ignore_size_signal();
  if (const int descriptor = device_descriptor(path); descriptor >= 0) {
    return open_descriptor(out, descriptor, reason);
  }
  struct stat info;
  bool exists = false;
  if (const int error = find_target(out, &info, &exists)) return fail_open(out, error, reason);
  if (exists && S_ISDIR(info.st_mode)) return fail_open(out, EISDIR, reason);
  int fd;
  if (exists && !S_ISREG(info.st_mode)) {
    fd = open_in_place(out);
    if (fd < 0) return fail_open(out, errno, reason);
  } else {
    // The file is replaced, not written: its own protection is checked as the shell's open for
    // writing would check it.
    if (exists && faccessat(out.dir_fd, out.name.c_str(), W_OK, AT_EACCESS) != 0) {
      return fail_open(out, errno, reason);
    }
    fd = open_temporary(out);
    if (fd < 0) return fail_open(out, errno, reason);
    out.sync = choices.sync;
    // The finished file gets the mode (and, where allowed, the owner) the target had, or the mode
    // a new file would get.
    if (exists) {
      // Refused unless run as root; the new file then stays the caller's.
      if (fchown(fd, info.st_uid, info.st_gid) != 0) errno = 0;
      fchmod(fd, info.st_mode & 07777);
      out.other_names = info.st_nlink > 1 ? info.st_nlink - 1 : 0;
    } else {
      fchmod(fd, choices.owner_only ? 0600 : creation_mode());
    }
  }
  out.file = fdopen(fd, "wb");
  if (out.file == nullptr) {
    const int error = errno;
    close(fd);
    return fail_open(out, error, reason);
  }
  return true;
}

bool output_commit(OutputFile& out, std::string* reason) {
  if (out.file == nullptr) {
    *reason = system_reason(EBADF);
    return false;
  }
  errno = 0;
  bool ok = std::fflush(out.file) == 0 && !std::ferror(out.file);
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (out.is_stdout) {
    // Standard output stays open: the program checks its final close itself.
    out.file = nullptr;
    if (!ok) *reason = system_reason(error);
    return ok;
  }
  const bool replaces = out.unnamed || !out.temp_name.empty();
  if (ok && replaces && out.sync && fsync(fileno(out.file)) != 0) {
    ok = false;
    error = errno;
  }
  if (ok && out.unnamed && !link_into_place(out, fileno(out.file), &error)) ok = false;
  if (std::fclose(out.file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  out.file = nullptr;
  if (ok && !out.temp_name.empty()) {
    if (renameat(out.dir_fd, out.temp_name.c_str(), out.dir_fd, out.name.c_str()) != 0) {
      ok = false;
      error = errno;
    } else {
      unregister_named_temp(out.dir_fd, out.temp_name);
      out.temp_name.clear();
    }
  }
  if (ok && replaces && out.sync) sync_directory(out.dir_fd);
  if (!ok) *reason = system_reason(error);
  remove_temporary(out);
  release(out);
  return ok;
}

void output_abort(OutputFile& out) {
  if (out.file != nullptr && !out.is_stdout) std::fclose(out.file);
  out.file = nullptr;
  remove_temporary(out);
  release(out);
}

bool output_write_whole(const std::string& path, std::string_view bytes, std::string* reason,
                        OutputChoices choices, nlink_t* other_names) {
  OutputFile out;
  if (!output_open(out, path, reason, choices)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
    *reason = system_reason(errno != 0 ? errno : EIO);
    output_abort(out);
    return false;
  }
  const nlink_t others = out.other_names;
  if (!output_commit(out, reason)) return false;
  if (other_names != nullptr) *other_names = others;
  return true;
}

std::string output_other_names_note(nlink_t other_names) {
  if (other_names == 0) return "";
  return other_names == 1 ? "its other name (a hard link) keeps the earlier contents"
                          : "its " + std::to_string(other_names) +
                                " other names (hard links) keep the earlier contents";
}

std::string output_name_for_message(const std::string& path) {
  return path == "-" ? "standard output" : escaped_for_message(path);
}

bool output_names_file(const std::string& path, const struct stat& input) {
  if (path.empty() || path == "-") return false;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  return info.st_dev == input.st_dev && info.st_ino == input.st_ino;
}

OutputTarget output_target(const std::string& path) {
  OutputTarget target;
  if (const int descriptor = device_descriptor(path); descriptor >= 0) {
    target.descriptor = descriptor;
    target.is_stdout = descriptor == 1;
    struct stat info;
    // A descriptor that is not open is left to the open, which says why.
    if (fstat(descriptor, &info) == 0) {
      target.known = true;
      target.exists = true;
      target.dev = info.st_dev;
      target.ino = info.st_ino;
      target.is_device = S_ISCHR(info.st_mode);
    }
    return target;
  }
  OutputFile out;
  out.path = path;
  struct stat info;
  struct stat directory;
  if (find_target(out, &info, &target.exists) == 0 && fstat(out.dir_fd, &directory) == 0) {
    target.known = true;
    target.dir_dev = directory.st_dev;
    target.dir_ino = directory.st_ino;
    target.name = out.name;
    if (target.exists) {
      target.dev = info.st_dev;
      target.ino = info.st_ino;
      target.is_device = S_ISCHR(info.st_mode);
    }
  }
  release(out);
  return target;
}

bool output_targets_clash(const OutputTarget& a, const OutputTarget& b) {
  if (!a.known || !b.known) return false;
  // One descriptor is one stream, even a terminal's: the outputs would be mixed into it.
  if (a.descriptor >= 0 && a.descriptor == b.descriptor) return true;
  if (a.exists && b.exists) return a.dev == b.dev && a.ino == b.ino && !a.is_device;
  return a.exists == b.exists && a.dir_dev == b.dir_dev && a.dir_ino == b.dir_ino &&
         a.name == b.name;
}

bool output_close_stdout(std::string* reason) {
  errno = 0;
  bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
  int error = errno != 0 ? errno : EIO;
  if (std::fclose(stdout) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) *reason = system_reason(error);
  return ok;
}

void user_file_ignore_size_signal() {
  ignore_size_signal();
}

// --- reading ---

const char* user_file_not_regular(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return nullptr;
}

int user_file_open_regular(const std::string& path, std::string* reason, bool* missing) {
  if (missing != nullptr) *missing = false;
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    *reason = system_reason(errno);
    return -1;
  }
  const char* why = user_file_not_regular(fd);
  std::string error;
  if (why == nullptr) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = system_reason(errno);
  }
  if (why == nullptr && error.empty()) return fd;
  close(fd);
  *reason = why != nullptr ? why : error;
  return -1;
}

namespace {

std::string too_large(size_t limit) {
  return "larger than the " + std::to_string(limit) + " bytes it may hold";
}

}  // namespace

UserFileRead user_file_read_into(const std::string& path, size_t limit,
                                 char* (*room)(void* context, size_t size), void* context,
                                 size_t* size, std::string* reason) {
  *size = 0;
  bool missing = false;
  const int fd = user_file_open_regular(path, reason, &missing);
  if (fd < 0) return missing ? USER_FILE_MISSING : USER_FILE_UNREADABLE;
  UserFileRead result = USER_FILE_READ;
  struct stat info;
  size_t capacity = 0;
  char* data = nullptr;
  size_t done = 0;
  if (fstat(fd, &info) != 0) {
    *reason = system_reason(errno);
    result = USER_FILE_UNREADABLE;
  } else if (static_cast<uintmax_t>(info.st_size) > limit) {
    // Refused before any memory is taken: a sparse file may claim any size.
    *reason = too_large(limit);
    result = USER_FILE_UNREADABLE;
  } else {
    capacity = static_cast<size_t>(info.st_size);
    data = room(context, capacity);
    if (data == nullptr && capacity > 0) {
      *reason = system_reason(ENOMEM);
      result = USER_FILE_UNREADABLE;
    }
  }
  while (result == USER_FILE_READ) {
    if (done == capacity) {
      // The file has grown since it was measured, or its size was all: a probe tells which.
      char probe[65536];
      const ssize_t n = read(fd, probe, sizeof probe);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *reason = system_reason(errno);
        result = USER_FILE_UNREADABLE;
        break;
      }
      if (n == 0) break;
      const size_t grown = done + static_cast<size_t>(n);
      if (grown > limit) {
        *reason = too_large(limit);
        result = USER_FILE_UNREADABLE;
        break;
      }
      capacity = std::min(limit, std::max(grown, capacity + capacity / 2));
      data = room(context, capacity);
      if (data == nullptr) {
        *reason = system_reason(ENOMEM);
        result = USER_FILE_UNREADABLE;
        break;
      }
      std::memcpy(data + done, probe, static_cast<size_t>(n));
      done = grown;
      continue;
    }
    const ssize_t n = read(fd, data + done, capacity - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = system_reason(errno);
      result = USER_FILE_UNREADABLE;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  *size = result == USER_FILE_READ ? done : 0;
  return result;
}

UserFileRead user_file_read(const std::string& path, size_t limit, std::string* bytes,
                            std::string* reason) {
  auto room = [](void* context, size_t size) -> char* {
    auto* text = static_cast<std::string*>(context);
    text->resize(size);
    return text->data();
  };
  bytes->clear();
  size_t size = 0;
  const UserFileRead result = user_file_read_into(path, limit, room, bytes, &size, reason);
  bytes->resize(size);
  return result;
}

// --- what killed writers left ---

namespace {

bool random_letters(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (text[i] == '\0' || std::strchr(TEMP_LETTERS, text[i]) == nullptr) return false;
  }
  return text[count] == '\0';
}

// Whether six letters look drawn at random as mkostemp draws them, not a word or a number the
// player chose ("scores.backup", "scores.202612"): a mix of kinds of letter.
bool mixed_letters(const char* text, size_t count) {
  int lower = 0;
  int upper = 0;
  int digits = 0;
  for (size_t i = 0; i < count; ++i) {
    lower += text[i] >= 'a' && text[i] <= 'z';
    upper += text[i] >= 'A' && text[i] <= 'Z';
    digits += text[i] >= '0' && text[i] <= '9';
  }
  return (lower > 0) + (upper > 0) + (digits > 0) >= 2;
}

enum LeftoverKind { NOT_LEFTOVER, OWN_TEMPORARY, OLD_TEMPORARY };

// A temporary of this module (".vexlo-" and its random letters), or one of the name the game's
// earlier versions wrote base through ("scores.XXXXXX").
LeftoverKind leftover_kind(const char* name, const std::string& base) {
  const size_t prefix = sizeof TEMP_PREFIX - 1;
  if (std::strncmp(name, TEMP_PREFIX, prefix) == 0) {
    return random_letters(name + prefix, TEMP_RANDOM_SIZE) ? OWN_TEMPORARY : NOT_LEFTOVER;
  }
  if (base.empty() || std::strncmp(name, base.c_str(), base.size()) != 0 ||
      name[base.size()] != '.') {
    return NOT_LEFTOVER;
  }
  const char* letters = name + base.size() + 1;
  return random_letters(letters, OLD_TEMP_RANDOM_SIZE) &&
                 mixed_letters(letters, OLD_TEMP_RANDOM_SIZE)
             ? OLD_TEMPORARY
             : NOT_LEFTOVER;
}

// Removes a regular file that nobody holds the lock of, while the name is still that file. An old
// temporary also has the mode its writer gave it (0600), as a copy the player made seldom has.
void remove_if_unheld(int dir_fd, const char* name, LeftoverKind kind) {
  const int fd = openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened;
  struct stat named;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      (kind != OLD_TEMPORARY || (opened.st_mode & 07777) == 0600) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(dir_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    unlinkat(dir_fd, name, 0);
  }
  close(fd);
}

}  // namespace

void user_file_remove_leftovers(const std::string& path) {
  std::string directory;
  std::string base;
  if (split_path(path, &directory, &base) != 0) base.clear();
  const int dir_fd = openat(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return;
  DIR* dir = fdopendir(dir_fd);
  if (dir == nullptr) {
    close(dir_fd);
    return;
  }
  std::vector<std::pair<std::string, LeftoverKind>> found;
  while (const struct dirent* entry = readdir(dir)) {
    const LeftoverKind kind = leftover_kind(entry->d_name, base);
    if (kind != NOT_LEFTOVER) found.emplace_back(entry->d_name, kind);
  }
  for (const auto& [name, kind] : found) remove_if_unheld(dirfd(dir), name.c_str(), kind);
  closedir(dir);
}
