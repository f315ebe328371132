// The graphics window's scale factor: whole factors keep the picture sharp, and the window must
// fit the screen, so a doubled window on a small screen falls back to single pixels.
#include "platform/window_scale.h"

#include <algorithm>

int32_t window_scale_factor(int32_t display_scale, int32_t picture_width, int32_t picture_height,
                            int64_t room_width, int64_t room_height) {
  int64_t factor = display_scale;
  if (picture_width > 0) factor = std::min(factor, room_width / picture_width);
  if (picture_height > 0) factor = std::min(factor, room_height / picture_height);
  return static_cast<int32_t>(std::max<int64_t>(factor, 1));
}
