// Output files written beside their target and renamed into place, or in place when the target is
// not a regular file.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string system_reason(int error) {
  return std::strerror(error);
}

// The file a symbolic link finally names, so that the rename replaces the file and keeps the
// link. A dangling link is replaced like a missing file.
std::string resolved_target(const std::string& path) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A device or FIFO: opened without blocking (a FIFO with no reader fails at once instead of
// waiting for one), then written with ordinary blocking writes.
bool open_in_place(OutputFile& out, std::string* reason) {
  const int fd = open(out.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *reason = system_reason(errno);
    return false;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *reason = system_reason(errno);
    close(fd);
    return false;
  }
  out.file = fdopen(fd, "wb");
  if (out.file == nullptr) {
    *reason = system_reason(errno);
    close(fd);
    return false;
  }
  return true;
}

bool open_temporary(OutputFile& out, const struct stat* existing, std::string* reason) {
  std::string temp =
      directory_of(out.final_path) + "/." + base_name_of(out.final_path) + ".tmp-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *reason = system_reason(errno);
    return false;
  }
  // The finished file gets the mode (and, where allowed, the owner) the target had, or the mode
  // a new file would get.
  if (existing != nullptr) {
    // Refused unless run as root; the new file then stays the caller's.
    if (fchown(fd, existing->st_uid, existing->st_gid) != 0) errno = 0;
    fchmod(fd, existing->st_mode & 07777);
  } else {
    fchmod(fd, creation_mode());
  }
  out.file = fdopen(fd, "wb");
  if (out.file == nullptr) {
    *reason = system_reason(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  out.temp_path = temp;
  return true;
}

}  // namespace

bool output_open(OutputFile& out, const std::string& path, std::string* reason) {
  out = OutputFile();
  out.path = path;
  if (path == "-") {
    out.is_stdout = true;
    out.file = stdout;
    return true;
  }
  out.final_path = resolved_target(path);
  struct stat info;
  if (stat(out.final_path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      *reason = system_reason(errno);
      return false;
    }
    return open_temporary(out, nullptr, reason);
  }
  if (S_ISDIR(info.st_mode)) {
    *reason = system_reason(EISDIR);
    return false;
  }
  if (!S_ISREG(info.st_mode)) return open_in_place(out, reason);
  return open_temporary(out, &info, reason);
}

bool output_commit(OutputFile& out, std::string* reason) {
  if (out.file == nullptr) {
    *reason = system_reason(EBADF);
    return false;
  }
  bool ok = std::fflush(out.file) == 0 && !std::ferror(out.file);
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (out.is_stdout) {
    // Standard output stays open: the program checks its final close itself.
    out.file = nullptr;
    if (!ok) *reason = system_reason(error);
    return ok;
  }
  if (std::fclose(out.file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  out.file = nullptr;
  if (ok && !out.temp_path.empty() && rename(out.temp_path.c_str(), out.final_path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    *reason = system_reason(error);
    if (!out.temp_path.empty()) unlink(out.temp_path.c_str());
  }
  out.temp_path.clear();
  return ok;
}

void output_abort(OutputFile& out) {
  if (out.file != nullptr && !out.is_stdout) std::fclose(out.file);
  out.file = nullptr;
  if (!out.temp_path.empty()) unlink(out.temp_path.c_str());
  out.temp_path.clear();
}

bool output_names_file(const std::string& path, const struct stat& input) {
  if (path.empty() || path == "-") return false;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  return info.st_dev == input.st_dev && info.st_ino == input.st_ino;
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
