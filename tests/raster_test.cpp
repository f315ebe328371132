// Pixel rules of the raster operations: exact shapes, clipping, and calls far outside the surface.
#include "platform/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pins which pixels the raster operations paint, by drawing on small surfaces and reading them
// back. Small shapes are compared as text pictures; large ellipses are checked by properties such
// as symmetry and closeness to the ideal curve. Clipping is tested by drawing the same shape
// shifted on a larger surface, and huge coordinates by what plain geometry leaves on a 64 x 16
// surface. Wide-pen ellipses are compared with a reference that stamps the pen's dot along the
// thin outline. The three colours differ, so a pixel tells whether pen, brush or nothing painted
// it last.
constexpr uint32_t BACKGROUND = 0x000000;
constexpr uint32_t PEN_COLOUR = 0xffffff;
constexpr uint32_t BRUSH_COLOUR = 0x00ff00;

// Widths 0 and 1 both give the thin one-pixel pen in the cases below; larger widths give
// round-ended strokes.
Pen pen(int64_t width) {
  return Pen{width, PEN_COLOUR};
}
Brush solid() {
  return Brush{false, BRUSH_COLOUR};
}
// The first member is the hollow flag, which solid() leaves false; a hollow brush leaves the
// inside of a shape untouched.
Brush hollow() {
  return Brush{true, 0};
}

// The surface as rows of '.' (untouched), '#' (pen) and 'o' (brush) over the window
// [x0, x0 + width) x [y0, y0 + height).
std::string picture(const Surface& s, int x0, int y0, int width, int height) {
  std::string out;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const uint32_t p = surface_pixel(s, x, y);
      // A colour that is none of the three becomes '?', which no expected picture contains, so a
      // wrong colour fails the comparison too.
      out += p == PEN_COLOUR ? '#' : p == BRUSH_COLOUR ? 'o' : p == BACKGROUND ? '.' : '?';
    }
    out += '\n';
  }
  return out;
}

// Counts over the whole surface and takes any colour other than the background, so it also sees
// paint outside a picture's window.
int painted_count(const Surface& s) {
  int n = 0;
  for (uint32_t p : s.pixels) n += p != BACKGROUND;
  return n;
}

// Each row ends in a newline, the last included, which is what the size calculation in the shape
// test relies on.
std::string rows(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + '\n';
  return out;
}

// One shape drawn on a 32 x 32 surface, with the window in which its whole result must appear.
struct ShapeCase {
  const char* name;
  std::function<void(Surface&)> draw;
  int x0, y0;            // window shown by the picture
  std::string expected;  // window contents; nothing may be painted outside it
};

class RasterShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RasterShapes, PaintsExactlyTheRuleShape) {
  const ShapeCase& c = GetParam();
  Surface s;
  surface_init(s, 32, 32, BACKGROUND);
  c.draw(s);
  // The window's size comes from the expected text. For "####.\n" the first newline is at 5, so
  // the width is 5 and the height 6 / (5 + 1) = 1. All rows must therefore be equally long.
  const int width = static_cast<int>(c.expected.find('\n'));
  const int height = static_cast<int>(c.expected.size()) / (width + 1);
  const std::string got = picture(s, c.x0, c.y0, width, height);
  EXPECT_EQ(got, c.expected) << c.name;
  // The picture comparison sees only the window. If the whole surface holds more painted pixels
  // than the window does, something was painted outside it.
  int inside = 0;
  for (char ch : got) inside += ch == '#' || ch == 'o';
  EXPECT_EQ(painted_count(s), inside) << c.name << ": pixels painted outside the expected window";
}

// The end pixel is not painted: from (0,0) to (4,0) a thin line covers columns 0 to 3.
void line(Surface& s, int64_t w, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  raster_line(s, pen(w), x1, y1, x2, y2);
}

// Always uses the thin pen; cases with a wide pen call raster_ellipse themselves. Right and bottom
// are exclusive, so the box 1, 1, 4, 4 is 3 x 3 pixels.
void oval(Surface& s, const Brush& b, int64_t l, int64_t t, int64_t r, int64_t bo) {
  raster_ellipse(s, pen(0), b, l, t, r, bo);
}

