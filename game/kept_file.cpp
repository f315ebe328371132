// Reading and writing the files the game keeps.
#include "game/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

KeptFileRead kept_file_read(const std::string& path, std::string* text, std::string* reason) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return KEPT_FILE_MISSING;
    *reason = std::strerror(errno);
    return KEPT_FILE_UNREADABLE;
  }
  struct stat info;
  const bool stated = fstat(fd, &info) == 0;
  if (!stated || !S_ISREG(info.st_mode)) {
    if (!stated) {
      *reason = std::strerror(errno);
    } else {
      *reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    }
    close(fd);
    return KEPT_FILE_UNREADABLE;
  }
  text->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = std::strerror(errno);
      close(fd);
      return KEPT_FILE_UNREADABLE;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return KEPT_FILE_READ;
}

std::string kept_file_directory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool kept_file_make_directory(const std::string& path, std::string* reason) {
  const std::string directory = kept_file_directory(path);
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = directory.find('/', slash + 1);
    const std::string part = directory.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *reason = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool kept_file_write(const std::string& path, const std::string& text, std::string* reason) {
  if (!kept_file_make_directory(path, reason)) return false;
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  // Only the player reads what the game keeps.
  const bool written = fchmod(fd, 0600) == 0 && write_all(fd, text) && fsync(fd) == 0;
  const int error = errno;
  if (close(fd) != 0 || !written) {
    *reason = std::strerror(written ? errno : error);
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    *reason = std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}
