// The graphics window's whole scale factor on scaled displays and small screens.
#include "platform/window_scale.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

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
    EXPECT_EQ(window_scale_factor(c.display_scale, c.picture_width, c.picture_height, c.room_width,
                                  c.room_height),
              c.factor)
        << c.what;
  }
}

}  // namespace
