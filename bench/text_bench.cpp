// Cost of a kit text call: the score and level texts are drawn on every pass.
#include <benchmark/benchmark.h>
#include <vexlo/vexlo.h>

#include "kit/vexlo_state.h"
#include "platform/font.h"

namespace {

void start_picture() {
  vexlo_reset_state();
  vexlo_state.logging = 0;
  vexlo_state.origin_x = 300;
  vexlo_state.origin_y = 250;
  surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
}

void BM_KitTextCall(benchmark::State& state) {
  start_picture();
  const int32_t size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) vexlo_draw_text(VEXLO_WHITE, -280, -234, size, "Score: -15");
  vexlo_reset_state();
}
BENCHMARK(BM_KitTextCall)->Arg(11)->Arg(20)->Arg(64);

void BM_KitFormattedTextCallLogged(benchmark::State& state) {
  start_picture();
  vexlo_state.logging = 1;
  int score = 0;
  for (auto _ : state) vexlo_draw_formatted_text(VEXLO_WHITE, -280, -234, 11, "Score: %d", score++);
  vexlo_reset_state();
}
BENCHMARK(BM_KitFormattedTextCallLogged);

void BM_FarOffText(benchmark::State& state) {
  start_picture();
  const std::string text(1000, 'W');
  for (auto _ : state) vexlo_draw_text(VEXLO_WHITE, -2000000000, 0, 127, text.c_str());
  vexlo_reset_state();
}
BENCHMARK(BM_FarOffText);

// A megabyte of text with logging on: only the part of the log line the store keeps is formatted,
// and the text beyond the picture's edge costs nothing to draw.
void BM_MegabyteTextLogged(benchmark::State& state) {
  start_picture();
  vexlo_state.logging = 1;
  const std::string text(1 << 20, 'W');
  for (auto _ : state) vexlo_draw_text(VEXLO_WHITE, -280, 0, 11, text.c_str());
  vexlo_reset_state();
}
BENCHMARK(BM_MegabyteTextLogged)->Unit(benchmark::kMicrosecond);

// Formatted text whose arguments are three megabytes: formatting stops where the buffer ends.
void BM_FormattedTextOfThreeMegabytesLogged(benchmark::State& state) {
  start_picture();
  vexlo_state.logging = 1;
  const std::string part(1 << 20, 'W');
  for (auto _ : state) {
    vexlo_draw_formatted_text(VEXLO_WHITE, -280, 0, 11, "%s%s%s", part.c_str(), part.c_str(),
                              part.c_str());
  }
  vexlo_reset_state();
}
BENCHMARK(BM_FormattedTextOfThreeMegabytesLogged)->Unit(benchmark::kMicrosecond);

void BM_FixedFontLine(benchmark::State& state) {
  Surface s;
  surface_init(s, 601, 300, 0xffffff);
  const char line[] = "black rectangle with bounding box (-300,250) to (300,-250), filled";
  for (auto _ : state)
    font_draw_text(s, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, 0, 5, 100, line, sizeof line - 1);
}
BENCHMARK(BM_FixedFontLine);

// Megabytes of short lines: only the lines within the picture are drawn.
void BM_MegabyteOfLines(benchmark::State& state) {
  start_picture();
  std::string text;
  while (text.size() < (size_t{2} << 20))
    text += "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n";
  const int32_t size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) vexlo_draw_text(VEXLO_WHITE, -300, 250, size, text.c_str());
  vexlo_reset_state();
}
BENCHMARK(BM_MegabyteOfLines)->Arg(1)->Arg(11)->Arg(127)->Unit(benchmark::kMicrosecond);

// One line of 2 MiB, as Latin-1 and as UTF-8 (two bytes a character), starting inside the picture
// or far left of it: only the glyphs that can reach the picture should cost anything.
void BM_LongLine(benchmark::State& state) {
  start_picture();
  const bool utf8 = state.range(0) != 0;
  const int32_t x = state.range(1) != 0 ? -2000000000 : -280;
  vexlo_set_text_encoding(utf8 ? VEXLO_TEXT_UTF8 : VEXLO_TEXT_LATIN1);
  std::string text;
  while (text.size() < (size_t{2} << 20)) text += utf8 ? "\xc3\x89" : "W";
  for (auto _ : state) vexlo_draw_text(VEXLO_WHITE, x, 0, 11, text.c_str());
  vexlo_reset_state();
}
BENCHMARK(BM_LongLine)
    ->ArgNames({"utf8", "far_left"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
