// The text window: the message store painted oldest to newest, newest at the bottom.
#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit/vexlo_state.h"
#include "platform/font.h"
#include "tests/support/draw_capture.h"

namespace {

// Paints the text window onto a surface and compares it, pixel by pixel, with a picture built from
// the lines that should show. Most tests fill the global message store with vexlo_message, call
// the painter directly and need no window; the fixture resets the store before and after each. The
// last group runs a whole session and pumps events, so that the paint arrives through the
// simulated window system.
const uint32_t WHITE = rgb(255, 255, 255);

// The distance from one row to the next, external leading included; all row positions in these
// tests are multiples of it.
int32_t line_height() {
  const FontMetrics m = font_metrics(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE);
  return m.height + m.external_leading;
}

Surface paint(int32_t width, int32_t height) {
  Surface surface;
  // Starts out red, so a pixel the painter leaves alone differs from the expected white.
  surface_init(surface, width, height, rgb(200, 0, 0));
  vexlo_paint_text_window(surface);
  return surface;
}

// The oracle: each line drawn alone in its row, the last one standing on the bottom edge.
Surface expected(int32_t width, int32_t height, const std::vector<std::string>& lines) {
  Surface surface;
  surface_init(surface, width, height, WHITE);
  const int64_t h = line_height();
  const int64_t count = static_cast<int64_t>(lines.size());
  // Rows are counted up from the bottom edge: with two lines, a row of 16 and a height of 100,
  // they start at 68 and 84. Lines that do not fit get a negative start and fall off the top.
  for (int64_t i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    font_draw_text(surface, FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, rgb(0, 0, 0), 5,
                   height - h * (count - i), line.data(), line.size());
  }
  return surface;
}

bool row_has_ink(const Surface& s, int32_t row) {
  for (int32_t x = 0; x < s.width; ++x) {
    if (surface_pixel(s, x, row) != WHITE) return true;
  }
  return false;
}

// Covers rows from top up to but not including bottom, cut to the surface. A band wholly outside
// has no ink.
bool band_has_ink(const Surface& s, int32_t top, int32_t bottom) {
  for (int32_t row = std::max(top, 0); row < std::min(bottom, s.height); ++row) {
    if (row_has_ink(s, row)) return true;
  }
  return false;
}

// The store alone, without windows: messages are stored but nothing is invalidated.
class TextWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    vexlo_reset_state();
    ASSERT_GT(line_height(), 0) << "the fixed face has no height";
  }
  void TearDown() override { vexlo_reset_state(); }
};

TEST_F(TextWindow, EmptyStorePaintsPlainWhite) {
  const Surface s = paint(601, 341);
  EXPECT_EQ(s.pixels, std::vector<uint32_t>(601 * 341, WHITE));
}

TEST_F(TextWindow, After26MessagesShows2To26NewestAtBottom) {
  std::vector<std::string> shown;
  for (int i = 1; i <= 26; ++i) {
    vexlo_message("message %d of the store\n", i);
    // The store holds 25 messages, so the 26th pushes out the first.
    if (i >= 2) shown.push_back("message " + std::to_string(i) + " of the store");
  }
  const Surface s = paint(601, 341);
  EXPECT_EQ(s.pixels, expected(601, 341, shown).pixels);
  const int32_t h = line_height();
  EXPECT_TRUE(band_has_ink(s, 341 - h, 341));
  EXPECT_FALSE(band_has_ink(s, 0, 341 - 25 * h));  // nothing above the 25 rows
}

TEST_F(TextWindow, MessageWithoutTrailingNewlineLooksLikeOneWithIt) {
  vexlo_message("Radius of -3 not possible, using radius 3\n");
  const Surface with_newline = paint(601, 100);
  // Without the reset the first message would still stand in the row above.
  vexlo_reset_state();
  vexlo_message("Radius of -3 not possible, using radius 3");
  const Surface without = paint(601, 100);
  EXPECT_EQ(with_newline.pixels, without.pixels);
  EXPECT_EQ(without.pixels,
            expected(601, 100, {"Radius of -3 not possible, using radius 3"}).pixels);
}

