// The drawing calls: their corrections and log lines, the trace of each call, and where the
// renderer puts the pixels.
#include <gtest/gtest.h>
#include <vexlo/vexlo.h>

#include <climits>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/render.h"
#include "kit/vexlo_state.h"
#include "platform/font.h"
#include "tests/support/draw_capture.h"

namespace {

// The kit as the game's window shows it: origin (300, 250) on a black 601 x 540 picture.
class KitDraw : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture for each test and calls this afterwards, so the session
  // member already exists when the origin and picture are set. The expected positions in these
  // tests rest on this origin: a kit point (x, y) lands on column 300 + x and row 250 - y.
  void SetUp() override {
    vexlo_state.origin_x = 300;
    vexlo_state.origin_y = 250;
    surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
  }
  // Lives as long as the fixture, so the test body can read the traced calls back from it with
  // take_calls().
  KitSession session;
};

// The pixels of the picture that are not black, as device (column, row) pairs.
std::vector<std::pair<int, int>> lit_pixels(const Surface& s) {
  // Scans row by row, so the pairs come out ordered by row and then by column. Tests that compare
  // whole lists must build theirs in the same order. A shape drawn in black on black does not show
  // up here.
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixels[static_cast<size_t>(y) * s.width + x] != 0) out.emplace_back(x, y);
  return out;
}

// One drawing call and what it must write. The list of messages must not be empty, because the
// test with logging off takes the last one away.
struct MessageCase {
  const char* name;
  std::function<void()> call;
  // Every message of the call in order; the last one is its log line.
  std::vector<std::string> messages;
};

