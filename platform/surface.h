// A 32-bit XRGB pixel buffer (0x00RRGGBB per pixel, the layout cairo calls RGB24).
#pragma once

#include <cstdint>
#include <vector>

// The picture the kit draws into, the text window's scratch surface, a screen buffer.
// Rows are contiguous: pixel (x, y) is pixels[y * width + x]; column x to the right, row y down.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

// Sizes the surface once and fills it with one colour.
void surface_init(Surface& surface, int32_t width, int32_t height, uint32_t colour = 0);
void surface_fill(Surface& surface, uint32_t colour);
// Copies the top-left region that both surfaces share from one into the other.
void surface_copy_top_left(Surface& to, const Surface& from);
// Pixel at (x, y), or 0 outside the surface.
uint32_t surface_pixel(const Surface& surface, int64_t x, int64_t y);