TEST_F(TextWindow, NewlineInsideMessageKeepsItInOneRow) {
  vexlo_message("upper\nlower\n");
  vexlo_message("last");
  const int32_t h = line_height();
  const int32_t height = 5 * h;
  const Surface s = paint(601, height);
  EXPECT_TRUE(band_has_ink(s, height - 2 * h, height - h));
  EXPECT_TRUE(band_has_ink(s, height - h, height));
  // Had the inner newline made a row of its own, the two messages would take three rows and put
  // ink here.
  EXPECT_FALSE(band_has_ink(s, 0, height - 2 * h));
}

TEST_F(TextWindow, LowWindowShowsNewestLinesAndCutsOldestAtTop) {
  std::vector<std::string> all;
  for (int i = 1; i <= 25; ++i) {
    all.push_back("line " + std::to_string(i));
    vexlo_message("%s\n", all.back().c_str());
  }
  const int32_t h = line_height();
  const int32_t height = 3 * h + h / 2;
  const Surface s = paint(601, height);
  EXPECT_EQ(s.pixels, expected(601, height, all).pixels);
  // The same as painting the four newest alone: the older ones have scrolled off.
  EXPECT_EQ(s.pixels, expected(601, height, {"line 22", "line 23", "line 24", "line 25"}).pixels);
}

TEST_F(TextWindow, WindowLowerThanOneLineShowsBottomOfNewest) {
  vexlo_message("older");
  vexlo_message("newest");
  // The newest line starts above the top edge, so only the lower part of its cell is visible.
  const int32_t height = line_height() / 2;
  const Surface s = paint(601, height);
  EXPECT_EQ(s.pixels, expected(601, height, {"newest"}).pixels);
}

TEST_F(TextWindow, RepaintAfterEachMessageShowsTheStoreAsItIsNow) {
  // Lines are kept rendered from one paint to the next: a slot that takes a new message, a width
  // that changes or a store that is reset must never show what was there before.
  std::vector<std::string> all;
  for (int i = 1; i <= 30; ++i) {
    all.push_back(i % 7 == 0 ? "line " + std::to_string(i) : "line " + std::to_string(i % 5));
    vexlo_message("%s\n", all.back().c_str());
    // The width changes at every message, so a line rendered for one width is next wanted at the
    // other.
    const int32_t width = i % 2 == 0 ? 601 : 300;
    const std::vector<std::string> shown(all.end() - std::min<int>(i, 25), all.end());
    EXPECT_EQ(paint(width, 200).pixels, expected(width, 200, shown).pixels) << "after " << i;
  }
  vexlo_reset_state();
  vexlo_message("line 30\n");
  // Any row kept from the thirty messages before the reset would show above this single line.
  EXPECT_EQ(paint(601, 200).pixels, expected(601, 200, {"line 30"}).pixels);
}

// The 5 is the left margin at which the expected lines are drawn; a text that ends exactly at the
// width still fits.
bool fits_in(const std::string& text, int32_t width) {
  return 5 + font_text_width(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE, text.data(), text.size()) <=
         width;
}