// The rows also fix the order of corrections, which differs between calls. Circle, triangle and
// rectangle correct the colour first and then the radius or width; oval, line and text correct the
// width or size first. With colour 99 and width -2, a rectangle reports the colour first and an
// oval the width first.
const std::vector<MessageCase>& message_cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and both tests walk the same rows.
  static const std::vector<MessageCase> cases = {
      {"pixel", [] { vexlo_draw_pixel(1, 5, -7); }, {"white pixel at (5,-7)\n"}},
      {"last_colour_accepted_silently",
       [] { vexlo_draw_pixel(23, 0, 0); },
       {"20% gray pixel at (0,0)\n"}},
      {"colour_24_is_red",
       [] { vexlo_draw_pixel(24, 0, 0); },
       {"Illegal color 24; using RED.\n", "red pixel at (0,0)\n"}},
      {"colour_minus_1_is_red",
       [] { vexlo_draw_pixel(-1, 0, 0); },
       {"Illegal color -1; using RED.\n", "red pixel at (0,0)\n"}},
      {"colour_100_is_red",
       [] { vexlo_draw_pixel(100, 0, 0); },
       {"Illegal color 100; using RED.\n", "red pixel at (0,0)\n"}},
      {"circle", [] { vexlo_draw_circle(22, 1, 2, 3); }, {"50% gray circle at (1,2), radius 3\n"}},
      {"circle_negative_radius_after_colour",
       [] { vexlo_draw_circle(-2, 0, 0, -5); },
       {"Illegal color -2; using RED.\n", "Radius of -5 not possible, using radius 5\n",
        "red circle at (0,0), radius 5\n"}},
      {"triangle_never_mentions_width",
       [] { vexlo_draw_triangle(8, 0, 0, 10, 0, 0, 10, 4); },
       {"purple triangle at (0,0), (10,0), (0,10)\n"}},
      {"triangle_colour_then_width",
       [] { vexlo_draw_triangle(30, 1, 2, 3, 4, 5, 6, -3); },
       {"Illegal color 30; using RED.\n", "Width of -3 not possible, using width 3\n",
        "red triangle at (1,2), (3,4), (5,6)\n"}},
      {"rectangle_filled_from_top_left",
       [] { vexlo_draw_rectangle(0, 300, 250, -300, -250, 0); },
       {"black rectangle with bounding box (-300,250) to (300,-250), filled\n"}},
      {"rectangle_filled_from_bottom_left",
       [] { vexlo_draw_rectangle(0, -300, -250, 300, 250, 0); },
       {"black rectangle with bounding box (-300,250) to (300,-250), filled\n"}},
      {"rectangle_outline",
       [] { vexlo_draw_rectangle(9, 5, -5, -5, 5, 2); },
       {"navy blue rectangle with bounding box (-5,5) to (5,-5) with line width 2\n"}},
      {"rectangle_corners_colour_width",
       [] { vexlo_draw_rectangle(99, 5, -5, -5, 5, -2); },
       {"Illegal color 99; using RED.\n", "Width of -2 not possible, using width 2\n",
        "red rectangle with bounding box (-5,5) to (5,-5) with line width 2\n"}},
      {"oval_filled",
       [] { vexlo_draw_oval(12, 10, 0, 0, 20, 0); },
       {"turquoise oval with bounding box (0,20) to (10,0), filled\n"}},
      {"oval_outline",
       [] { vexlo_draw_oval(10, 0, 0, 10, 20, 1); },
       {"dusty plum oval with bounding box (0,20) to (10,0), line width 1\n"}},
      {"oval_corners_width_colour",
       [] { vexlo_draw_oval(99, 5, -5, -5, 5, -2); },
       {"Width of -2 not possible, using width 2\n", "Illegal color 99; using RED.\n",
        "red oval with bounding box (-5,5) to (5,-5), line width 2\n"}},
      {"line_width_0_logged_as_0",
       [] { vexlo_draw_line(5, 0, 0, 100, 100, 0); },
       {"yellow line from (0,0) to (100,100), width 0\n"}},
      {"line_width_then_colour",
       [] { vexlo_draw_line(-1, 1, 2, 3, 4, -3); },
       {"Width of -3 not possible, using width 3\n", "Illegal color -1; using RED.\n",
        "red line from (1,2) to (3,4), width 3\n"}},
      {"text_size_0_passes",
       [] { vexlo_draw_text(1, -280, -234, 0, "Score: -15"); },
       {"white text at (-280,-234), \"Score: -15\"\n"}},
      {"text_size_300_one_message",
       [] { vexlo_draw_text(3, 0, 0, 300, "x"); },
       {"ptsize of 300 not possible, using ptsize 127\n", "green text at (0,0), \"x\"\n"}},
      {"text_size_minus_300_two_messages",
       [] { vexlo_draw_text(3, 0, 0, -300, "x"); },
       {"ptsize of -300 not possible, using ptsize 300\n",
        "ptsize of 300 not possible, using ptsize 127\n", "green text at (0,0), \"x\"\n"}},
      {"text_size_then_colour",
       [] { vexlo_draw_text(40, 0, 0, -20, "x"); },
       {"ptsize of -20 not possible, using ptsize 20\n", "Illegal color 40; using RED.\n",
        "red text at (0,0), \"x\"\n"}},
      {"empty_text_still_logged",
       [] { vexlo_draw_text(1, 0, 0, 12, ""); },
       {"white text at (0,0), \"\"\n"}},
      {"formatted_text_logs_its_result",
       [] { vexlo_draw_formatted_text(1, 2, 3, 11, "Score: %d", -15); },
       {"white text at (2,3), \"Score: -15\"\n"}},
      // The most negative value has no positive twin; the largest value stands in for it.
      {"most_negative_width_becomes_largest",
       [] { vexlo_draw_line(1, 0, 0, 1, 1, INT_MIN); },
       {"Width of -2147483648 not possible, using width 2147483647\n",
        "white line from (0,0) to (1,1), width 2147483647\n"}},
      {"most_negative_size_capped",
       [] { vexlo_draw_text(1, 0, 0, INT_MIN, "x"); },
       {"ptsize of -2147483648 not possible, using ptsize 2147483647\n",
        "ptsize of 2147483647 not possible, using ptsize 127\n", "white text at (0,0), \"x\"\n"}},
  };
  return cases;
}

TEST_F(KitDraw, EachCallWritesItsCorrectionsThenItsLogLineInOrder) {
  for (const MessageCase& c : message_cases()) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset state, so that the messages compared below are its own and not
    // those of the case before. Logging is switched on after the reset so that the reset cannot
    // undo it.
    vexlo_reset_state();
    vexlo_state.logging = 1;
    c.call();
    // Compares the whole list, so a missing, extra or misplaced message fails the case.
    EXPECT_EQ(stored_messages(), c.messages);
  }
}

