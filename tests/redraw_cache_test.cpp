// The redraw cache: passes that repeat the previous pass's requests after a full clear get the
// same pixels as drawing everything, and any difference falls back to drawing.
#include "kit/redraw_cache.h"

#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <string>
#include <vector>

#include "kit/vexlo_state.h"
#include "tests/support/draw_capture.h"

namespace {

// One pass: a full clear and a background of every kind of call, then the moving part. `change`
// alters the background call with that number (0 the clear, 2..21 the triangles, 22..33 the
// buildings, then the oval, the line, the text and the pixel): its colour, or for triangles and
// buildings with `how` 1 its position.
struct Pass {
  int change = -1;
  int how = 0;
  int32_t frame = 0;
};

void draw_pass(const Pass& p) {
  int index = 0;
  // Whether the next call of the background is the one to change, and how.
  const auto next = [&] { return index++ == p.change; };
  bool c = next();
  vexlo_draw_rectangle(c ? VEXLO_NAVY_BLUE : VEXLO_BLUE, 300, 250, -300, -250, 0);
  c = next();
  vexlo_draw_rectangle(c ? VEXLO_GOLD : VEXLO_BROWN, 300, -100, -300, -233, 0);
  for (int i = 0; i < 20; ++i) {
    c = next();
    const int32_t x = -280 + 28 * i + (c && p.how == 1 ? 3 : 0);
    vexlo_draw_triangle(c && p.how == 0 ? VEXLO_RED : VEXLO_OLIVE, x, -100, x + 40, -100, x + 20,
                        -40, 0);
  }
  for (int i = 0; i < 12; ++i) {
    c = next();
    const int32_t x = -270 + 45 * i;
    vexlo_draw_rectangle(c && p.how == 0 ? VEXLO_PINK : VEXLO_GRAY_20, x, -100, x + 30,
                         -230 + 7 * i + (c && p.how == 1 ? 5 : 0), 0);
    vexlo_draw_rectangle(VEXLO_BLACK, x, -100, x + 30, -230 + 7 * i, 1);
  }
  c = next();
  vexlo_draw_oval(c ? VEXLO_WHITE : VEXLO_YELLOW, 150, 200, 190, 170, 2);
  c = next();
  vexlo_draw_line(VEXLO_WHITE, -300, -240, c ? 100 : 290, -240, 3);
  c = next();
  vexlo_draw_text(VEXLO_WHITE, -280, 230, 11, c ? "Score: 16" : "Score: 15");
  c = next();
  vexlo_draw_pixel(c ? VEXLO_ORANGE : VEXLO_YELLOW, 10, 100);
  // The moving part: never the same twice.
  vexlo_draw_circle(VEXLO_RED, -250 + 7 * p.frame, 120 - 3 * p.frame, 6);
  vexlo_draw_formatted_text(VEXLO_CHALK, 100, 230, 11, "Frame %d", p.frame);
}

void start_kit(bool cache) {
  vexlo_reset_state();
  vexlo_state.logging = 0;
  vexlo_state.origin_x = 300;
  vexlo_state.origin_y = 250;
  surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
  vexlo_set_redraw_cache(cache);
}

// Each pass's whole picture as drawn without the cache.
std::vector<std::vector<uint32_t>> drawn_without_cache(const std::vector<Pass>& passes,
                                                       void (*between)(int) = nullptr) {
  start_kit(false);
  std::vector<std::vector<uint32_t>> pictures;
  for (size_t i = 0; i < passes.size(); ++i) {
    if (between != nullptr) between(static_cast<int>(i));
    draw_pass(passes[i]);
    pictures.push_back(vexlo_state.picture.pixels);
  }
  vexlo_reset_state();
  return pictures;
}

void expect_same_pictures(const std::vector<Pass>& passes, void (*between)(int) = nullptr) {
  const std::vector<std::vector<uint32_t>> expected = drawn_without_cache(passes, between);
  start_kit(true);
  for (size_t i = 0; i < passes.size(); ++i) {
    if (between != nullptr) between(static_cast<int>(i));
    draw_pass(passes[i]);
    vexlo_settle_picture();
    EXPECT_TRUE(vexlo_state.picture.pixels == expected[i])
        << "pass " << i << " (change " << passes[i].change << ", how " << passes[i].how << ")";
  }
  vexlo_reset_state();
}

TEST(RedrawCache, RepeatedBackgroundIsRestoredNotDrawn) {
  std::vector<Pass> passes;
  for (int32_t f = 0; f < 6; ++f) passes.push_back({-1, 0, f});
  expect_same_pictures(passes);

  start_kit(true);
  for (int32_t f = 0; f < 6; ++f) {
    const int64_t before = vexlo_state.redraw_cache.rasterized;
    draw_pass({-1, 0, f});
    vexlo_settle_picture();
    // From the third pass on only the moving part is drawn.
    if (f >= 2) {
      EXPECT_EQ(vexlo_state.redraw_cache.rasterized - before, 2) << "pass " << f;
    }
  }
  EXPECT_GT(vexlo_state.redraw_cache.restored, 0);
  vexlo_reset_state();
}

TEST(RedrawCache, AChangedCallAnywhereInTheRunFallsBackToDrawing) {
  struct Case {
    int change;
    int how;
  };
  // The clear itself, the band after it, the first and the last triangle, the first and the last
  // building, the oval, the line, the text and the last background pixel.
  const Case cases[] = {{0, 0},  {1, 0},  {2, 0},  {2, 1},  {21, 0}, {22, 1},
                        {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("change " + std::to_string(c.change) + " how " + std::to_string(c.how));
    // Settled passes, then the change, then the old passes again, twice, then the change twice.
    expect_same_pictures({{-1, 0, 0},
                          {-1, 0, 1},
                          {-1, 0, 2},
                          {c.change, c.how, 3},
                          {-1, 0, 4},
                          {-1, 0, 5},
                          {-1, 0, 6},
                          {c.change, c.how, 7},
                          {c.change, c.how, 8},
                          {-1, 0, 9}});
  }
}

TEST(RedrawCache, AChangeSoonAfterTheClearForgetsTheLongerSnapshot) {
  // A long repeated run, then passes that part from it right after the clear and agree with each
  // other for longer: the old snapshot shows requests they do not make.
  expect_same_pictures(
      {{-1, 0, 0}, {-1, 0, 1}, {-1, 0, 2}, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}, {1, 0, 6}, {-1, 0, 7}});
}

TEST(RedrawCache, DrawingBelowTheClearCountsAsAChange) {
  // The clear covers rows 0..500; the picture has rows down to 539, which it leaves alone.
  expect_same_pictures({{-1, 0, 0}, {-1, 0, 1}, {-1, 0, 2}, {-1, 0, 3}, {-1, 0, 4}}, [](int i) {
    if (i == 3) vexlo_draw_rectangle(VEXLO_GREEN, -100, -260, 100, -280, 0);
  });
}

TEST(RedrawCache, AMovedOriginCountsAsAChange) {
  expect_same_pictures({{-1, 0, 0}, {-1, 0, 1}, {-1, 0, 2}, {-1, 0, 3}, {-1, 0, 4}},
                       [](int i) { vexlo_state.origin_y = i == 3 ? 240 : 250; });
}

TEST(RedrawCache, EveryCallStillTracesAndLogs) {
  std::vector<std::string> calls[2];
  std::vector<std::string> messages[2];
  for (int cache = 0; cache <= 1; ++cache) {
    KitSession session;
    vexlo_set_redraw_cache(cache == 1);
    for (int32_t f = 0; f < 4; ++f) draw_pass({-1, 0, f});
    calls[cache] = session.take_calls();
    messages[cache] = stored_messages();
  }
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_EQ(calls[1].size(), 4u * 52u);
}

TEST(RedrawCache, PresentShowsTheWholePicture) {
  KitSession session;
  vexlo_set_logging(0);
  vexlo_set_redraw_cache(true);
  for (int32_t f = 0; f < 4; ++f) {
    draw_pass({-1, 0, f});
    vexlo_set_animation(VEXLO_STEP_FRAME);
    vexlo_next_event(nullptr, nullptr, nullptr);
  }
  const std::vector<std::vector<uint32_t>> expected =
      drawn_without_cache({{-1, 0, 0}, {-1, 0, 1}, {-1, 0, 2}, {-1, 0, 3}});
  Surface shown = session.sim().screen();
  Surface want;
  surface_init(want, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT);
  want.pixels = expected.back();
  Surface cut;
  surface_init(cut, shown.width, shown.height);
  surface_copy_top_left(cut, want);
  EXPECT_TRUE(shown.pixels == cut.pixels);
}

}  // namespace
