// Files the game keeps between sessions (the hall of fame, the settings): read whole, written
// whole beside the target and renamed over it, so that a crash or a full disk leaves either the
// old file or the new one, never half of one.
#pragma once

#include <string>

enum KeptFileRead { KEPT_FILE_READ, KEPT_FILE_MISSING, KEPT_FILE_UNREADABLE };

// Reads the whole file; on KEPT_FILE_UNREADABLE *reason holds the system's reason.
KeptFileRead kept_file_read(const std::string& path, std::string* text, std::string* reason);
// Makes the directory of path (and its parents) when missing, writes text into a temporary file
// beside path, flushes it to the disk and renames it over path. False with the reason.
bool kept_file_write(const std::string& path, const std::string& text, std::string* reason);
// Makes the directory that holds path, and its parents; false with the reason.
bool kept_file_make_directory(const std::string& path, std::string* reason);
// The directory that holds path: "." for a bare name, "/" for one in the root.
std::string kept_file_directory(const std::string& path);
