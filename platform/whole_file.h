// A file read whole, for the small files the kit and the tools read back (a recording's
// companion, a script to check it against, the last frame written).
#pragma once

#include <string>

// The file's bytes in *bytes; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string* bytes);
