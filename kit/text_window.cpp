// The text window's paint: the message store, oldest line first, each scrolling the ones before
// it up by a line, so the newest line stands at the bottom.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "kit/vexlo_state.h"
#include "platform/font.h"

namespace {

const uint32_t kBackground = rgb(255, 255, 255);
const uint32_t kInk = rgb(0, 0, 0);

// Moves the whole surface up by h rows and clears the h rows that come free at the bottom.
void scroll_up(Surface& surface, int32_t h) {
  const int32_t width = surface.width;
  const int32_t height = surface.height;
  const int32_t kept = std::max(height - h, 0);
  uint32_t* pixels = surface.pixels.data();
  if (kept > 0) {
    std::memmove(pixels, pixels + static_cast<size_t>(h) * static_cast<size_t>(width),
                 static_cast<size_t>(kept) * static_cast<size_t>(width) * sizeof(uint32_t));
  }
  std::fill(surface.pixels.begin() + static_cast<std::ptrdiff_t>(kept) * width,
            surface.pixels.end(), kBackground);
}

}  // namespace

void vexlo_paint_text_window(Surface& surface) {
  surface_fill(surface, kBackground);
  if (vexlo_state.text_first >= 0 && !vexlo_font_ready(FONT_FACE_FIXED)) return;
  const FontMetrics metrics = font_metrics(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE);
  const int32_t h = metrics.height + metrics.external_leading;
  // A face without height could never move a line; show nothing rather than overprint all.
  if (h <= 0 || vexlo_state.text_first < 0) return;
  int32_t slot = vexlo_state.text_first;
  do {
    scroll_up(surface, h);
    const char* line = vexlo_state.text_lines[slot];
    if (line != nullptr) {
      size_t n = std::strlen(line);
      if (n > 0 && line[n - 1] == '\n') --n;
      font_draw_text(surface, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, kInk, 5,
                     static_cast<int64_t>(surface.height) - h, line, n);
    }
    slot = (slot + 1) % VEXLO_TEXT_LINES;
  } while (slot != vexlo_state.text_end);
}