// Boxes exclude their right and bottom edge, so 10 to 14 gives four pixels. When a line passes
// exactly between two pixels the smaller row or column wins, whichever way it is drawn: (0,0) to
// (2,1) reaches row 0.5 at column 1 and paints row 0. An even pen width puts its extra pixel up
// and to the left, so width 2 around column 5 covers columns 4 and 5.
const ShapeCase SHAPE_CASES[] = {
    {"line_end_pixel_not_painted", [](Surface& s) { line(s, 0, 0, 0, 4, 0); }, 0, 0,
     rows({"####."})},
    {"reversed_line_keeps_start_drops_end", [](Surface& s) { line(s, 1, 4, 0, 0, 0); }, 0, 0,
     rows({".####"})},
    {"x_major_tie_takes_smaller_row", [](Surface& s) { line(s, 0, 0, 0, 2, 1); }, 0, 0,
     rows({"##.", "..."})},
    {"x_major_tie_reversed_same_pixel", [](Surface& s) { line(s, 0, 2, 1, 0, 0); }, 0, 0,
     rows({".#.", "..#"})},
    {"y_major_tie_takes_smaller_column", [](Surface& s) { line(s, 0, 0, 0, 1, 2); }, 0, 0,
     rows({"#.", "#.", ".."})},
    {"y_major_tie_reversed_same_pixel", [](Surface& s) { line(s, 0, 1, 2, 0, 0); }, 0, 0,
     rows({"..", "#.", ".#"})},
    {"steep_line_one_pixel_per_row", [](Surface& s) { line(s, 0, 1, 1, 4, 8); }, 0, 0,
     rows({".....", ".#...", ".#...", "..#..", "..#..", "...#.", "...#.", "....#", "....."})},
    {"zero_length_thin_line_paints_nothing", [](Surface& s) { line(s, 1, 3, 3, 3, 3); }, 0, 0,
     rows({"."})},
    {"box_ring_and_fill_inside",
     [](Surface& s) { raster_rectangle(s, pen(0), solid(), 10, 10, 14, 14); }, 10, 10,
     rows({"####", "#oo#", "#oo#", "####"})},
    {"box_corners_sorted", [](Surface& s) { raster_rectangle(s, pen(1), solid(), 14, 14, 10, 10); },
     10, 10, rows({"####", "#oo#", "#oo#", "####"})},
    {"box_one_pixel_wide_is_full_column",
     [](Surface& s) { raster_rectangle(s, pen(0), solid(), 3, 2, 4, 7); }, 3, 2,
     rows({"#", "#", "#", "#", "#"})},
    {"box_one_pixel_high_is_full_row",
     [](Surface& s) { raster_rectangle(s, pen(0), hollow(), 2, 3, 7, 4); }, 2, 3, rows({"#####"})},
    {"empty_box_paints_nothing",
     [](Surface& s) { raster_rectangle(s, pen(0), solid(), 5, 5, 5, 9); }, 0, 0, rows({"."})},
    {"wide_box_rounded_outer_corners",
     [](Surface& s) { raster_rectangle(s, pen(3), hollow(), 5, 5, 11, 10); }, 4, 4,
     rows({".######.", "########", "########", "###..###", "########", "########", ".######."})},
    {"wide_box_even_width_extends_up_and_left",
     [](Surface& s) { raster_rectangle(s, pen(2), solid(), 5, 5, 9, 9); }, 4, 4,
     rows({"#####", "#####", "##o##", "#####", "#####"})},
    {"ellipse_2x2_is_box", [](Surface& s) { oval(s, solid(), 1, 1, 3, 3); }, 1, 1,
     rows({"##", "##"})},
    {"ellipse_3x3_filled_plus", [](Surface& s) { oval(s, solid(), 1, 1, 4, 4); }, 1, 1,
     rows({".#.", "#o#", ".#."})},
    {"ellipse_3x3_outline_edge_midpoints", [](Surface& s) { oval(s, hollow(), 1, 1, 4, 4); }, 1, 1,
     rows({".#.", "#.#", ".#."})},
    {"ellipse_4x4_box_less_corners", [](Surface& s) { oval(s, solid(), 1, 1, 5, 5); }, 1, 1,
     rows({".##.", "#oo#", "#oo#", ".##."})},
    {"ellipse_5x5_filled", [](Surface& s) { oval(s, solid(), 1, 1, 6, 6); }, 1, 1,
     rows({".###.", "#ooo#", "#ooo#", "#ooo#", ".###."})},
    {"ellipse_5x5_outline", [](Surface& s) { oval(s, hollow(), 1, 1, 6, 6); }, 1, 1,
     rows({".###.", "#...#", "#...#", "#...#", ".###."})},
    {"ellipse_flat_box_is_box", [](Surface& s) { oval(s, solid(), 1, 1, 9, 3); }, 1, 1,
     rows({"########", "########"})},
    {"ellipse_wide_pen_stamps_dots",
     [](Surface& s) { raster_ellipse(s, pen(3), hollow(), 2, 2, 5, 5); }, 1, 1,
     rows({"..#..", ".###.", "#####", ".###.", "..#.."})},
    {"triangle_brush_top_left_rule",
     [](Surface& s) {
       // Pixels on the top and left edges belong to the fill and those on the slanted edge do not:
       // only x + y < 4 is painted, so row 0 has four pixels and row 3 one.
       const int64_t xs[3] = {0, 4, 0}, ys[3] = {0, 0, 4};
       raster_triangle_fill(s, BRUSH_COLOUR, xs, ys);
     },
     0, 0, rows({"oooo.", "ooo..", "oo...", "o....", "....."})},
    {"triangle_outline_over_fill",
     [](Surface& s) {
       // Same corners as the fill above. The pen now also takes the slanted edge, where x + y = 4,
       // so row 0 grows to five pixels. Each side omits its end pixel, but the next side starts
       // there, which closes the outline.
       const int64_t xs[3] = {0, 4, 0}, ys[3] = {0, 0, 4};
       raster_triangle(s, pen(0), solid(), xs, ys);
     },
     0, 0, rows({"#####", "#oo#.", "#o#..", "##...", "#...."})},
    {"triangle_outline_only",
     [](Surface& s) {
       // The slanted side falls one row in two columns. At column 2 it is at 1.5 and the tie goes
       // to row 1, at column 4 it is at 2.5 and goes to row 2, so its pixels come in pairs.
       const int64_t xs[3] = {1, 7, 1}, ys[3] = {1, 4, 4};
       raster_triangle(s, pen(1), hollow(), xs, ys);
     },
     1, 1, rows({"##.....", "#.##...", "#...##.", "#######"})},
    {"triangle_wide_pen_strips_and_joins",
     [](Surface& s) {
       // With a pen of 3 the strokes reach one pixel beyond the corners and leave no hole: the
       // upper one covers rows 1 to 3, the left one columns 1 to 3, and the slanted one already
       // reaches (4,4).
       const int64_t xs[3] = {2, 8, 2}, ys[3] = {2, 2, 8};
       raster_triangle(s, pen(3), hollow(), xs, ys);
     },
     1, 1,
     rows({".#######.", "#########", "########.", "########.", "#######..", "######...",
           "#####....", "####.....", ".##......", "........."})},
    {"wide_line_strip_and_round_ends", [](Surface& s) { line(s, 3, 10, 10, 20, 10); }, 8, 8,
     rows({"...............", "..###########..", ".#############.", "..###########..",
           "..............."})},
    {"wide_vertical_line_even_width_extra_column_left", [](Surface& s) { line(s, 2, 5, 3, 5, 6); },
     3, 1, rows({"...", ".##", ".##", ".##", ".##", ".##", "..."})},
    {"dot_width_2_block_up_left", [](Surface& s) { line(s, 2, 5, 5, 5, 5); }, 3, 3,
     rows({"....", ".##.", ".##.", "...."})},
    {"dot_width_3_plus", [](Surface& s) { line(s, 3, 5, 5, 5, 5); }, 3, 3,
     rows({".....", "..#..", ".###.", "..#..", "....."})},
    {"dot_width_4_disc", [](Surface& s) { line(s, 4, 5, 5, 5, 5); }, 2, 2,
     rows({"......", "..##..", ".####.", ".####.", "..##..", "......"})},
    {"pixel_set", [](Surface& s) { raster_pixel(s, 2, 1, PEN_COLOUR); }, 0, 0,
     rows({"...", "..#"})},
};