TEST_F(KitDraw, LoggingOffKeepsCorrectionsAndDropsLogLines) {
  for (const MessageCase& c : message_cases()) {
    SCOPED_TRACE(c.name);
    vexlo_reset_state();
    vexlo_state.logging = 0;
    c.call();
    // Everything but the last message, which is the log line. A case with a single message leaves
    // an empty list here, meaning that the call must store nothing at all.
    const std::vector<std::string> corrections(c.messages.begin(), c.messages.end() - 1);
    EXPECT_EQ(stored_messages(), corrections);
  }
}

// The trace holds the arguments as the caller passed them. The oval with colour 99 and width -2 is
// traced with 99 and -2, although its log line speaks of red and width 2.
TEST_F(KitDraw, TraceHookSeesEachCallAsMadeBeforeCorrection) {
  struct TraceCase {
    std::function<void()> call;
    // Written without the newline that the hook receives at the end of each line.
    const char* line;
  };
  // In traced text a quote, backslash, newline and tab become two-character escapes, and the bytes
  // E9 and 01 become \xHH with upper-case digits. A formatted call is traced as a plain text call
  // holding the finished string, so its format and arguments do not appear.
  const TraceCase cases[] = {
      {[] { vexlo_draw_pixel(5, 10, 20); }, "pixel 5 10 20"},
      {[] { vexlo_draw_circle(0, -24, 3, -3); }, "circle 0 -24 3 -3"},
      {[] { vexlo_draw_triangle(1, 0, 0, 4, 0, 0, 4, 0); }, "triangle 1 0 0 4 0 0 4 0"},
      {[] { vexlo_draw_rectangle(22, -196, -216, -296, -246, 0); },
       "rectangle 22 -196 -216 -296 -246 0"},
      {[] { vexlo_draw_oval(99, 5, -5, -5, 5, -2); }, "oval 99 5 -5 -5 5 -2"},
      {[] { vexlo_draw_line(0, 1, 2, 3, 4, 1); }, "line 0 1 2 3 4 1"},
      {[] { vexlo_draw_text(1, 0, 0, -300, "a\"b\\c\nd\te\xe9\x01"); },
       "text 1 0 0 -300 \"a\\\"b\\\\c\\nd\\te\\xE9\\x01\""},
      {[] { vexlo_draw_formatted_text(1, -280, -234, 11, "Score: %d", -15); },
       "text 1 -280 -234 11 \"Score: -15\""},
  };
  // Runs the same calls with logging off and on, since the trace must not depend on that switch.
  for (int logging = 0; logging <= 1; ++logging) {
    vexlo_state.logging = logging;
    for (const TraceCase& c : cases) {
      c.call();
      // Expects exactly one line after each call, so take_calls() must hand over the earlier lines
      // and not return them again.
      EXPECT_EQ(session.take_calls(), std::vector<std::string>{c.line}) << "logging " << logging;
    }
  }
}

TEST_F(KitDraw, TraceLineEndsInOneNewline) {
  std::string seen;
  // Takes the place of the session's own hook in order to see the raw line. The lambda captures
  // nothing and finds its string through the context pointer, copying the line into it.
  vexlo_state.hooks.draw_call = [](void* context, const char* line) {
    *static_cast<std::string*>(context) = line;
  };
  // Must be set before the next drawing call, because the hook above treats whatever the context
  // points to as a std::string. The string is local, so the pointer is good only while this test
  // body runs.
  vexlo_state.hooks.context = &seen;
  vexlo_draw_pixel(1, 2, 3);
  EXPECT_EQ(seen, "pixel 1 2 3\n");
}

TEST_F(KitDraw, TraceOfAPlainTextLongerThanAnyFormattedOneIsWhole) {
  // Every byte escaped as \xHH: four times the stack line the trace is normally built in.
  const std::string text(5000, '\x01');
  // The most negative int is written as a subtraction because 2147483648 does not fit in an int.
  // Together the two limits give the longest coordinates a trace line can carry.
  vexlo_draw_text(1, -2147483647 - 1, 2147483647, 10, text.c_str());
  std::string expected = "text 1 -2147483648 2147483647 10 \"";
  // Each byte becomes four characters, so the quoted part alone is 20000 characters long and none
  // of it may be cut.
  for (size_t i = 0; i < text.size(); ++i) expected += "\\x01";
  expected += '"';
  EXPECT_EQ(session.take_calls(), std::vector<std::string>{expected});
}

