// A file read whole.
#include "platform/whole_file.h"

#include <cstdio>

// Copies the file in blocks of 64 KiB; fread returns 0 at the end and on failure alike, so ferror
// decides.
bool read_whole_file(const std::string& path, std::string* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}