// The case name becomes the test's name, so it must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(PixelRules, RasterShapes, ::testing::ValuesIn(SHAPE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A larger ellipse: the outline is symmetric, thin, a closed 8-connected chain on the ideal curve,
// and the fill spans exactly from its leftmost to its rightmost pixel on each row.
struct EllipseBoxCase {
  // Left, top, right and bottom of the bounding box, the last two exclusive.
  int64_t l, t, r, b;
};

class LargeEllipse : public ::testing::TestWithParam<EllipseBoxCase> {};

TEST_P(LargeEllipse, OutlineIsSymmetricClosedChainOnTheCurve) {
  const auto [l, t, r, b] = GetParam();
  Surface s;
  surface_init(s, 64, 64, BACKGROUND);
  raster_ellipse(s, pen(0), hollow(), l, t, r, b);
  auto on = [&](int64_t x, int64_t y) { return surface_pixel(s, x, y) == PEN_COLOUR; };
  // Right and bottom are exclusive, hence the - 1. For the box 3 to 40 the centre is (3 + 40 - 1)
  // / 2 = 21 and the half-axis 18; for 5 to 43 the centre falls between pixels at 23.5. Dividing
  // by 2.0 keeps that half.
  const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
  const double a = (r - l - 1) / 2.0, bb = (b - t - 1) / 2.0;
  for (int64_t y = 0; y < 64; ++y) {
    for (int64_t x = 0; x < 64; ++x) {
      if (!on(x, y)) continue;
      EXPECT_TRUE(x >= l && x < r && y >= t && y < b) << x << "," << y;
      // Mirrors the pixel within the box: with l = 3 and r = 40, column 3 pairs with 3 + 40 - 1 -
      // 3 = 39.
      EXPECT_TRUE(on(l + r - 1 - x, y) && on(x, t + b - 1 - y))
          << "asymmetric at " << x << "," << y;
      int neighbours = 0;
      // Looks at the eight pixels around this one; (dx || dy) leaves out the pixel itself. In a
      // closed chain each pixel has one neighbour before it and one after, so fewer than two means
      // a gap.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && on(x + dx, y + dy);
      EXPECT_GE(neighbours, 2) << "chain broken at " << x << "," << y;
      // Within half a pixel (plus slack for the slope) of the ideal ellipse.
      const double radial = std::hypot((x - cx) / a, (y - cy) / bb);
      // radial is 1 on the ideal curve and has no unit. Multiplying the deviation by the shorter
      // half-axis turns it into roughly a distance in pixels, which must stay below one. In the
      // flat box that half-axis is 3.
      const double scale = std::min(a, bb);
      EXPECT_LT(std::abs(radial - 1.0) * scale, 1.0) << "off the curve at " << x << "," << y;
    }
  }
  // Every box side is touched.
  bool top = false, left = false;
  // Top and left are enough, because the mirror check above carries the result over to bottom and
  // right.
  for (int64_t x = l; x < r; ++x) top = top || on(x, t);
  for (int64_t y = t; y < b; ++y) left = left || on(l, y);
  EXPECT_TRUE(top && left);

  // Filled: each row is one run with outline pixels at both ends.
  Surface f;
  // The filled ellipse gets its own surface so that on() still reads the bare outline on s.
  surface_init(f, 64, 64, BACKGROUND);
  raster_ellipse(f, pen(0), solid(), l, t, r, b);
  for (int64_t y = t; y < b; ++y) {
    int64_t first = -1, last = -1;
    // Scans the full surface width, not just the box, so paint left or right of the outline moves
    // first or last and is noticed. A first of -1 means an empty row, and ASSERT stops before it
    // is used as a column.
    for (int64_t x = 0; x < 64; ++x)
      if (surface_pixel(f, x, y) != BACKGROUND) {
        if (first < 0) first = x;
        last = x;
      }
    ASSERT_GE(first, 0) << "row " << y << " empty";
    for (int64_t x = first; x <= last; ++x) EXPECT_NE(surface_pixel(f, x, y), BACKGROUND);
    EXPECT_TRUE(on(first, y) && on(last, y)) << "fill does not end on the outline, row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(PixelRules, LargeEllipse,
                         ::testing::Values(EllipseBoxCase{3, 2, 40, 31},     // whole-pixel centre
                                           EllipseBoxCase{5, 4, 43, 60},     // half-pixel centre
                                           EllipseBoxCase{10, 20, 60, 27},   // flat
                                           EllipseBoxCase{30, 1, 36, 63}));  // tall and thin

// The same shape drawn on a small surface and, shifted, on a large one paints the same pixels
// where the two overlap: clipping never changes which pixels are chosen.
struct ClipCase {
  // The draw function adds its second argument to both coordinates, so one case can be drawn at
  // two places.
  const char* name;
  std::function<void(Surface&, int64_t)> draw;  // draws shifted by the offset on both axes
};

class RasterClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RasterClipping, OnSurfacePixelsMatchUnclippedDrawing) {
  // The large surface is 40 + 2 * 100 = 240 wide. The outermost coordinates in the table, -73 and
  // 95, land at 27 and 195 there, so nothing is clipped and the result can serve as the reference.
  constexpr int SMALL = 40, SHIFT = 100;
  Surface small, large;
  surface_init(small, SMALL, SMALL, BACKGROUND);
  surface_init(large, SMALL + 2 * SHIFT, SMALL + 2 * SHIFT, BACKGROUND);
  GetParam().draw(small, 0);
  GetParam().draw(large, SHIFT);
  EXPECT_EQ(picture(small, 0, 0, SMALL, SMALL), picture(large, SHIFT, SHIFT, SMALL, SMALL));
  // Two blank pictures would also be equal; this makes sure the case really paints on the small
  // surface.
  EXPECT_GT(painted_count(small), 0);
}

