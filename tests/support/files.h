// Test support: a file's whole contents, and a file written whole (both as bytes).
#pragma once

#include <filesystem>
#include <string>

// The file's bytes; "" when it cannot be read.
std::string read_text(const std::filesystem::path& path);
// Makes or empties the file and writes the bytes.
void write_text(const std::filesystem::path& path, const std::string& bytes);
