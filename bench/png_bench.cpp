// Cost of one PNG frame of the real scene (the runner writes one per event with --frames): the
// project's writer against libpng with its default filters and deflate level, and against the
// writer's RGB settings before it wrote palettes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "bench/play_session.h"
#include "platform/png_writer.h"

namespace {

// Measures writing one picture of a played scene to a PNG file, three ways: libpng with its
// defaults, libpng with the Up filter and level 1, and png_write. Each benchmark builds its scene
// once before the timed loop, rewrites one file on every iteration, then reports that file's size
// beside the time and removes it. The argument chooses day (0) or night (1).
constexpr int WIDTH = 601;
constexpr int HEIGHT = 501;

// The return value is made before session is destroyed, which matters because its destructor
// resets vexlo_state.
Surface scene(int32_t night, int32_t lit_windows) {
  PlaySession session(15, night, lit_windows);
  return vexlo_state.picture;
}

// The references: libpng left to its defaults, and the writer's settings before palettes (RGB,
// the Up filter, deflate level 1).
void write_with_libpng(FILE* file, const Surface& picture, bool tuned) {
  std::vector<png_byte> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
  std::vector<png_bytep> rows(HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) {
    png_bytep row = rgb.data() + static_cast<size_t>(y) * WIDTH * 3;
    // The rows point into rgb, so that buffer must keep its size and stay alive until the image is
    // written.
    rows[static_cast<size_t>(y)] = row;
    for (int x = 0; x < WIDTH; ++x) {
      // Steps by the picture's own width, which need not equal WIDTH; the picture must cover at
      // least WIDTH by HEIGHT.
      const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
      // Red sits in bits 16 to 23, and the casts drop everything higher: 0x112233 gives 0x11,
      // 0x22, 0x33.
      row[3 * x] = static_cast<png_byte>(p >> 16);
      row[3 * x + 1] = static_cast<png_byte>(p >> 8);
      row[3 * x + 2] = static_cast<png_byte>(p);
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Set before any output, so that both settings apply from the first row.
  if (tuned) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
  }
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

long file_size(const char* path) {
  // A file that cannot be opened shows up as -1 in the bytes counter.
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

void libpng_frames(benchmark::State& state, bool tuned) {
  const Surface picture = scene(static_cast<int32_t>(state.range(0)), 1);
  const char* path = "/tmp/zk-png-bench-libpng.png";
  // Opening, packing the pixels to RGB and closing are all inside the timing, not just the
  // compression.
  for (auto _ : state) {
    FILE* file = std::fopen(path, "wb");
    write_with_libpng(file, picture, tuned);
    std::fclose(file);
  }
  state.counters["bytes"] = static_cast<double>(file_size(path));
  std::remove(path);
}

void BM_PngFrameLibpngDefaults(benchmark::State& state) {
  libpng_frames(state, false);
}
BENCHMARK(BM_PngFrameLibpngDefaults)
    ->ArgName("night")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_PngFrameRgbUpLevel1(benchmark::State& state) {
  libpng_frames(state, true);
}
BENCHMARK(BM_PngFrameRgbUpLevel1)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PngFrameWrite(benchmark::State& state) {
  // The same scene and size as the libpng runs, so times and bytes can be compared directly.
  const Surface picture = scene(static_cast<int32_t>(state.range(0)), 1);
  const char* path = "/tmp/zk-png-bench-write.png";
  for (auto _ : state) png_write(path, picture, WIDTH, HEIGHT);
  state.counters["bytes"] = static_cast<double>(file_size(path));
  std::remove(path);
}
BENCHMARK(BM_PngFrameWrite)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
