// Test support: whole files.
#include "tests/support/files.h"

#include <fstream>
#include <sstream>

// Copies whole files to and from strings in binary mode, so that newlines and zero bytes come
// through unchanged on every platform.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
