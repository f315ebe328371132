// Cost of the raster operations on the kit's 601 x 540 picture: the game's everyday primitives,
// calls with coordinates and widths far outside the picture, and the worst wide pens, all of which
// must stay bounded by its size (well under a millisecond).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/raster.h"

namespace {

// 2^31, one past INT32_MAX. Coordinates built from it need 64 bits: cut to 32, 2 * BIG would
// become 0 and the extreme calls would turn into small ones.
constexpr int64_t BIG = int64_t{1} << 31;

// Built on the first call and shared by the benchmarks below, never cleared between them, so each
// draws over what earlier ones left. The surface has no lock: these benchmarks must stay
// single-threaded.
Surface& picture() {
  static Surface surface = [] {
    Surface s;
    surface_init(s, 601, 540, 0);
    return s;
  }();
  return surface;
}

// The first field is the hollow flag: false fills the inside, true leaves it alone.
const Brush SOLID{false, 0x996633};
const Brush HOLLOW{true, 0};

void BM_SmallFilledRectangle(benchmark::State& state) {
  for (auto _ : state) raster_rectangle(picture(), Pen{0, 0x996633}, SOLID, 300, 200, 312, 230);
  // After the loop, so it adds nothing to the timed work.
  benchmark::DoNotOptimize(picture().pixels.data());
}

// Exactly the picture: 601 * 540 = 324540 pixels, with nothing to clip.
void BM_FullScreenRectangle(benchmark::State& state) {
  for (auto _ : state) raster_rectangle(picture(), Pen{0, 0}, Brush{false, 0}, 0, 0, 601, 540);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The base is 20 wide on row 300 and the tip 15 rows above it. The corner arrays are set up before
// the loop and stay out of the timing.
void BM_SmallFilledTriangle(benchmark::State& state) {
  const int64_t xs[3] = {300, 320, 310}, ys[3] = {300, 300, 285};
  for (auto _ : state) raster_triangle(picture(), Pen{0, 0xcc9933}, SOLID, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_TriangleOutlineWidth3(benchmark::State& state) {
  const int64_t xs[3] = {200, 260, 215}, ys[3] = {100, 120, 160};
  for (auto _ : state) raster_triangle(picture(), Pen{3, 0xffffff}, HOLLOW, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// A radius of 10 gives a box of 2 * 10 + 1 = 21 pixels a side, 290 to 310 and 250 to 270, since
// right and bottom are one further.
void BM_FilledCircleRadius10(benchmark::State& state) {
  for (auto _ : state) raster_ellipse(picture(), Pen{0, 0xffff00}, SOLID, 290, 250, 311, 271);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_OvalOutlineWidth2(benchmark::State& state) {
  for (auto _ : state) raster_ellipse(picture(), Pen{2, 0xff0000}, HOLLOW, 100, 100, 160, 130);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ThinDiagonalLine(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{1, 0x00ff00}, 10, 20, 590, 400);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_WideLineWidth3(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{3, 0x00ff00}, 50, 60, 250, 90);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// One pixel per call, so the figure is mostly the cost of the call and of picture()'s check that
// its static is built.
void BM_Pixel(benchmark::State& state) {
  for (auto _ : state) raster_pixel(picture(), 300, 270, 0xffffff);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The line climbs two rows over 2^32 columns and is at y = 6 where it enters at x = 0. Walking it
// pixel by pixel would take 2^31 steps just to get there.
void BM_ExtremeLongLine(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{1, 0xffffff}, -BIG, 5, BIG, 7);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// A line of 10 columns whose pen reaches about 2^30 to each side, so the stroke covers the whole
// picture.
void BM_ExtremeWidthLine(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{INT32_MAX, 0xffffff}, 300, 270, 310, 275);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The centre is at (BIG, 270) and the leftmost point at column 0. 270 rows away from it the
// outline has moved by only 270 * 270 / 2^32 of a pixel, so what shows is practically a vertical
// line.
void BM_ExtremeCircleOutline(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{1, 0xffffff}, HOLLOW, 0, 270 - BIG, 2 * BIG + 1, 270 + BIG + 1);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The radius is 2^32 and its square 2^64, more than a 64-bit integer holds. The picture lies near
// the centre, so it is filled completely.
void BM_ExtremeFilledCircle(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{0, 0xffffff}, SOLID, -2 * BIG, -2 * BIG, 2 * BIG, 2 * BIG);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeWidthCircle(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{INT32_MAX, 0xffffff}, HOLLOW, 280, 250, 321, 291);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The radius is 2^29 but half the pen is about 2^30, so the stroke closes over the centre, where
// the picture is.
void BM_ExtremeWidthHugeEllipse(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{INT32_MAX, 0xffffff}, HOLLOW, -BIG / 4, -BIG / 4, BIG / 4,
                   BIG / 4);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The edges lie at 2^31 and half the pen is about 2^30, so the border ends far outside the picture
// and the brush paints what is seen.
void BM_ExtremeWideRectangle(benchmark::State& state) {
  for (auto _ : state)
    raster_rectangle(picture(), Pen{INT32_MAX, 0xffffff}, SOLID, -BIG, -BIG, BIG, BIG);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// Corner differences reach 2^33, so a product of two of them (2^66) does not fit 64 bits. At y = 0
// the triangle still spans -2^31 to 2^31, which covers the picture.
void BM_ExtremeTriangle(benchmark::State& state) {
  const int64_t xs[3] = {-2 * BIG, 2 * BIG, 0}, ys[3] = {-2 * BIG, -2 * BIG, 2 * BIG};
  for (auto _ : state) raster_triangle(picture(), Pen{0, 0xffffff}, SOLID, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The worst cases of the wide pens. Kit calls are mapped as the kit maps them: origin (300, 250),
// y upward, right and bottom edges one further.
struct WideCall {
  int64_t width, left, top, right, bottom;
};
// Corners may come in any order. kit_box(-200, 200, 200, -200, 300) gives left 100, top 50, right
// 501, bottom 451: a box of 401 pixels a side.
WideCall kit_box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width) {
  return {width, 300 + std::min(x1, x2), 250 - std::max(y1, y2), 300 + std::max(x1, x2) + 1,
          250 - std::min(y1, y2) + 1};
}

// The captured kit_box call is evaluated before the loop, so the mapping is not timed.
void wide_oval(benchmark::State& state, WideCall c) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{c.width, 0xffffff}, HOLLOW, c.left, c.top, c.right, c.bottom);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void wide_rectangle(benchmark::State& state, WideCall c) {
  for (auto _ : state)
    raster_rectangle(picture(), Pen{c.width, 0xffffff}, HOLLOW, c.left, c.top, c.right, c.bottom);
  benchmark::DoNotOptimize(picture().pixels.data());
}

// The corners are the picture's two bottom corners and the middle of its top row.
void BM_WidestPenTriangleOnPicture(benchmark::State& state) {
  const int64_t xs[3] = {0, 600, 300}, ys[3] = {539, 539, 0};
  for (auto _ : state) raster_triangle(picture(), Pen{INT32_MAX, 0xffffff}, HOLLOW, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_WidestPenLineAcrossPicture(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{INT32_MAX, 0xffffff}, 0, 0, 600, 539);
  benchmark::DoNotOptimize(picture().pixels.data());
}

}  // namespace

// oval 1 -2147483647 310 -250 -1000 2147483647
BENCHMARK_CAPTURE(wide_oval, huge_box_widest_pen, kit_box(-2147483647, 310, -250, -1000, INT32_MAX))
    ->Unit(benchmark::kMicrosecond);
// A 400-pixel oval with a pen of 300, and pens on either side of the exact stroke's reach.
BENCHMARK_CAPTURE(wide_oval, box_400_pen_300, kit_box(-200, 200, 200, -200, 300))
    ->Unit(benchmark::kMicrosecond);
// Same box as the next one with a pen one pixel narrower, so the difference between the two rows
// is the cost of changing method.
BENCHMARK_CAPTURE(wide_oval, box_400_pen_64, kit_box(-200, 200, 200, -200, 64))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wide_oval, box_400_pen_65, kit_box(-200, 200, 200, -200, 65))
    ->Unit(benchmark::kMicrosecond);
// Ovals larger than the picture with the widest exact pens and with the widest pen.
BENCHMARK_CAPTURE(wide_oval, tall_huge_box_pen_64, kit_box(-2147483647, -65226, -1, 65535, 64))
    ->Unit(benchmark::kMicrosecond);
// 46 rows high (206 to 251) and over 65 million columns wide, with a pen far thicker than the box
// is high.
BENCHMARK_CAPTURE(wide_oval, flat_huge_box_pen_33792, kit_box(-65470465, -1, 32767, 44, 33792))
    ->Unit(benchmark::kMicrosecond);
// Maps to 0, 0, 601, 541: the picture's full width and one row past its bottom.
BENCHMARK_CAPTURE(wide_oval, picture_box_widest_pen, kit_box(-300, 250, 300, -290, INT32_MAX))
    ->Unit(benchmark::kMicrosecond);
// Half the pen is 500, more than the 300 from the centre to the box's sides, so this finite pen
// also covers the whole picture.
BENCHMARK_CAPTURE(wide_oval, picture_box_pen_1000, kit_box(-300, 250, 300, -290, 1000))
    ->Unit(benchmark::kMicrosecond);
// The box and pen of the oval above, to set the rectangle's cost against the oval's.
BENCHMARK_CAPTURE(wide_rectangle, picture_box_widest_pen, kit_box(-300, 250, 300, -290, INT32_MAX))
    ->Unit(benchmark::kMicrosecond);
// A box of 21 pixels a side under a stroke that reaches 32000 beyond it.
BENCHMARK_CAPTURE(wide_rectangle, small_box_pen_64000, kit_box(-10, 10, 10, -10, 64000))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidestPenTriangleOnPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidestPenLineAcrossPicture)->Unit(benchmark::kMicrosecond);
// The unit changes only how times are printed; a millisecond reads as 1000.
BENCHMARK(BM_SmallFilledRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallFilledTriangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriangleOutlineWidth3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilledCircleRadius10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OvalOutlineWidth2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThinDiagonalLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WideLineWidth3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pixel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeLongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeWidthLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeCircleOutline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeFilledCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeWidthCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeWidthHugeEllipse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeWideRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtremeTriangle)->Unit(benchmark::kMicrosecond);
