// The redraw cache: passes that repeat the previous pass's requests after a full clear get the
// same pixels as drawing everything, and any difference falls back to drawing.
#include "kit/redraw_cache.h"

#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/course.h"
#include "game/game.h"
#include "kit/vexlo_state.h"
#include "tests/support/draw_capture.h"
#include "world/game_random.h"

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

TEST(RedrawCache, ARepeatedPassDrawsOnlyWhatChanged) {
  std::vector<Pass> passes;
  for (int32_t f = 0; f < 6; ++f) passes.push_back({-1, 0, f});
  expect_same_pictures(passes);

  start_kit(true);
  for (int32_t f = 0; f < 6; ++f) {
    const int64_t drawn = vexlo_state.redraw_cache.rasterized;
    const int64_t kept = vexlo_state.redraw_cache.restored;
    draw_pass({-1, 0, f});
    vexlo_settle_picture();
    // From the second pass on only the requests near the circle and the frame number are drawn
    // again, clipped; the rest of the 52 are not drawn at all.
    if (f >= 1) {
      EXPECT_LE(vexlo_state.redraw_cache.rasterized - drawn, 12) << "pass " << f;
      EXPECT_GE(vexlo_state.redraw_cache.restored - kept, 44) << "pass " << f;
    }
  }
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

TEST(RedrawCache, PassesThatPartRightAfterTheClearGetTheirOwnPixels) {
  // A long repeated run, then passes that part from it right after the clear and agree with each
  // other for longer.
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

// --- Random request lists: whatever is added, removed, changed or moved between passes, and
// wherever the picture is read in between, the cache gives the pixels of drawing everything.

struct Call {
  int kind = 0;  // 0 rectangle, 1 oval, 2 circle, 3 triangle, 4 line, 5 pixel, 6 text
  int32_t colour = 0;
  int32_t v[7] = {};
  std::string text;
};

// One step of a pass: a call, a read of the picture, or a move of the origin.
struct Step {
  enum { CALL, READ, ORIGIN } what = CALL;
  Call call;
  int32_t origin_x = 300;
  int32_t origin_y = 250;
};

int32_t coordinate(std::mt19937& rng) {
  // Mostly on the picture, sometimes just off it, rarely far away.
  const int r = static_cast<int>(rng() % 100);
  if (r < 85) return static_cast<int32_t>(rng() % 640) - 320;
  if (r < 97) return static_cast<int32_t>(rng() % 1400) - 700;
  return static_cast<int32_t>(rng());
}

int32_t pen(std::mt19937& rng) {
  const int r = static_cast<int>(rng() % 100);
  if (r < 40) return 0;
  if (r < 80) return static_cast<int32_t>(rng() % 4) + 1;
  if (r < 97) return static_cast<int32_t>(rng() % 40) + 5;
  return static_cast<int32_t>(rng() % 300) + 60;
}

Call random_call(std::mt19937& rng) {
  // Also a line running off the picture's right and lines running off its bottom, whose far
  // parts are neither drawn nor looked at for the bounds.
  static const std::string LONG_LINE(300, 'W');
  static const std::string MANY_LINES = [] {
    std::string text;
    for (int k = 0; k < 60; ++k) text += "Line " + std::to_string(k) + "\n";
    return text;
  }();
  const char* const TEXTS[] = {"Score: 15", "A",       "two\nlines",      "Wg|_",
                               "",          "Level 3", LONG_LINE.c_str(), MANY_LINES.c_str()};
  Call c;
  c.kind = static_cast<int>(rng() % 7);
  c.colour = static_cast<int32_t>(rng() % 24);
  for (int32_t& x : c.v) x = coordinate(rng);
  if (c.kind == 2) c.v[2] = static_cast<int32_t>(rng() % 60);  // radius
  if (c.kind == 6) {
    c.v[2] = static_cast<int32_t>(rng() % 30);  // size
    c.text = TEXTS[rng() % std::size(TEXTS)];
  }
  c.v[6] = pen(rng);
  return c;
}

void make_call(const Call& c) {
  const int32_t* v = c.v;
  switch (c.kind) {
    case 0:
      vexlo_draw_rectangle(c.colour, v[0], v[1], v[2], v[3], v[6]);
      break;
    case 1:
      vexlo_draw_oval(c.colour, v[0], v[1], v[2], v[3], v[6]);
      break;
    case 2:
      vexlo_draw_circle(c.colour, v[0], v[1], v[2]);
      break;
    case 3:
      vexlo_draw_triangle(c.colour, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
      break;
    case 4:
      vexlo_draw_line(c.colour, v[0], v[1], v[2], v[3], v[6]);
      break;
    case 5:
      vexlo_draw_pixel(c.colour, v[0], v[1]);
      break;
    default:
      vexlo_draw_text(c.colour, v[0], v[1], v[2], c.text.c_str());
      break;
  }
}

// The next pass: most calls repeat, some change a little, some go, some come.
std::vector<Call> next_pass(const std::vector<Call>& calls, std::mt19937& rng, int churn) {
  std::vector<Call> out;
  for (const Call& c : calls) {
    const int r = static_cast<int>(rng() % 1000);
    if (r < churn) continue;  // removed
    Call d = c;
    if (r < 2 * churn)
      d.colour = static_cast<int32_t>(rng() % 24);
    else if (r < 3 * churn)
      d.v[rng() % 6] += static_cast<int32_t>(rng() % 7) - 3;
    out.push_back(d);
    if (r >= 3 * churn && r < 4 * churn) out.push_back(random_call(rng));  // added
  }
  if (rng() % 4 == 0 && out.size() > 4) {  // a block moved elsewhere
    const size_t from = rng() % (out.size() - 3);
    const std::vector<Call> block(out.begin() + static_cast<std::ptrdiff_t>(from),
                                  out.begin() + static_cast<std::ptrdiff_t>(from + 3));
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(from),
              out.begin() + static_cast<std::ptrdiff_t>(from + 3));
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(rng() % out.size()), block.begin(),
               block.end());
  }
  return out;
}

// The passes of one case: each a full clear (all of the picture, or its top rows only) and then
// the calls, with reads and origin moves now and then; sometimes a pass without a clear.
std::vector<std::vector<Step>> random_passes(uint32_t seed) {
  std::mt19937 rng(seed);
  const int churn = static_cast<int>(rng() % 4) == 0 ? 100 : static_cast<int>(rng() % 20) + 1;
  std::vector<Call> calls;
  const int count = static_cast<int>(rng() % 60) + 1;
  for (int i = 0; i < count; ++i) calls.push_back(random_call(rng));
  std::vector<std::vector<Step>> passes;
  for (int p = 0; p < 12; ++p) {
    std::vector<Step> steps;
    if (rng() % 8 == 0) {
      Step move;
      move.what = Step::ORIGIN;
      move.origin_y = rng() % 2 == 0 ? 250 : 246;
      steps.push_back(move);
    }
    if (rng() % 10 != 0) {
      Step clear;
      clear.call.kind = 0;
      clear.call.colour = rng() % 5 == 0 ? VEXLO_NAVY_BLUE : VEXLO_BLACK;
      const int32_t bottom = rng() % 3 == 0 ? -230 : -300;  // the rows below -230 stay
      clear.call.v[0] = -300;
      clear.call.v[1] = 260;
      clear.call.v[2] = 320;
      clear.call.v[3] = bottom;
      steps.push_back(clear);
    }
    for (const Call& c : calls) {
      if (rng() % 50 == 0) {
        Step read;
        read.what = Step::READ;
        steps.push_back(read);
      }
      Step step;
      step.call = c;
      steps.push_back(step);
    }
    passes.push_back(steps);
    calls = next_pass(calls, rng, churn);
  }
  return passes;
}

void play(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.what == Step::READ) {
      vexlo_settle_picture();
    } else if (step.what == Step::ORIGIN) {
      vexlo_state.origin_x = step.origin_x;
      vexlo_state.origin_y = step.origin_y;
    } else {
      make_call(step.call);
    }
  }
}