const ClipCase CLIP_CASES[] = {
    {"thin_shallow_line", [](Surface& s, int64_t d) { line(s, 0, d - 73, d + 5, d + 90, d + 31); }},
    {"thin_steep_line_reversed",
     [](Surface& s, int64_t d) { line(s, 0, d + 60, d + 95, d - 3, d - 40); }},
    {"thin_line_with_ties",
     [](Surface& s, int64_t d) { line(s, 0, d - 50, d - 25, d + 70, d + 35); }},
    {"wide_diagonal_line",
     [](Surface& s, int64_t d) { line(s, 5, d - 30, d - 20, d + 70, d + 50); }},
    {"ellipse_across_corner",
     [](Surface& s, int64_t d) {
       // The box runs from (-45,-30) to (25,19), so only the lower right part of the ellipse is on
       // the small surface.
       raster_ellipse(s, pen(0), solid(), d - 45, d - 30, d + 25, d + 19);
     }},
    {"wide_ellipse_across_edge",
     [](Surface& s, int64_t d) {
       raster_ellipse(s, pen(4), hollow(), d + 10, d - 20, d + 55, d + 30);
     }},
    {"triangle_across_edges",
     [](Surface& s, int64_t d) {
       // All three corners lie off the small surface, yet its sides and fill cross it, so clipping
       // cannot rely on a visible corner.
       const int64_t xs[3] = {d - 30, d + 70, d + 10}, ys[3] = {d + 5, d - 20, d + 80};
       raster_triangle(s, pen(0), solid(), xs, ys);
     }},
    {"wide_rectangle_across_edges",
     [](Surface& s, int64_t d) {
       // Only the upper edge is visible: a pen of 7 around row 3 covers rows 0 to 6, with brush
       // below. The other three edges are off the small surface.
       raster_rectangle(s, pen(7), solid(), d - 10, d + 3, d + 60, d + 90);
     }},
};

