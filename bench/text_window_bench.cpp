// Cost of one paint of the text window with a full store of 25 log lines: the kit's one pass over
// the lines, against the earlier way of scrolling the whole surface up once per line.
#include <benchmark/benchmark.h>
#include <vexlo/vexlo.h>

#include <algorithm>
#include <cstring>

#include "kit/vexlo_state.h"
#include "platform/font.h"

namespace {

constexpr int32_t WIDTH = 601;
constexpr int32_t HEIGHT = 300;

void fill_store() {
  vexlo_reset_state();
  for (int i = 0; i < VEXLO_TEXT_LINES; ++i)
    vexlo_message("yellow rectangle with bounding box (%d,-40) to (%d,-44), filled\n", i, i + 2);
}

// The reference: each line scrolls everything up by a line and is drawn on the bottom row.
void paint_by_scrolling(Surface& surface) {
  const uint32_t white = rgb(255, 255, 255);
  surface_fill(surface, white);
  const FontMetrics m = font_metrics(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE);
  const int32_t h = m.height + m.external_leading;
  int32_t slot = vexlo_state.text_first;
  do {
    const int32_t kept = std::max(surface.height - h, 0);
    std::memmove(surface.pixels.data(), surface.pixels.data() + static_cast<size_t>(h) * WIDTH,
                 static_cast<size_t>(kept) * WIDTH * sizeof(uint32_t));
    std::fill(surface.pixels.begin() + static_cast<std::ptrdiff_t>(kept) * WIDTH,
              surface.pixels.end(), white);
    const char* line = vexlo_state.text_lines[slot];
    font_draw_text(surface, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, 0, 5, surface.height - h, line,
                   std::strlen(line) - 1);
    slot = (slot + 1) % VEXLO_TEXT_LINES;
  } while (slot != vexlo_state.text_end);
}

void BM_TextWindowPaint25Lines(benchmark::State& state) {
  fill_store();
  Surface surface;
  surface_init(surface, WIDTH, HEIGHT);
  for (auto _ : state) vexlo_paint_text_window(surface);
  vexlo_reset_state();
}
BENCHMARK(BM_TextWindowPaint25Lines)->Unit(benchmark::kMicrosecond);

void BM_TextWindowPaint25LinesByScrolling(benchmark::State& state) {
  fill_store();
  Surface surface;
  surface_init(surface, WIDTH, HEIGHT);
  for (auto _ : state) paint_by_scrolling(surface);
  vexlo_reset_state();
}
BENCHMARK(BM_TextWindowPaint25LinesByScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
