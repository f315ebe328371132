// Surface allocation and pixel access.
#include "platform/surface.h"

#include <algorithm>

void surface_init(Surface& surface, int32_t width, int32_t height, uint32_t colour) {
  // A negative size becomes 0, so -5 by 10 gives an empty buffer, not a huge unsigned product.
  surface.width = std::max(width, 0);
  surface.height = std::max(height, 0);
  surface.pixels.assign(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height),
                        colour);
}

// Writes every pixel, ignoring the surface's clip.
void surface_fill(Surface& surface, uint32_t colour) {
  std::fill(surface.pixels.begin(), surface.pixels.end(), colour);
}

uint32_t surface_pixel(const Surface& surface, int64_t x, int64_t y) {
  // Checked before the casts, which would turn a negative coordinate into a huge index. A black
  // pixel also reads as 0.
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return 0;
  return surface
      .pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.width) + static_cast<size_t>(x)];
}

void surface_copy_top_left(Surface& to, const Surface& from) {
  const int32_t width = std::min(to.width, from.width);
  const int32_t height = std::min(to.height, from.height);
  for (int32_t row = 0; row < height; ++row) {
    // Each side steps by its own width: copying 10 wide into 6 wide, row 2 is read from 20 and
    // written at 12.
    const auto source = from.pixels.begin() + static_cast<std::ptrdiff_t>(row) * from.width;
    std::copy(source, source + width,
              to.pixels.begin() + static_cast<std::ptrdiff_t>(row) * to.width);
  }
}