TEST_F(KitDraw, FormattedTextLongerThanTheBufferIsCutAt1023) {
  const std::string long_text(3000, 'x');
  vexlo_state.logging = 1;
  // The result is the number of characters kept, 1023, and not the 3000 that the full text would
  // need. One place of the buffer goes to the terminating zero.
  const int count = vexlo_draw_formatted_text(1, 0, 0, 10, "%s", long_text.c_str());
  EXPECT_EQ(count, VEXLO_FORMAT_BUFFER - 1);
  const std::vector<std::string> calls = session.take_calls();
  // Stops the test here if the count is wrong, since the next check reads the first element.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "text 1 0 0 10 \"" + std::string(1023, 'x') + "\"");
  // The log line is cut by the message buffer in its turn.
  const std::vector<std::string> messages = stored_messages();
  ASSERT_EQ(messages.size(), 1u);
  // The whole line would be 22 characters up to and including the opening quote, 1023 of text,
  // then a quote and a newline: 1047 in all. Cut to 1023, it loses its end, so only the start is
  // compared below.
  EXPECT_EQ(messages[0].size(), 1023u);
  EXPECT_EQ(messages[0].rfind("white text at (0,0), \"xxx", 0), 0u);
}

// "Level 12" has 8 characters. An empty result gives 0, so a return of 0 from this call does not
// mean failure, unlike what the constant 1 of the plain calls might suggest.
TEST_F(KitDraw, FormattedTextReturnsItsCharacterCount) {
  EXPECT_EQ(vexlo_draw_formatted_text(1, 0, 0, 10, "Level %d", 12), 8);
  EXPECT_EQ(vexlo_draw_formatted_text(1, 0, 0, 10, "%s", ""), 0);
}

TEST_F(KitDraw, PlainCallsReturnOne) {
  EXPECT_EQ(vexlo_draw_pixel(1, 0, 0), 1);
  EXPECT_EQ(vexlo_draw_circle(1, 0, 0, 1), 1);
  EXPECT_EQ(vexlo_draw_triangle(1, 0, 0, 1, 0, 0, 1, 0), 1);
  EXPECT_EQ(vexlo_draw_rectangle(1, 0, 0, 1, 1, 0), 1);
  EXPECT_EQ(vexlo_draw_oval(1, 0, 0, 1, 1, 0), 1);
  EXPECT_EQ(vexlo_draw_line(1, 0, 0, 1, 1, 0), 1);
  EXPECT_EQ(vexlo_draw_text(1, 0, 0, 10, "a"), 1);
}

// The palette as the kit's documentation lists it, read through what a drawing call does with
// a colour: the name its log line prints and the value its pixel leaves in the picture.
TEST_F(KitDraw, EachPaletteColourLogsItsNameAndPaintsItsValue) {
  struct Entry {
    int32_t colour;  // the kit's name for it
    int32_t index;
    const char* name;
    // Red is in the high byte, then green, then blue, the same layout in which surface_pixel()
    // returns a pixel.
    uint32_t rrggbb;
  };
  const Entry palette[] = {
      {VEXLO_BLACK, 0, "black", 0x000000},
      {VEXLO_WHITE, 1, "white", 0xffffff},
      {VEXLO_RED, 2, "red", 0xff0000},
      {VEXLO_GREEN, 3, "green", 0x00ff00},
      {VEXLO_BLUE, 4, "blue", 0x0000ff},
      {VEXLO_YELLOW, 5, "yellow", 0xffff00},
      {VEXLO_MAGENTA, 6, "magenta", 0xff00ff},
      {VEXLO_CYAN, 7, "cyan", 0x00ffff},
      {VEXLO_PURPLE, 8, "purple", 0x9900cc},
      {VEXLO_NAVY_BLUE, 9, "navy blue", 0x003399},
      {VEXLO_DUSTY_PLUM, 10, "dusty plum", 0x996699},
      {VEXLO_ICE_BLUE, 11, "ice blue", 0x99ffff},
      {VEXLO_TURQUOISE, 12, "turquoise", 0x99ffcc},
      {VEXLO_ORANGE, 13, "orange", 0xff6600},
      {VEXLO_BROWN, 14, "brown", 0x996633},
      {VEXLO_PINK, 15, "pink", 0xff99cc},
      {VEXLO_CHALK, 16, "chalk", 0xffff99},
      {VEXLO_GOLD, 17, "gold", 0xcc9933},
      {VEXLO_PEACH, 18, "peach", 0xff9966},
      {VEXLO_FOREST_GREEN, 19, "forest green", 0x006633},
      {VEXLO_SEA_GREEN, 20, "sea green", 0x33cc99},
      {VEXLO_OLIVE, 21, "olive", 0x999933},
      {VEXLO_GRAY_50, 22, "50% gray", 0x808080},
      {VEXLO_GRAY_20, 23, "20% gray", 0xcccccc},
  };
  // Fails when the palette's count changes without a matching row here, so a new colour cannot go
  // untested.
  ASSERT_EQ(std::size(palette), static_cast<size_t>(VEXLO_COLOUR_COUNT));
  for (const Entry& e : palette) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.colour, e.index);
    // The origin and picture are set up again after each reset, because the pixel check below
    // relies on kit (0,0) being column 300, row 250.
    vexlo_reset_state();
    vexlo_state.origin_x = 300;
    vexlo_state.origin_y = 250;
    // The background is a value that no palette entry has. On a black picture the black entry
    // would pass even if nothing were painted.
    surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0x123456);
    vexlo_state.logging = 1;
    vexlo_draw_pixel(e.index, 0, 0);
    // A valid colour writes no correction before the log line.
    EXPECT_EQ(stored_messages(),
              std::vector<std::string>{std::string(e.name) + " pixel at (0,0)\n"});
    EXPECT_EQ(surface_pixel(vexlo_state.picture, 300, 250), e.rrggbb);
  }
}