TEST(RedrawCache, RandomRequestListsGetThePixelsOfDrawingEverything) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    const std::vector<std::vector<Step>> passes = random_passes(seed);
    start_kit(false);
    std::vector<std::vector<uint32_t>> expected;
    for (const std::vector<Step>& steps : passes) {
      play(steps);
      expected.push_back(vexlo_state.picture.pixels);
    }
    start_kit(true);
    for (size_t p = 0; p < passes.size(); ++p) {
      play(passes[p]);
      vexlo_settle_picture();
      ASSERT_TRUE(vexlo_state.picture.pixels == expected[p]) << "seed " << seed << " pass " << p;
    }
    vexlo_reset_state();
  }
}

// Every request, clipped to a box, paints what it paints unclipped inside the box and nothing
// outside it: what lets the cache re-draw only the damaged part of the picture.
TEST(RedrawCache, AClippedRequestPaintsItsOwnPixelsInsideTheClipAndNoneOutside) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const Call call = random_call(rng);
    SurfaceClip clip;
    clip.left = static_cast<int32_t>(rng() % 640) - 20;
    clip.top = static_cast<int32_t>(rng() % 560) - 20;
    clip.right = clip.left + static_cast<int32_t>(rng() % 300);
    clip.bottom = clip.top + static_cast<int32_t>(rng() % 300);
    start_kit(false);
    make_call(call);
    const std::vector<uint32_t> whole = vexlo_state.picture.pixels;
    start_kit(false);
    vexlo_state.picture.clip = clip;
    make_call(call);
    vexlo_state.picture.clip = SurfaceClip{};
    const Surface& picture = vexlo_state.picture;
    int wrong = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        const size_t at =
            static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x);
        if (picture.pixels[at] != (inside ? whole[at] : 0u)) ++wrong;
      }
    }
    ASSERT_EQ(wrong, 0) << "call " << i << " kind " << call.kind << " pen " << call.v[6];
  }
  vexlo_reset_state();
}