// A line wider than the window is read whole: it goes on in the rows below, each broken after its
// last word that fits, and a word wider than a row between its characters.
TEST_F(TextWindow, LongLineWrapsIntoRowsBelow) {
  const std::string reason =
      "Cannot write the scores /home/player/.local/share/zanto-korvelim/scores: Read-only file "
      "system";
  vexlo_message("older\n");
  vexlo_message("%s\n", reason.c_str());
  std::vector<std::string> rows = {"older"};
  std::string row;
  size_t at = 0;
  // Works out the wrapping independently of the painter: words are added while the row fits, and
  // the space at a break is dropped. For the last word find() gives npos, which min() turns into
  // the end of the text, so the loop stops after it.
  while (at < reason.size()) {
    const size_t end = std::min(reason.find(' ', at), reason.size());
    const std::string word = reason.substr(at, end - at);
    const std::string longer = row.empty() ? word : row + " " + word;
    if (!row.empty() && !fits_in(longer, 450)) {
      rows.push_back(row);
      row = word;
    } else {
      row = longer;
    }
    at = end + 1;
  }
  rows.push_back(row);
  ASSERT_GE(rows.size(), 3u) << "the reason should need two rows at 450 pixels";
  const int32_t h = line_height();
  EXPECT_EQ(paint(450, 8 * h).pixels, expected(450, 8 * h, rows).pixels);

  vexlo_reset_state();
  const std::string word(400, 'W');
  vexlo_message("%s", word.c_str());
  // Counts how many letters fit in one row. With 14 to a row, 400 letters would make 29 pieces,
  // the last of 8.
  size_t per_row = 1;
  while (fits_in(std::string(per_row + 1, 'W'), 120)) ++per_row;
  std::vector<std::string> pieces;
  for (size_t start = 0; start < word.size(); start += per_row)
    pieces.push_back(word.substr(start, per_row));
  // One row more than needed, so that a surplus row would be seen at the top.
  const int32_t height = static_cast<int32_t>(pieces.size() + 1) * h;
  EXPECT_EQ(paint(120, height).pixels, expected(120, height, pieces).pixels);
}

TEST_F(TextWindow, LineThatFitsIsNotWrapped) {
  std::string line = "W";
  while (fits_in(line + "W", 200)) line += "W";
  // The line is the longest run of W that fits, with one letter swapped for a space: nine letters
  // would become four, a space and four. The space offers a place to break, so a wrap that starts
  // too early would show.
  vexlo_message("%s",
                (line.substr(0, line.size() / 2) + " " + line.substr(line.size() / 2 + 1)).c_str());
  const std::string shown =
      line.substr(0, line.size() / 2) + " " + line.substr(line.size() / 2 + 1);
  EXPECT_EQ(paint(200, 40).pixels, expected(200, 40, {shown}).pixels);
}

TEST(TextWindowPaint, WindowShowsStoredMessagesAfterItsPaint) {
  KitSession session;
  SimWindowSystem& sim = session.sim();
  vexlo_set_logging(0);
  vexlo_message("first\n");
  vexlo_message("second\n");
  sim.click(0, 0);
  vexlo_next_event(nullptr, nullptr, nullptr);  // the click: the paint is still pending
  vexlo_set_animation(VEXLO_STEP_FRAME);
  vexlo_next_event(nullptr, nullptr, nullptr);  // paint, then a tick
  int32_t w = 0, h = 0;
  sim.text_window_client_size(&w, &h);
  EXPECT_EQ(sim.text_screen().pixels, expected(w, h, {"first", "second"}).pixels);
}

TEST(TextWindowPaint, BeforeAnyMessageWindowIsPlainWhite) {
  KitSession session;
  vexlo_set_logging(0);
  vexlo_set_animation(VEXLO_STEP_FRAME);
  vexlo_next_event(nullptr, nullptr, nullptr);
  const Surface& screen = session.sim().text_screen();
  // Rules out comparing two empty pictures, which would pass without any paint.
  ASSERT_GT(screen.width, 0);
  EXPECT_EQ(screen.pixels, std::vector<uint32_t>(screen.pixels.size(), WHITE));
}

TEST(TextWindowPaint, ClosedWindowStillStoresMessages) {
  KitSession session;
  vexlo_set_logging(0);
  session.sim().close_text_window();
  vexlo_message("kept\n");
  vexlo_set_animation(VEXLO_STEP_FRAME);
  vexlo_next_event(nullptr, nullptr, nullptr);
  ASSERT_NE(vexlo_state.text_first, -1);
  // The stored text keeps its newline.
  EXPECT_STREQ(vexlo_state.text_lines[vexlo_state.text_first], "kept\n");
  const Surface& screen = session.sim().text_screen();
  // The surface still holds zeros, not the white that a paint leaves even for an empty store.
  EXPECT_EQ(screen.pixels, std::vector<uint32_t>(screen.pixels.size(), 0u));  // never painted
}

}  // namespace