// The column is 300 + x and the row 250 - y, since kit y grows upward. So (10,20) lands on
// (310,230), and (-300,-250) on (0,500).
TEST_F(KitDraw, PixelMapsKitToDeviceCoordinates) {
  vexlo_draw_pixel(VEXLO_WHITE, 10, 20);
  vexlo_draw_pixel(VEXLO_RED, -300, -250);
  EXPECT_EQ(surface_pixel(vexlo_state.picture, 310, 230), 0xffffffu);
  EXPECT_EQ(surface_pixel(vexlo_state.picture, 0, 500), 0xff0000u);
  // Two lit pixels in all shows that neither call touched a neighbour.
  EXPECT_EQ(lit_pixels(vexlo_state.picture).size(), 2u);
}

TEST_F(KitDraw, RectangleCoversBothCornerPixelsWhicheverCornersAreGiven) {
  vexlo_draw_rectangle(VEXLO_WHITE, 0, 0, 2, -1, 0);
  const auto forward = lit_pixels(vexlo_state.picture);
  // Columns 300..302 and rows 250..251, both corners included.
  std::vector<std::pair<int, int>> expected;
  // Rows outside and columns inside, to match the order in which lit_pixels() lists them.
  for (int y = 250; y <= 251; ++y)
    for (int x = 300; x <= 302; ++x) expected.emplace_back(x, y);
  EXPECT_EQ(forward, expected);

  // Clears the first rectangle away, or its pixels would hide a second call that painted too
  // little. The corners given next are the other diagonal of the same box.
  surface_fill(vexlo_state.picture, 0);
  vexlo_draw_rectangle(VEXLO_WHITE, 2, 0, 0, -1, 0);
  EXPECT_EQ(lit_pixels(vexlo_state.picture), expected);
}

TEST_F(KitDraw, SceneRectangleAndItsReversePaintTheSamePixels) {
  vexlo_draw_rectangle(VEXLO_WHITE, 300, 250, -300, -250, 0);
  // A full copy, pixels included, because the picture itself is wiped and drawn again before the
  // comparison.
  const Surface first = vexlo_state.picture;
  surface_fill(vexlo_state.picture, 0);
  vexlo_draw_rectangle(VEXLO_WHITE, -300, -250, 300, 250, 0);
  EXPECT_EQ(vexlo_state.picture.pixels, first.pixels);
  // The scene spans columns 0..600 and rows 0..500.
  EXPECT_EQ(surface_pixel(first, 0, 0), 0xffffffu);
  // The far corner is still inside the shape, while row 501, checked next, is the first row below
  // it. The picture is 540 rows high, so that row exists and must stay black.
  EXPECT_EQ(surface_pixel(first, 600, 500), 0xffffffu);
  EXPECT_EQ(surface_pixel(first, 0, 501), 0u);
  EXPECT_EQ(lit_pixels(first).size(), 601u * 501u);
}

