// The graphics window's whole scale factor on scaled displays and small screens, and the
// picture's place and click mapping in fullscreen.
#include "platform/window_scale.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks, case by case, the whole factor a picture is enlarged by and what follows from it. One
// test feeds window_scale_factor with display scales and room sizes. The fullscreen tests build a
// layout with fullscreen_picture_layout, compare its factor and corner with the table of monitors,
// and hand such layouts to picture_pixel_at to turn device positions back into picture pixels. Two
// tests share the table, so a row added there also goes through the click mapping.
TEST(WindowScale, LargestWholeFactorNotAboveTheDisplayScaleThatFitsTheRoom) {
  struct Case {
    int32_t display_scale, picture_width, picture_height;
    int64_t room_width, room_height;
    int32_t factor;
    const char* what;
  };
  // The game's drawing area is 601 x 501; a menu bar of 25 logical pixels is 50 device pixels
  // at scale 2.
  const Case cases[] = {
      {1, 601, 501, 1280, 1024 - 25, 1, "a scale-1 display keeps single pixels"},
      {1, 601, 501, 3840, 2160, 1, "never above the display's scale"},
      {2, 601, 501, 1280, 1024 - 50, 1, "doubled is 1002 high: too tall for 974"},
      {2, 601, 501, 3840, 2160 - 50, 2, "a large screen doubles"},
      {2, 601, 501, 1202, 1002, 2, "an exact fit is a fit"},
      {2, 601, 501, 1202, 1001, 1, "one row short is not"},
      {2, 601, 501, 1201, 1002, 1, "one column short is not"},
      {3, 601, 501, 1280, 1024 - 75, 1, "scale 3 on a 1024-line screen: only single fits"},
      {3, 601, 501, 1920, 1080 - 75, 2, "scale 3 on a 1080-line screen: double fits"},
      {3, 601, 501, 2560, 1600 - 75, 3, "scale 3 on a 1600-line screen: triple fits"},
      {4, 601, 501, 2560, 1440 - 100, 2, "scale 4 on a 1440-line screen: double fits"},
      {4, 601, 501, 2400, 2160 - 100, 3, "a narrow work area limits the width: triple fits"},
      {2, 601, 501, 500, 400, 1, "a room smaller than the picture still gives 1"},
      {2, 601, 501, 0, 0, 1, "no room at all gives 1"},
      {2, 601, 501, -10, -10, 1, "a negative room gives 1"},
      {0, 601, 501, 3840, 2160, 1, "a display scale below 1 counts as 1"},
      {-3, 601, 501, 3840, 2160, 1, "a negative display scale counts as 1"},
      {2, 601, 501, INT64_MAX, INT64_MAX, 2, "a huge room is bounded by the display's scale"},
      {INT32_MAX, 601, 501, 3840, 2160, 4, "a huge display scale is bounded by the room"},
  };
  for (const Case& c : cases) {
    // The smallest of the three limits decides, but the factor stays at least 1. For scale 4 in
    // 2400 x 2060, 2400 / 601 gives 3 and 2060 / 501 gives 4, so the width decides.
    EXPECT_EQ(window_scale_factor(c.display_scale, c.picture_width, c.picture_height, c.room_width,
                                  c.room_height),
              c.factor)
        << c.what;
  }
}

// A screen's size with the layout expected on it. x and y are half the space left over, rounded
// toward zero: 1366 x 768 at factor 1 leaves 765 and 267, giving 382 and 133. On a screen smaller
// than the picture they turn negative, as (480 - 501) / 2 gives -10.
struct Monitor {
  int64_t width, height;
  int32_t factor;
  int64_t x, y;
  const char* what;
};

