// Writes pictures as PNG files (libpng).
#pragma once

#include <string>

#include "platform/surface.h"

// Writes the top-left width x height region of the surface (clipped to it) as an 8-bit RGB PNG.
// Returns false, with a reason in *error when given, if the file cannot be written.
bool png_write(const std::string& path, const Surface& surface, int width, int height,
               std::string* error = nullptr);