// The bounds the cache gives a request hold every pixel that the request paints.
TEST(RedrawCache, ARequestPaintsNothingOutsideItsBounds) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    const Call call = random_call(rng);
    KitSession session;
    vexlo_set_logging(0);
    vexlo_state.origin_x = 300;
    vexlo_state.origin_y = 250;
    surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
    vexlo_set_redraw_cache(true);
    // A full clear in black and the call: the cache records both, and the call's box is the one
    // it would damage.
    vexlo_draw_rectangle(VEXLO_BLACK, -300, 250, 300, -289, 0);
    make_call(call);
    vexlo_settle_picture();
    ASSERT_EQ(vexlo_state.redraw_cache.current.size(), 2u);
    const vexlo_cached_request& entry = vexlo_state.redraw_cache.current[1];
    vexlo_draw_request request{};
    request.kind = entry.key.kind;
    request.colour = entry.key.colour;
    request.width = entry.key.width;
    request.x1 = entry.key.x1;
    request.y1 = entry.key.y1;
    request.x2 = entry.key.x2;
    if (request.kind == VEXLO_SHAPE_TEXT)
      request.text = vexlo_state.redraw_cache.current_texts.c_str() + entry.text_offset;
    else
      request.y2 = entry.key.y2;
    request.x3 = entry.key.x3;
    request.y3 = entry.key.y3;
    const Surface& picture = vexlo_state.picture;
    const vexlo_picture_box box = vexlo_request_bounds(request, 300, 250, picture);
    int outside = 0;
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x)
        if (picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                           static_cast<size_t>(x)] != 0 &&
            (x < box.left || x >= box.right || y < box.top || y >= box.bottom))
          ++outside;
    ASSERT_EQ(outside, 0) << "call " << i << " kind " << call.kind << " pen " << call.v[6];
  }
}

// --- The game's own passes, by day and at night with lit windows, as a window shows them.

void expect_game_pictures(int32_t level, int32_t night, int32_t passes) {
  std::vector<std::vector<uint32_t>> pictures[2];
  for (int cache = 0; cache <= 1; ++cache) {
    KitSession session;
    vexlo_set_logging(0);
    vexlo_set_redraw_cache(cache == 1);
    game_srand(4242);
    Game game;
    game_init(game);
    game.night = night;
    game.lit_windows = night;
    new_game(game);
    game.level = level;
    for (int32_t p = 0; p < passes; ++p) {
      run_pass(game);
      vexlo_settle_picture();
      pictures[cache].push_back(vexlo_state.picture.pixels);
    }
  }
  for (int32_t p = 0; p < passes; ++p)
    ASSERT_TRUE(pictures[1][static_cast<size_t>(p)] == pictures[0][static_cast<size_t>(p)])
        << "pass " << p;
}

TEST(RedrawCache, TheGamesPassesByDayGetThePixelsOfDrawingEverything) {
  expect_game_pictures(3, 0, 400);
}

TEST(RedrawCache, TheGamesPassesAtNightWithLitWindowsGetThePixelsOfDrawingEverything) {
  expect_game_pictures(15, 1, 250);
}

}  // namespace
