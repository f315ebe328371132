// Reading and writing the files the game keeps, through the kit's file calls.
#include "game/kept_file.h"

#include <sys/stat.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Room for the file's bytes in the string, taken at its size.
char* string_room(void* context, size_t size) {
  auto* text = static_cast<std::string*>(context);
  text->resize(size);
  return text->data();
}

}  // namespace

KeptFileRead kept_file_read(const std::string& path, size_t limit, std::string* text,
                            std::string* reason) {
  char error[256];
  size_t size = 0;
  text->clear();
  const int read = vexlo_file_read(path.c_str(), static_cast<int64_t>(limit), string_room, text,
                                   &size, error, sizeof error);
  text->resize(size);
  if (read > 0) return KEPT_FILE_READ;
  if (read == 0) return KEPT_FILE_MISSING;
  *reason = error;
  return KEPT_FILE_UNREADABLE;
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
  char error[256];
  const int written = vexlo_file_write(path.c_str(), text.data(), text.size(), error, sizeof error);
  if (written == 0) {
    *reason = error;
    return false;
  }
  // The file's own name is the one the game was given; its other names keep what they held.
  if (written == 2) vexlo_message("%s is written; %s\n", path.c_str(), error);
  return true;
}

bool kept_file_write_locked(const std::string& path, const std::string& text, std::string* reason) {
  if (!kept_file_make_directory(path, reason)) return false;
  // Without the lock (a directory that cannot be opened for reading) the file is still written,
  // as it always could be; only the clean-up waits for a game that can take it.
  KeptFileLock lock;
  std::string unlocked;
  lock.take(path, &unlocked);
  return kept_file_write(path, text, reason);
}

KeptFileLock::~KeptFileLock() {
  vexlo_file_unlock(lock_);
}

bool KeptFileLock::take(const std::string& path, std::string* reason) {
  if (lock_ >= 0) return true;
  char error[256];
  lock_ = vexlo_file_lock(path.c_str(), error, sizeof error);
  if (lock_ >= 0) return true;
  *reason = error;
  return false;
}