// The game's drawing area is 601 x 501 picture pixels.
constexpr Monitor MONITORS[] = {
    {1280, 1024, 2, 39, 11, "1280 x 1024 doubles"},
    {1366, 768, 1, 382, 133, "768 lines hold only single pixels"},
    {1920, 1080, 2, 359, 39, "full HD doubles: 1002 of 1080 lines"},
    {2560, 1440, 2, 679, 219, "1440 lines double: triple needs 1503"},
    {2560, 1600, 3, 378, 48, "1600 lines triple"},
    {3840, 2160, 4, 718, 78, "4K quadruples"},
    {1503, 1503, 2, 150, 250, "the width limits: 1803 columns would be needed for triple"},
    {601, 501, 1, 0, 0, "an exact fit at single pixels"},
    {800, 480, 1, 99, -10, "a screen lower than the picture shows it cut at the centre"},
    {0, 0, 1, -300, -250, "no screen at all still gives factor 1"},
};

TEST(FullscreenLayout, LargestWholeFactorThatFitsTheMonitorCentredOnBlack) {
  for (const Monitor& m : MONITORS) {
    const PictureLayout layout = fullscreen_picture_layout(601, 501, m.width, m.height);
    EXPECT_EQ(layout.factor, m.factor) << m.what;
    EXPECT_EQ(layout.x, m.x) << m.what;
    EXPECT_EQ(layout.y, m.y) << m.what;
  }
}

TEST(FullscreenLayout, ClickLandsOnThePicturePixelUnderItAtEveryFactor) {
  struct Pixel {
    int32_t column, row;
  };
  // Corners, the centre (the kit's origin, 300, 250) and a point off the diagonal.
  constexpr Pixel PIXELS[] = {{0, 0}, {600, 0}, {0, 500}, {600, 500}, {300, 250}, {310, 245}};
  for (const Monitor& m : MONITORS) {
    const PictureLayout layout = fullscreen_picture_layout(601, 501, m.width, m.height);
    for (const Pixel& p : PIXELS) {
      // Every device pixel of the square that shows the picture pixel, first and last.
      for (const int32_t within : {0, layout.factor - 1}) {
        // The corner, plus the squares before this column, plus the offset inside its own square.
        // At 1280 x 1024, column 600 with offset 1 is 39 + 1200 + 1 = 1240.
        const double x = static_cast<double>(layout.x + int64_t{p.column} * layout.factor + within);
        const double y = static_cast<double>(layout.y + int64_t{p.row} * layout.factor + within);
        int32_t column = -1;
        int32_t row = -1;
        // Adding 0.5 aims at the device pixel's centre: 1240.5 lies 1201.5 past the corner, and
        // half of that rounds down to 600. A refusal ends the whole test, as the outputs would
        // mean nothing.
        ASSERT_TRUE(picture_pixel_at(layout, 601, 501, x + 0.5, y + 0.5, &column, &row))
            << m.what << " at " << p.column << "," << p.row;
        EXPECT_EQ(column, p.column) << m.what;
        EXPECT_EQ(row, p.row) << m.what;
      }
    }
  }
}

TEST(FullscreenLayout, ClickOnTheBlackAroundThePictureIsNoPicturePixel) {
  // Factor 2 with the corner at 359, 39, so the picture ends just before 1561 across and 1041
  // down. The clicks below lie half a pixel before the near edges and exactly on the far ones.
  const PictureLayout layout = fullscreen_picture_layout(601, 501, 1920, 1080);
  // The pair is not reset between clicks, so the checks after the loop cover every call.
  int32_t column = 7;
  int32_t row = 7;
  const struct {
    double x, y;
    const char* what;
  } outside[] = {
      {358.5, 500, "left of the picture"},
      {359.0 + 1202, 500, "right of the picture"},
      {900, 38.5, "above it"},
      {900, 39.0 + 1002, "below it"},
      {0, 0, "the screen's corner"},
  };
  for (const auto& o : outside) {
    EXPECT_FALSE(picture_pixel_at(layout, 601, 501, o.x, o.y, &column, &row)) << o.what;
  }
  EXPECT_EQ(column, 7) << "a click outside leaves the outputs alone";
  EXPECT_EQ(row, 7);
}

}  // namespace