INSTANTIATE_TEST_SUITE_P(PixelRules, RasterClipping, ::testing::ValuesIn(CLIP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls far outside the surface, as the kit can make them from 32-bit values: each returns at once
// (the work is bounded by the surface) and paints what the geometry says.
constexpr int64_t BIG = int64_t{1} << 31;

// The check is a function because these results are stated by geometry, such as one full row,
// rather than drawn as a picture.
struct ExtremeCase {
  const char* name;
  std::function<void(Surface&)> draw;
  std::function<void(const Surface&)> check;
};

class RasterExtremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(RasterExtremes, BoundedAndExact) {
  Surface s;
  surface_init(s, 64, 16, BACKGROUND);
  GetParam().draw(s);
  GetParam().check(s);
}

// Compares painted with y == row for each pixel, so a gap in the row fails as well as paint
// elsewhere.
void expect_only_row(const Surface& s, int row) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      EXPECT_EQ(surface_pixel(s, x, y) != BACKGROUND, y == row) << x << "," << y;
}

void expect_only_column(const Surface& s, int column) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      EXPECT_EQ(surface_pixel(s, x, y) != BACKGROUND, x == column) << x << "," << y;
}

void expect_all(const Surface& s) {
  EXPECT_EQ(painted_count(s), s.width * s.height);
}
void expect_none(const Surface& s) {
  EXPECT_EQ(painted_count(s), 0);
}