TEST_F(KitDraw, CircleOfRadiusRIsTwoRPlusOneAcrossCentredOnItsPoint) {
  for (int32_t r : {0, 1, 5, 20}) {
    SCOPED_TRACE(r);
    surface_fill(vexlo_state.picture, 0);
    // The centre (10,-10) is column 310, row 260. Radius 5 must then reach columns 305 to 315,
    // which is 11 across, and radius 0 must leave a single pixel.
    vexlo_draw_circle(VEXLO_WHITE, 10, -10, r);
    // The limits start reversed so that the first lit pixel replaces all four. If nothing is drawn
    // they stay as they are and the checks below fail.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (auto [x, y] : lit_pixels(vexlo_state.picture)) {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 310 - r);
    EXPECT_EQ(right, 310 + r);
    EXPECT_EQ(top, 260 - r);
    EXPECT_EQ(bottom, 260 + r);
  }
}

TEST_F(KitDraw, NegativeRadiusDrawsThePositiveOne) {
  vexlo_draw_circle(VEXLO_WHITE, 0, 0, 5);
  const Surface positive = vexlo_state.picture;
  surface_fill(vexlo_state.picture, 0);
  vexlo_draw_circle(VEXLO_WHITE, 0, 0, -5);
  EXPECT_EQ(vexlo_state.picture.pixels, positive.pixels);
}

// For a line, width 0 still draws a stroke, whereas for a rectangle or oval it means filled.
TEST_F(KitDraw, LineOfWidthZeroIsOnePixelWide) {
  vexlo_draw_line(VEXLO_WHITE, 0, 0, 10, 0, 0);
  const auto thin = lit_pixels(vexlo_state.picture);
  // Without this check the loop below would pass on a picture with no line in it.
  ASSERT_FALSE(thin.empty());
  for (auto [x, y] : thin) EXPECT_EQ(y, 250) << x;
}

TEST_F(KitDraw, IllegalColourDrawsRed) {
  vexlo_draw_pixel(77, 0, 0);
  EXPECT_EQ(surface_pixel(vexlo_state.picture, 300, 250), 0xff0000u);
}

// Takes the line height from the font itself, so the expected rows follow whichever face is in use
// and are not fixed numbers.
int text_height(int size) {
  return font_metrics(FONT_FACE_KIT, size).height;
}

TEST_F(KitDraw, TextLinesStandOnTheAnchorOneLineHeightApart) {
  const int h = text_height(20);
  vexlo_draw_text(VEXLO_WHITE, 0, 0, 20, "AB\nCD");
  const Surface both = vexlo_state.picture;

  // AB alone lies in the h rows directly above the anchor's row, from the anchor's column on.
  surface_fill(vexlo_state.picture, 0);
  vexlo_draw_text(VEXLO_WHITE, 0, 0, 20, "AB");
  const auto ab = lit_pixels(vexlo_state.picture);
  ASSERT_FALSE(ab.empty());
  // The anchor (0,0) is column 300, row 250. The text stands above that row and does not touch it,
  // hence the strict upper bound.
  for (auto [x, y] : ab) {
    EXPECT_GE(y, 250 - h);
    EXPECT_LT(y, 250);
    EXPECT_GE(x, 300);
  }
  // CD is the same text one line height lower.
  vexlo_draw_text(VEXLO_WHITE, 0, -h, 20, "CD");
  EXPECT_EQ(vexlo_state.picture.pixels, both.pixels);
}

TEST_F(KitDraw, TextDrawsInItsColourWithTransparentBackground) {
  surface_fill(vexlo_state.picture, 0x123456);
  vexlo_draw_text(VEXLO_YELLOW, 0, 0, 30, "I");
  int full = 0;
  for (uint32_t p : vexlo_state.picture.pixels) {
    // Counts only pixels of exactly the text colour. The test needs at least one of them and
    // ignores other shades.
    if (p == 0xffff00) ++full;
  }
  EXPECT_GT(full, 0);
  EXPECT_EQ(surface_pixel(vexlo_state.picture, 0, 0), 0x123456u);
  // One column left of the anchor, in the lowest row of the text. A filled cell reaching past the
  // left edge would change it.
  EXPECT_EQ(surface_pixel(vexlo_state.picture, 299, 249), 0x123456u);
}

