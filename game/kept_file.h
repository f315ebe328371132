// Files the game keeps between sessions (the hall of fame, the settings): read whole with a size
// limit, written whole beside the target and renamed over it, so that a crash or a full disk
// leaves either the old file or the new one, never half of one. The kit's file calls hold the
// rules; this is the game's side of them.
#pragma once

#include <cstddef>
#include <string>

enum KeptFileRead { KEPT_FILE_READ, KEPT_FILE_MISSING, KEPT_FILE_UNREADABLE };

// Reads the whole regular file, refusing one larger than limit bytes; on KEPT_FILE_UNREADABLE
// *reason holds the reason.
KeptFileRead kept_file_read(const std::string& path, size_t limit, std::string* text,
                            std::string* reason);
// Makes the directory of path (and its parents) when missing, writes text into a temporary file
// beside path, flushes it to the disk and renames it over path (through a symbolic link, which
// stays). False with the reason.
bool kept_file_write(const std::string& path, const std::string& text, std::string* reason);
// The same under the directory's lock (KeptFileLock), for a file the caller holds no lock of.
bool kept_file_write_locked(const std::string& path, const std::string& text, std::string* reason);
// Makes the directory that holds path, and its parents; false with the reason.
bool kept_file_make_directory(const std::string& path, std::string* reason);
// The directory that holds path: "." for a bare name, "/" for one in the root.
std::string kept_file_directory(const std::string& path);

// The lock on the directory that holds a kept file, held while a game reads or changes it, so
// that two games' changes follow each other; its holder also removes the temporaries a killed
// game left there. Released when it goes out of scope (and when the game ends).
class KeptFileLock {
 public:
  KeptFileLock() = default;
  ~KeptFileLock();
  KeptFileLock(const KeptFileLock&) = delete;
  KeptFileLock& operator=(const KeptFileLock&) = delete;
  // Waits for the lock; false with the reason.
  bool take(const std::string& path, std::string* reason);

 private:
  int lock_ = -1;
};