// Expected results follow from the midpoint or the reach. The line from (-BIG, 5) to (BIG, 7) is
// at row 6 at column 0 and hardly moves over 64 columns, so it paints row 6 alone. The huge circle
// touches column 0 at row 8, and with a radius of BIG its curve stays within that column for all
// 16 rows.
const ExtremeCase EXTREME_CASES[] = {
    {"long_shallow_line_clipped_run", [](Surface& s) { line(s, 0, -BIG, 5, BIG, 7); },
     [](const Surface& s) { expect_only_row(s, 6); }},
    {"long_steep_line_clipped_run", [](Surface& s) { line(s, 1, 9, BIG, 11, -BIG); },
     [](const Surface& s) { expect_only_column(s, 10); }},
    {"line_past_surface_paints_nothing",
     [](Surface& s) { line(s, 0, -BIG, -BIG, BIG, -BIG + 100); }, expect_none},
    {"huge_width_line_covers_surface", [](Surface& s) { line(s, INT32_MAX, 3, 3, 4, 4); },
     expect_all},
    {"huge_width_long_line_covers_surface",
     [](Surface& s) { line(s, INT32_MAX, -2 * BIG, -BIG, 2 * BIG, BIG); }, expect_all},
    {"huge_circle_edge_is_exact",
     [](Surface& s) { oval(s, hollow(), 0, 8 - BIG, 2 * BIG + 1, 8 + BIG + 1); },
     [](const Surface& s) { expect_only_column(s, 0); }},
    {"huge_filled_circle_covers_surface",
     [](Surface& s) { oval(s, solid(), -2 * BIG, -2 * BIG, 2 * BIG, 2 * BIG); },
     [](const Surface& s) { EXPECT_EQ(surface_pixel(s, 5, 5), BRUSH_COLOUR); }},
    {"huge_width_small_ellipse_covers_surface",
     [](Surface& s) { raster_ellipse(s, pen(INT32_MAX), hollow(), 10, 4, 20, 12); }, expect_all},
    {"huge_width_huge_ellipse_reaches_centre",
     [](Surface& s) {
       // The pen reaches about 2^30 to each side of the outline and the radius is only 2^29, so
       // the stroke closes over the centre, where the surface lies.
       raster_ellipse(s, pen(INT32_MAX), hollow(), -BIG / 4, -BIG / 4, BIG / 4, BIG / 4);
     },
     expect_all},
    {"huge_width_huger_ellipse_misses_centre",
     [](Surface& s) {
       // Here the radius is 2^32, four times the pen's reach, so the stroke stays far from the
       // surface.
       raster_ellipse(s, pen(INT32_MAX), hollow(), -2 * BIG, -2 * BIG, 2 * BIG, 2 * BIG);
     },
     expect_none},
    {"huge_rectangle_ring_off_surface",
     [](Surface& s) {
       // The edges lie 2^32 away on each side; the surface is inside the ring, which a hollow
       // brush leaves unpainted.
       raster_rectangle(s, pen(0), hollow(), -2 * BIG, -2 * BIG, 2 * BIG, 2 * BIG);
     },
     expect_none},
    {"huge_wide_rectangle_edge_through_surface",
     [](Surface& s) { raster_rectangle(s, pen(3), hollow(), -BIG, 8, BIG, 2 * BIG); },
     [](const Surface& s) {
       // The upper edge runs along row 8 and a pen of 3 covers rows 7 to 9. One column is enough
       // to show it, as the edge spans the whole width.
       for (int y = 0; y < s.height; ++y)
         EXPECT_EQ(surface_pixel(s, 20, y) != BACKGROUND, y >= 7 && y <= 9) << y;
     }},
    {"huge_triangle_covers_surface",
     [](Surface& s) {
       // At row 0 the triangle is still 2^31 wide to either side of column 0, so the whole surface
       // is inside it and shows the brush.
       const int64_t xs[3] = {-2 * BIG, 2 * BIG, 0}, ys[3] = {-2 * BIG, -2 * BIG, 2 * BIG};
       raster_triangle(s, pen(0), solid(), xs, ys);
     },
     [](const Surface& s) { EXPECT_EQ(surface_pixel(s, 30, 8), BRUSH_COLOUR); }},
    {"huge_wide_triangle_bounded",
     [](Surface& s) {
       // The upper side follows row 8 across the surface, and the pen's reach of about 2^30 covers
       // all 16 rows.
       const int64_t xs[3] = {-BIG, BIG, 0}, ys[3] = {8, 8, BIG};
       raster_triangle(s, pen(INT32_MAX), hollow(), xs, ys);
     },
     expect_all},
    {"int64_limits_do_not_crash",
     [](Surface& s) {
       // The distance between these coordinates does not fit in int64_t, and one pen width is
       // negative. The check asks only that the calls return and that something was painted.
       raster_line(s, pen(INT64_MAX), INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX);
       raster_line(s, pen(0), INT64_MIN, 3, INT64_MAX, 3);
       raster_ellipse(s, pen(INT64_MIN), solid(), INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX);
       raster_rectangle(s, pen(INT64_MAX), solid(), INT64_MAX, INT64_MIN, INT64_MIN, INT64_MAX);
       raster_pixel(s, INT64_MIN, INT64_MAX, PEN_COLOUR);
     },
     [](const Surface& s) { EXPECT_GT(painted_count(s), 0); }},
};

