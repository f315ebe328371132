// Writes pictures as PNG files (libpng).
#pragma once

#include <cstdio>
#include <string>

#include "platform/surface.h"

// Writes the top-left width x height region of the surface (clipped to it) as an 8-bit PNG: with
// a palette when it has at most 256 colours, else RGB.
// Returns false, with the reason ("No space left on device") in *error when given, if the file
// cannot be written. The file is written as an output file (platform/user_file.h): a failed
// write leaves the path as it was.
bool png_write(const std::string& path, const Surface& surface, int width, int height,
               std::string* error = nullptr);

// The same PNG written into an open file, which stays open (a full disk shows at the caller's
// flush). Returns false with the reason in *error.
bool png_write_file(FILE* file, const Surface& surface, int width, int height,
                    std::string* error = nullptr);
