// The game's icon drawn at every installed size, as PNG files in memory (made at build time).
#pragma once

#include <cstddef>

extern const unsigned char* const icon_pngs[];
extern const size_t icon_png_sizes[];
extern const int icon_png_count;