INSTANTIATE_TEST_SUITE_P(PixelRules, RasterExtremes, ::testing::ValuesIn(EXTREME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A wide pen's ellipse by its definition: the round dot of the pen's width stamped on every pixel
// of the one-pixel outline.
Surface stamped_wide_ellipse(int size, int64_t w, int64_t l, int64_t t, int64_t r, int64_t b) {
  Surface outline;
  surface_init(outline, size, size, BACKGROUND);
  raster_ellipse(outline, pen(1), hollow(), l, t, r, b);
  Surface out;
  surface_init(out, size, size, BACKGROUND);
  const Brush dot_brush{false, PEN_COLOUR};
  // Places the w x w dot around the pixel. For w = 3, h is 1 and the dot covers x - 1 to x + 1;
  // for w = 4, h is 2 and it covers x - 2 to x + 1, the extra pixel going up and left as with wide
  // lines.
  const int64_t h = w / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (surface_pixel(outline, x, y) == PEN_COLOUR)
        raster_ellipse(out, pen(1), dot_brush, x - h, y - h, x - h + w, y - h + w);
  return out;
}

// The outline must lie within the surface for the stamped picture to be whole.
TEST(WideEllipse, SmallAndMediumPensAreTheUnionOfDotsOnTheOutline) {
  constexpr int SMALL = 48;
  for (int64_t w = 2; w <= 9; ++w)
    for (int64_t width = 3; width <= 26; ++width)
      for (int64_t height = 3 + width % 2; height <= 26; height += 2) {
        const int64_t l = 10 + width % 4, t = 11 - height % 3;
        Surface got;
        surface_init(got, SMALL, SMALL, BACKGROUND);
        raster_ellipse(got, pen(w), hollow(), l, t, l + width, t + height);
        // ASSERT stops at the first mismatch, which keeps one broken rule from producing thousands
        // of failures.
        ASSERT_EQ(got.pixels, stamped_wide_ellipse(SMALL, w, l, t, l + width, t + height).pixels)
            << "pen " << w << ", box " << width << " x " << height;
      }
  constexpr int SIZE = 96;
  // Pens up to 64 on a 96 x 96 surface, one of them far wider than its 16 x 16 box, so the middle
  // closes completely. The outlines themselves stay on the surface.
  const struct {
    int64_t w, l, t, r, b;
  } MEDIUM[] = {{17, 20, 25, 80, 70}, {24, 30, 30, 70, 40}, {40, 42, 20, 53, 76},
                {33, 25, 27, 72, 71}, {64, 40, 40, 56, 56}, {12, 10, 45, 86, 51}};
  for (const auto& c : MEDIUM) {
    Surface got;
    surface_init(got, SIZE, SIZE, BACKGROUND);
    raster_ellipse(got, pen(c.w), hollow(), c.l, c.t, c.r, c.b);
    EXPECT_EQ(got.pixels, stamped_wide_ellipse(SIZE, c.w, c.l, c.t, c.r, c.b).pixels)
        << "pen " << c.w << ", box (" << c.l << "," << c.t << ")-(" << c.r << "," << c.b << ")";
  }
}

// Pens and ellipses both hundreds of pixels across are drawn from the two parallel curves: the
// result may differ from the dot union only along the stroke's edges.
TEST(WideEllipse, HugePensAndEllipsesFollowTheDotUnionUpToTheEdges) {
  constexpr int SIZE = 420;
  // Each outline fits the 420 x 420 surface, as the stamped reference requires, though the strokes
  // run past its edges.
  const struct {
    int64_t w, l, t, r, b;
  } CASES[] = {{300, 60, 60, 361, 321},
               {301, 70, 40, 351, 381},
               {520, 100, 110, 330, 310},
               {270, 30, 120, 390, 300}};
  for (const auto& c : CASES) {
    Surface got;
    surface_init(got, SIZE, SIZE, BACKGROUND);
    raster_ellipse(got, pen(c.w), hollow(), c.l, c.t, c.r, c.b);
    const Surface want = stamped_wide_ellipse(SIZE, c.w, c.l, c.t, c.r, c.b);
    int differ = 0, painted = 0;
    for (int y = 0; y < SIZE; ++y)
      for (int x = 0; x < SIZE; ++x) {
        const bool in = surface_pixel(want, x, y) != BACKGROUND;
        painted += in;
        // Pixels on which both pictures agree need no further look; the rest are the differences
        // to be judged.
        if (in == (surface_pixel(got, x, y) != BACKGROUND)) continue;
        ++differ;
        bool edge = false;  // the reference changes within two pixels
        // Searches the 5 x 5 block around the pixel for one whose reference state is the opposite.
        // Near the border this reads up to two pixels off the surface, so surface_pixel must
        // accept such coordinates.
        for (int dy = -2; dy <= 2 && !edge; ++dy)
          for (int dx = -2; dx <= 2 && !edge; ++dx)
            edge = (surface_pixel(want, x + dx, y + dy) != BACKGROUND) != in;
        EXPECT_TRUE(edge) << "pen " << c.w << ": (" << x << "," << y << ") is far from the edge";
        // One stray pixel is enough to fail; returning here avoids a message for each of the
        // others.
        if (!edge) return;
      }
    EXPECT_GT(painted, 0);
    // Even along the edges, fewer than one pixel in fifty of the painted area may differ.
    EXPECT_LT(differ, painted / 50) << "pen " << c.w;
  }
}

TEST(RasterOrder, OutlinePaintedOverBrush) {
  Surface s;
  surface_init(s, 16, 16, BACKGROUND);
  raster_ellipse(s, pen(0), solid(), 2, 2, 12, 9);
  // The box covers columns 2 to 11 and rows 2 to 8, so (7,2) is in the middle of the top edge,
  // where fill and outline meet, and (7,5) is well inside.
  EXPECT_EQ(surface_pixel(s, 7, 2), PEN_COLOUR);
  EXPECT_EQ(surface_pixel(s, 7, 5), BRUSH_COLOUR);
}

TEST(RasterSurface, EmptySurfaceAcceptsEveryCall) {
  Surface s;
  // With no pixels at all, the operations must clip everything away and return; any write would
  // fall outside the buffer.
  surface_init(s, 0, 0, BACKGROUND);
  const int64_t xs[3] = {0, 4, 0}, ys[3] = {0, 0, 4};
  raster_triangle(s, pen(3), solid(), xs, ys);
  raster_rectangle(s, pen(0), solid(), 0, 0, 5, 5);
  raster_ellipse(s, pen(5), solid(), 0, 0, 5, 5);
  raster_line(s, pen(0), 0, 0, 5, 5);
  raster_pixel(s, 0, 0, PEN_COLOUR);
  EXPECT_TRUE(s.pixels.empty());
}

}  // namespace
