// Cost of the raster operations on the kit's 601 x 540 picture: the game's everyday primitives and
// calls with coordinates and widths far outside the picture, which must stay bounded by its size.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>

#include "platform/raster.h"

namespace {

constexpr int64_t kBig = int64_t{1} << 31;

Surface& picture() {
  static Surface surface = [] {
    Surface s;
    surface_init(s, 601, 540, 0);
    return s;
  }();
  return surface;
}

const Brush kSolid{false, 0x996633};
const Brush kHollow{true, 0};

void BM_SmallFilledRectangle(benchmark::State& state) {
  for (auto _ : state) raster_rectangle(picture(), Pen{0, 0x996633}, kSolid, 300, 200, 312, 230);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_FullScreenRectangle(benchmark::State& state) {
  for (auto _ : state) raster_rectangle(picture(), Pen{0, 0}, Brush{false, 0}, 0, 0, 601, 540);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_SmallFilledTriangle(benchmark::State& state) {
  const int64_t xs[3] = {300, 320, 310}, ys[3] = {300, 300, 285};
  for (auto _ : state) raster_triangle(picture(), Pen{0, 0xcc9933}, kSolid, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_TriangleOutlineWidth3(benchmark::State& state) {
  const int64_t xs[3] = {200, 260, 215}, ys[3] = {100, 120, 160};
  for (auto _ : state) raster_triangle(picture(), Pen{3, 0xffffff}, kHollow, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_FilledCircleRadius10(benchmark::State& state) {
  for (auto _ : state) raster_ellipse(picture(), Pen{0, 0xffff00}, kSolid, 290, 250, 311, 271);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_OvalOutlineWidth2(benchmark::State& state) {
  for (auto _ : state) raster_ellipse(picture(), Pen{2, 0xff0000}, kHollow, 100, 100, 160, 130);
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

void BM_Pixel(benchmark::State& state) {
  for (auto _ : state) raster_pixel(picture(), 300, 270, 0xffffff);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeLongLine(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{1, 0xffffff}, -kBig, 5, kBig, 7);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeWidthLine(benchmark::State& state) {
  for (auto _ : state) raster_line(picture(), Pen{INT32_MAX, 0xffffff}, 300, 270, 310, 275);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeCircleOutline(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{1, 0xffffff}, kHollow, 0, 270 - kBig, 2 * kBig + 1,
                   270 + kBig + 1);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeFilledCircle(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{0, 0xffffff}, kSolid, -2 * kBig, -2 * kBig, 2 * kBig, 2 * kBig);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeWidthCircle(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{INT32_MAX, 0xffffff}, kHollow, 280, 250, 321, 291);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeWidthHugeEllipse(benchmark::State& state) {
  for (auto _ : state)
    raster_ellipse(picture(), Pen{INT32_MAX, 0xffffff}, kHollow, -kBig / 4, -kBig / 4, kBig / 4,
                   kBig / 4);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeWideRectangle(benchmark::State& state) {
  for (auto _ : state)
    raster_rectangle(picture(), Pen{INT32_MAX, 0xffffff}, kSolid, -kBig, -kBig, kBig, kBig);
  benchmark::DoNotOptimize(picture().pixels.data());
}

void BM_ExtremeTriangle(benchmark::State& state) {
  const int64_t xs[3] = {-2 * kBig, 2 * kBig, 0}, ys[3] = {-2 * kBig, -2 * kBig, 2 * kBig};
  for (auto _ : state) raster_triangle(picture(), Pen{0, 0xffffff}, kSolid, xs, ys);
  benchmark::DoNotOptimize(picture().pixels.data());
}

}  // namespace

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
