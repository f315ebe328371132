// Measuring texts against the pixels they draw, and the UTF-8 mode's reading of bytes.
#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <algorithm>
#include <string>

#include "kit/text_encoding.h"
#include "kit/vexlo_state.h"
#include "platform/font.h"
#include "tests/support/draw_capture.h"

namespace {

// Checks text measuring and decoding against what is really drawn. The fixture draws into the
// kit's picture, cleared to 0, and the lit pixels are then compared with the measured width,
// height and ascent, or with a second drawing made from other bytes. The decoder is tested apart
// from this, on byte strings with their expected code points. Tests that draw are skipped when the
// font is not there.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // device pixels, inclusive
};

// With nothing lit the box keeps its starting values, left far beyond right, which no drawn text
// can give.
Box lit_box(const Surface& s) {
  Box b;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixels[static_cast<size_t>(y) * s.width + x] != 0) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

class TextMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    vexlo_set_logging(0);
    // The origin and picture are set directly, so kit (x, y) falls at device (300 + x, 250 - y).
    vexlo_state.origin_x = 300;
    vexlo_state.origin_y = 250;
    surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
  }
  // Runs even after a failed assertion, so a test that stops in UTF-8 mode does not pass it on.
  void TearDown() override { vexlo_set_text_encoding(VEXLO_TEXT_LATIN1); }
  KitSession session;
};

TEST_F(TextMeasure, TheMeasuredBoxHoldsEveryDrawnPixel) {
  if (!font_available(FONT_FACE_KIT)) GTEST_SKIP() << "no font";
  struct Case {
    const char* text;
    int32_t size;
    int32_t lines;
  };
  for (const Case& c : {Case{"Hello, world", 0, 1}, Case{"Wg|", 40, 1},
                        Case{"ab\nlonger line\nc", 20, 3}, Case{"\xC0\xC9", 30, 1}}) {
    SCOPED_TRACE(c.text);
    surface_fill(vexlo_state.picture, 0);
    int32_t width = 0, height = 0, ascent = 0;
    ASSERT_EQ(vexlo_measure_text(c.size, c.text, &width, &height, &ascent), 1);
    const FontMetrics m = font_metrics(FONT_FACE_KIT, c.size);
    EXPECT_EQ(height, c.lines * m.height);
    EXPECT_EQ(ascent, m.ascent);
    vexlo_draw_text(VEXLO_WHITE, -100, 50, c.size, c.text);
    const Box b = lit_box(vexlo_state.picture);
    // Drawn at kit (-100, 50): the first cell's bottom row is device row 250 - 50 - 1, and
    // the lines go down from the first cell's top.
    const int first_top = 250 - 50 - m.height;
    EXPECT_GE(b.left, 200);
    EXPECT_LE(b.right, 200 + width - 1 + 2);  // a glyph may overhang its advance a little
    // Keeps the measure from being much too wide, with one line height of slack. It also catches a
    // text that drew nothing: right is then -1, while the other bounds still hold.
    EXPECT_GE(b.right, 200 + width - m.height);
    EXPECT_GE(b.top, first_top);
    EXPECT_LE(b.bottom, first_top + height - 1 + 2);  // and its cell
  }
}

TEST_F(TextMeasure, Utf8ModeDrawsTheCharactersTheLatin1ModeDrawsFromOtherBytes) {
  if (!font_available(FONT_FACE_KIT)) GTEST_SKIP() << "no font";
  vexlo_draw_text(VEXLO_WHITE, -200, 0, 24, "caf\xE9 \xC5");
  // A copy, because the picture is wiped and drawn again below.
  const Surface latin1 = vexlo_state.picture;
  int32_t latin1_width = 0;
  vexlo_measure_text(24, "caf\xE9 \xC5", &latin1_width, nullptr, nullptr);

  // The setter returns the encoding that was in force before, which also shows that the test began
  // in Latin-1.
  EXPECT_EQ(vexlo_set_text_encoding(VEXLO_TEXT_UTF8), VEXLO_TEXT_LATIN1);
  surface_fill(vexlo_state.picture, 0);
  vexlo_draw_text(VEXLO_WHITE, -200, 0, 24, "caf\xC3\xA9 \xC3\x85");
  EXPECT_EQ(vexlo_state.picture.pixels, latin1.pixels);
  int32_t utf8_width = 0;
  vexlo_measure_text(24, "caf\xC3\xA9 \xC3\x85", &utf8_width, nullptr, nullptr);
  EXPECT_EQ(utf8_width, latin1_width);

  // The same bytes read as Latin-1 are other characters, and wider.
  EXPECT_EQ(vexlo_set_text_encoding(VEXLO_TEXT_LATIN1), VEXLO_TEXT_UTF8);
  int32_t as_latin1 = 0;
  vexlo_measure_text(24, "caf\xC3\xA9 \xC3\x85", &as_latin1, nullptr, nullptr);
  // The eight bytes are eight characters in Latin-1 but only six in UTF-8.
  EXPECT_GT(as_latin1, utf8_width);
}

TEST(Utf8Decode, WellFormedAndBadSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string points;
  };
  // A sequence cut short gives one U+FFFD for its valid beginning, and the byte that broke it is
  // read afresh: E2 80 'z' gives one mark and keeps the 'z'. Where the second byte is already
  // impossible after the lead, as in E0 80 AF, the lead is bad alone and each later byte is a
  // stray, so three bytes give three marks.
  const Case cases[] = {
      {"ascii", "ab", U"ab"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x80\x93\xF0\x9F\x98\x80",
       U"\u00E9\u2013\U0001F600"},
      {"stray continuation", "a\x80z", U"a\uFFFDz"},
      {"cut sequence then ascii", "\xE2\x80z", U"\uFFFDz"},
      {"cut at the end", "a\xF0\x9F", U"a\uFFFD"},
      {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead", "\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vexlo_utf8_decode(c.bytes.data(), c.bytes.size()), c.points);
  }
}

}  // namespace
