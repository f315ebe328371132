// The text window's paint: the message store, newest line at the bottom and each older one a line
// above it, in one pass over the lines. Each line is rendered once into a band of its own and
// copied from there while it stays in the store: the window repaints after every message.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kit/vexlo_state.h"
#include "platform/font.h"

namespace {

const uint32_t BACKGROUND = rgb(255, 255, 255);
const uint32_t INK = rgb(0, 0, 0);
// How far above its cell a glyph may reach (the font's own bound for any face and size).
constexpr int32_t REACH_ABOVE = 4 * FONT_FIXED_PIXEL_SIZE + 16;

// Where text starts in its row.
constexpr int32_t TEXT_LEFT = 5;

// A part of a line that has a row of its own.
struct Piece {
  size_t start;
  size_t length;
};

// One store slot's line as drawn alone on white, h rows from the top of its cell.
struct LineBand {
  std::string text;
  int32_t width = -1;
  int32_t height = -1;
  bool reaches_above = false;  // ink above its cell: drawn in place instead, in its turn
  Surface band;
  // A line wider than the window: its rows, each drawn in place. Empty for a line that fits.
  std::vector<Piece> pieces;
};

bool fits(const char* text, size_t n, int32_t width) {
  return TEXT_LEFT + font_text_width(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, text, n) <= width;
}

// The rows of a line wider than the window: each as long as fits, broken after its last space
// where it has one, else between characters; at least one character a row.
std::vector<Piece> wrap(const char* line, size_t n, int32_t width) {
  std::vector<Piece> pieces;
  size_t start = 0;
  while (start < n) {
    // The longest part that fits, by halving: a width only grows with the part.
    size_t length = 1;
    size_t too_long = n - start + 1;
    while (too_long - length > 1) {
      const size_t middle = length + (too_long - length) / 2;
      if (fits(line + start, middle, width)) {
        length = middle;
      } else {
        too_long = middle;
      }
    }
    if (start + length < n) {
      const std::string_view part(line + start, length + 1);
      const size_t space = part.rfind(' ');
      if (space != std::string_view::npos && space > 0) length = space;
    }
    pieces.push_back({start, length});
    start += length;
    while (start < n && line[start] == ' ') ++start;
  }
  return pieces;
}

// Made when the library loads, not on first use: a headless run paints the text window from a
// handler at exit, which must find the bands not yet destroyed.
std::array<LineBand, VEXLO_TEXT_LINES> bands_of_lines;

std::array<LineBand, VEXLO_TEXT_LINES>& line_bands() {
  return bands_of_lines;
}

void render_band(LineBand& b, const char* line, size_t n, int32_t width, int32_t h) {
  b.text.assign(line, n);
  b.width = width;
  b.height = h;
  b.pieces.clear();
  if (!fits(line, n, width)) {
    b.pieces = wrap(line, n, width);
    return;
  }
  Surface scratch;
  surface_init(scratch, width, REACH_ABOVE + h, BACKGROUND);
  font_draw_text(scratch, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, INK, TEXT_LEFT, REACH_ABOVE, line,
                 n);
  const auto cell = scratch.pixels.begin() + static_cast<std::ptrdiff_t>(REACH_ABOVE) * width;
  b.reaches_above =
      std::any_of(scratch.pixels.begin(), cell, [](uint32_t p) { return p != BACKGROUND; });
  b.band.width = width;
  b.band.height = h;
  b.band.pixels.assign(cell, scratch.pixels.end());
}

// The slot's band, made again when its line or the window changed; the rows the line takes.
LineBand& fresh_band(int32_t slot, const char* line, int32_t width, int32_t h, size_t* n) {
  *n = std::strlen(line);
  if (*n > 0 && line[*n - 1] == '\n') --*n;
  LineBand& b = line_bands()[static_cast<size_t>(slot)];
  if (b.width != width || b.height != h || b.text.size() != *n ||
      std::memcmp(b.text.data(), line, *n) != 0) {
    render_band(b, line, *n, width, h);
  }
  return b;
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

// Draws a row's text on white in its turn, cut where the surface ends below it: ink that reaches
// above its cell lands on the older rows, as a terminal's scrolling leaves it.
void draw_in_place(Surface& surface, int64_t bottom, int32_t h, const char* text, size_t n) {
  const int32_t full_height = surface.height;
  clear_rows(surface, bottom - h, bottom);
  // Rows are contiguous, so a surface cut short is the top part of the same pixels.
  surface.height = static_cast<int32_t>(bottom);
  font_draw_text(surface, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, INK, TEXT_LEFT, bottom - h, text,
                 n);
  surface.height = full_height;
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
  // Rows, not lines: a line wider than the window takes one row for each of its pieces.
  int64_t count = 0;
  for (int32_t slot = vexlo_state.text_first;;) {
    const char* line = vexlo_state.text_lines[slot];
    size_t n = 0;
    if (line != nullptr)
      count += std::max<int64_t>(
          1, static_cast<int64_t>(fresh_band(slot, line, surface.width, h, &n).pieces.size()));
    else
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
  for (int64_t age = count - 1; age >= 0; slot = (slot + 1) % VEXLO_TEXT_LINES) {
    const char* line = vexlo_state.text_lines[slot];
    if (line == nullptr) {
      const int64_t bottom = full_height - age * h;
      if (bottom > 0) clear_rows(surface, bottom - h, bottom);
      --age;
      continue;
    }
    size_t n = 0;
    const LineBand& b = fresh_band(slot, line, surface.width, h, &n);
    if (b.pieces.empty()) {
      const int64_t bottom = full_height - age * h;
      --age;
      if (bottom <= 0) continue;
      if (!b.reaches_above) {
        copy_band(surface, b.band, bottom - h);
      } else {
        draw_in_place(surface, bottom, h, line, n);
      }
      continue;
    }
    for (const Piece& piece : b.pieces) {
      const int64_t bottom = full_height - age * h;
      --age;
      if (bottom > 0) draw_in_place(surface, bottom, h, line + piece.start, piece.length);
    }
  }
}
