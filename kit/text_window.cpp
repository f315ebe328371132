// The text window's paint: the message store, newest line at the bottom and each older one a line
// above it, in one pass over the lines. Each line is rendered once into a band of its own and
// copied from there while it stays in the store: the window repaints after every message.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "kit/vexlo_state.h"
#include "platform/font.h"

namespace {

const uint32_t BACKGROUND = rgb(255, 255, 255);
const uint32_t INK = rgb(0, 0, 0);
// How far above its cell a glyph may reach (the font's own bound for any face and size).
constexpr int32_t REACH_ABOVE = 4 * FONT_FIXED_PIXEL_SIZE + 16;

// One store slot's line as drawn alone on white, h rows from the top of its cell.
struct LineBand {
  std::string text;
  int32_t width = -1;
  int32_t height = -1;
  bool reaches_above = false;  // ink above its cell: drawn in place instead, in its turn
  Surface band;
};

// Made when the library loads, not on first use: a headless run paints the text window from a
// handler at exit, which must find the bands not yet destroyed.
std::array<LineBand, VEXLO_TEXT_LINES> bands_of_lines;

std::array<LineBand, VEXLO_TEXT_LINES>& line_bands() {
  return bands_of_lines;
}

void render_band(LineBand& b, const char* line, size_t n, int32_t width, int32_t h) {
  Surface scratch;
  surface_init(scratch, width, REACH_ABOVE + h, BACKGROUND);
  font_draw_text(scratch, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, INK, 5, REACH_ABOVE, line, n);
  const auto cell = scratch.pixels.begin() + static_cast<std::ptrdiff_t>(REACH_ABOVE) * width;
  b.reaches_above =
      std::any_of(scratch.pixels.begin(), cell, [](uint32_t p) { return p != BACKGROUND; });
  b.band.width = width;
  b.band.height = h;
  b.band.pixels.assign(cell, scratch.pixels.end());
  b.text.assign(line, n);
  b.width = width;
  b.height = h;
}

// Copies the band's rows into the surface with its top at row `top`, cut to the surface.
void copy_band(Surface& surface, const Surface& band, int64_t top) {
  const int64_t first = std::max<int64_t>(top, 0);
  const int64_t end = std::min<int64_t>(top + band.height, surface.height);
  if (first >= end) return;
  std::copy(band.pixels.begin() + (first - top) * band.width,
            band.pixels.begin() + (end - top) * band.width,
            surface.pixels.begin() + first * surface.width);
}

// Fills the rows [top, bottom) cut to the surface with the background.
void clear_rows(Surface& surface, int64_t top, int64_t bottom) {
  top = std::clamp<int64_t>(top, 0, surface.height);
  bottom = std::clamp<int64_t>(bottom, top, surface.height);
  std::fill(surface.pixels.begin() + top * surface.width,
            surface.pixels.begin() + bottom * surface.width, BACKGROUND);
}

}  // namespace

void vexlo_paint_text_window(Surface& surface) {
  if (vexlo_state.text_first >= 0 && !vexlo_font_ready(FONT_FACE_FIXED)) {
    surface_fill(surface, BACKGROUND);
    return;
  }
  const FontMetrics metrics = font_metrics(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE);
  const int32_t h = metrics.height + metrics.external_leading;
  // A face without height could never move a line; show nothing rather than overprint all.
  if (h <= 0 || vexlo_state.text_first < 0 || surface.width <= 0) {
    surface_fill(surface, BACKGROUND);
    return;
  }
  int64_t count = 0;
  for (int32_t slot = vexlo_state.text_first;;) {
    ++count;
    slot = (slot + 1) % VEXLO_TEXT_LINES;
    if (slot == vexlo_state.text_end) break;
  }
  // The picture is that of a terminal: each line drawn on the bottom row, then scrolled up by one
  // row per newer line. So line `age` (0 = newest) stands age rows up, oldest drawn first, and is
  // cut where the surface ended when it was drawn: age rows above the bottom edge. Where it is
  // drawn only white lies under its cell (older lines are cut above it, newer ones come later),
  // so its band is copied, unless it reaches above its cell onto older lines.
  const int32_t full_height = surface.height;
  // Above the oldest line nothing is drawn; below it every line first covers its own rows.
  clear_rows(surface, 0, full_height - count * h);
  int32_t slot = vexlo_state.text_first;
  for (int64_t age = count - 1; age >= 0; --age, slot = (slot + 1) % VEXLO_TEXT_LINES) {
    const int64_t bottom = full_height - age * h;
    const char* line = vexlo_state.text_lines[slot];
    if (bottom <= 0) continue;
    if (line == nullptr) {
      clear_rows(surface, bottom - h, bottom);
      continue;
    }
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') --n;
    LineBand& b = line_bands()[static_cast<size_t>(slot)];
    if (b.width != surface.width || b.height != h || b.text.size() != n ||
        std::memcmp(b.text.data(), line, n) != 0) {
      render_band(b, line, n, surface.width, h);
    }
    if (!b.reaches_above) {
      copy_band(surface, b.band, bottom - h);
      continue;
    }
    clear_rows(surface, bottom - h, bottom);
    // Rows are contiguous, so a surface cut short is the top part of the same pixels.
    surface.height = static_cast<int32_t>(bottom);
    font_draw_text(surface, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, INK, 5, bottom - h, line, n);
    surface.height = full_height;
  }
}
