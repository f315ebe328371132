// The program's own files through the kit: the calls a kit program keeps its settings and scores
// with, on the module every file of the kit and its tools goes through.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/user_file.h"

namespace {

void say(char* error, size_t error_size, const std::string& reason) {
  if (error != nullptr && error_size > 0) std::snprintf(error, error_size, "%s", reason.c_str());
}

}  // namespace

int vexlo_file_read(const char* path, int64_t limit, char* (*room)(void* context, size_t size),
                    void* context, size_t* size, char* error, size_t error_size) {
  say(error, error_size, "");
  size_t read = 0;
  std::string reason;
  if (path == nullptr || room == nullptr || limit < 0) {
    if (size != nullptr) *size = 0;
    say(error, error_size, std::strerror(EINVAL));
    return -1;
  }
  const size_t most =
      static_cast<uint64_t>(limit) > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(limit);
  const UserFileRead result = user_file_read_into(path, most, room, context, &read, &reason);
  if (size != nullptr) *size = read;
  if (result == USER_FILE_READ) return 1;
  if (result == USER_FILE_MISSING) return 0;
  say(error, error_size, reason);
  return -1;
}

int vexlo_file_write(const char* path, const char* bytes, size_t size, char* error,
                     size_t error_size) {
  say(error, error_size, "");
  if (path == nullptr || (bytes == nullptr && size > 0)) {
    say(error, error_size, std::strerror(EINVAL));
    return 0;
  }
  std::string reason;
  nlink_t other_names = 0;
  OutputChoices choices;
  choices.sync = true;
  choices.owner_only = true;
  if (!output_write_whole(path, std::string_view(bytes, size), &reason, choices, &other_names)) {
    say(error, error_size, reason);
    return 0;
  }
  if (other_names == 0) return 1;
  say(error, error_size, output_other_names_note(other_names));
  return 2;
}

int vexlo_file_lock(const char* path, char* error, size_t error_size) {
  say(error, error_size, "");
  if (path == nullptr) {
    say(error, error_size, std::strerror(EINVAL));
    return -1;
  }
  const char* slash = std::strrchr(path, '/');
  const std::string directory =
      slash == nullptr ? "." : std::string(path, slash == path ? 1 : slash - path);
  // On the directory: the file itself is replaced by each write, so a lock on it would guard
  // the old one. Released when the descriptor closes, also when the program is killed.
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    say(error, error_size, std::strerror(errno));
    return -1;
  }
  int locked = 0;
  do {
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    say(error, error_size, std::strerror(errno));
    close(fd);
    return -1;
  }
  // Every writer of this directory's kept files holds the lock, so what a temporary's own lock
  // does not guard is a killed writer's.
  user_file_remove_leftovers(path);
  return fd;
}

void vexlo_file_unlock(int lock) {
  if (lock >= 0) close(lock);
}
