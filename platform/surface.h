// A 32-bit XRGB pixel buffer (0x00RRGGBB per pixel, the layout cairo calls RGB24).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// Tiles of a clip's mask are this many pixels square.
constexpr int32_t SURFACE_CLIP_TILE = 16;

// The part of a surface that drawing may change: columns left..right-1 and rows top..bottom-1 that
// also lie on the surface and, when `tiles` is set, in a marked tile (bit x / SURFACE_CLIP_TILE of
// tiles[y / SURFACE_CLIP_TILE], for surfaces up to 64 tiles wide). The whole surface unless a
// redraw narrows it.
struct SurfaceClip {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = std::numeric_limits<int32_t>::max();
  int32_t bottom = std::numeric_limits<int32_t>::max();
  const uint64_t* tiles = nullptr;
};

// The picture the kit draws into, the text window's scratch surface, a screen buffer.
// Rows are contiguous: pixel (x, y) is pixels[y * width + x]; column x to the right, row y down.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  SurfaceClip clip;
};

// The clip's bounds on the surface (right and bottom exclusive).
inline int64_t surface_clip_left(const Surface& s) {
  return std::max<int64_t>(s.clip.left, 0);
}
inline int64_t surface_clip_top(const Surface& s) {
  return std::max<int64_t>(s.clip.top, 0);
}
inline int64_t surface_clip_right(const Surface& s) {
  return std::min<int64_t>(s.clip.right, s.width);
}
inline int64_t surface_clip_bottom(const Surface& s) {
  return std::min<int64_t>(s.clip.bottom, s.height);
}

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