TEST_F(KitDraw, EmptyTextAndTrailingNewlineDrawNothingMore) {
  vexlo_draw_text(VEXLO_WHITE, 0, 0, 20, "");
  EXPECT_TRUE(lit_pixels(vexlo_state.picture).empty());
  vexlo_draw_text(VEXLO_WHITE, 0, 0, 20, "AB");
  const Surface plain = vexlo_state.picture;
  surface_fill(vexlo_state.picture, 0);
  // The trailing newline may neither shift AB up nor add a mark, so the picture must match the one
  // without it exactly.
  vexlo_draw_text(VEXLO_WHITE, 0, 0, 20, "AB\n");
  EXPECT_EQ(vexlo_state.picture.pixels, plain.pixels);
}

struct Extreme {
  const char* name;
  std::function<void()> call;
};

// Coordinates and sizes at the ends of the int range, where plain 32-bit sums overflow: 300 +
// INT_MAX does not fit, nor does 250 - INT_MIN. Names starting with "text" are also picked out by
// the far-off text test, so such a row must lie wholly outside the picture.
const std::vector<Extreme>& extreme_calls() {
  static const std::vector<Extreme> cases = {
      {"pixel", [] { vexlo_draw_pixel(1, INT_MAX, INT_MIN); }},
      {"circle_far", [] { vexlo_draw_circle(1, INT_MAX, INT_MAX, INT_MAX); }},
      {"circle_huge_most_negative", [] { vexlo_draw_circle(1, INT_MIN, 0, INT_MIN); }},
      {"triangle",
       [] { vexlo_draw_triangle(1, INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX, INT_MAX); }},
      {"rectangle", [] { vexlo_draw_rectangle(1, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0); }},
      {"rectangle_outline", [] { vexlo_draw_rectangle(1, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 7); }},
      {"oval", [] { vexlo_draw_oval(1, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX); }},
      {"line", [] { vexlo_draw_line(1, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX); }},
      {"text_far_left", [] { vexlo_draw_text(1, INT_MIN, 0, 127, "far off to the left"); }},
      {"text_far_right", [] { vexlo_draw_text(1, INT_MAX, 0, 127, "far off to the right"); }},
      {"text_far_down", [] { vexlo_draw_text(1, 0, INT_MIN, 127, "a\nb\nc"); }},
      {"text_far_up", [] { vexlo_draw_text(1, 0, INT_MAX, 127, "a\nb\nc"); }},
  };
  return cases;
}

TEST_F(KitDraw, EveryCallSetsPictureDirtyEvenOffThePicture) {
  for (const Extreme& c : extreme_calls()) {
    SCOPED_TRACE(c.name);
    // Cleared before each call, or the flag left by the previous case would satisfy the check.
    vexlo_state.picture_dirty = 0;
    c.call();
    EXPECT_EQ(vexlo_state.picture_dirty, 1);
  }
}

TEST_F(KitDraw, FarOffTextLeavesThePictureAlone) {
  for (const Extreme& c : extreme_calls()) {
    // A search limited to position 0 tests for a prefix. The other shapes are skipped because some
    // of them are big enough to cover part of the picture.
    if (std::string(c.name).rfind("text", 0) != 0) continue;
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_TRUE(lit_pixels(vexlo_state.picture).empty());
  }
}

// Uses no fixture, so neither a session nor SetUp prepares the state, and the drawing call itself
// has to provide a picture of the full size.
TEST(KitDrawBeforeStartup, DrawingBeforeStartupGetsABlackPicture) {
  // The state is global and shared by the tests in this program, so anything left by an earlier
  // one has to go first.
  vexlo_reset_state();
  vexlo_draw_pixel(VEXLO_WHITE, 0, 0);
  EXPECT_EQ(vexlo_state.picture.width, VEXLO_PICTURE_WIDTH);
  EXPECT_EQ(vexlo_state.picture.height, VEXLO_PICTURE_HEIGHT);
  EXPECT_EQ(vexlo_state.picture_dirty, 1);
  // Leaves no picture or dirty flag behind for the test that runs next.
  vexlo_reset_state();
}

}  // namespace
