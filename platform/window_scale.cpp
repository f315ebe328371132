// The graphics window's scale factor: whole factors keep the picture sharp, and the window must
// fit the screen, so a doubled window on a small screen falls back to single pixels. Fullscreen
// takes the largest whole factor the screen holds.
#include "platform/window_scale.h"

#include <algorithm>
#include <cmath>

int32_t window_scale_factor(int32_t display_scale, int32_t picture_width, int32_t picture_height,
                            int64_t room_width, int64_t room_height) {
  int64_t factor = display_scale;
  if (picture_width > 0) factor = std::min(factor, room_width / picture_width);
  if (picture_height > 0) factor = std::min(factor, room_height / picture_height);
  return static_cast<int32_t>(std::max<int64_t>(factor, 1));
}

PictureLayout fullscreen_picture_layout(int32_t picture_width, int32_t picture_height,
                                        int64_t screen_width, int64_t screen_height) {
  PictureLayout layout;
  const int64_t width = std::max<int32_t>(picture_width, 1);
  const int64_t height = std::max<int32_t>(picture_height, 1);
  // Bounded, so that the factor and the picture's device size stay well inside 32 bits.
  const int64_t factor =
      std::clamp<int64_t>(std::min(screen_width / width, screen_height / height), 1, 1024);
  layout.factor = static_cast<int32_t>(factor);
  layout.x = (screen_width - width * factor) / 2;
  layout.y = (screen_height - height * factor) / 2;
  return layout;
}

bool picture_pixel_at(const PictureLayout& layout, int32_t picture_width, int32_t picture_height,
                      double device_x, double device_y, int32_t* column, int32_t* row) {
  const double factor = std::max(layout.factor, 1);
  const double c = std::floor((device_x - static_cast<double>(layout.x)) / factor);
  const double r = std::floor((device_y - static_cast<double>(layout.y)) / factor);
  if (!(c >= 0 && r >= 0 && c < picture_width && r < picture_height)) return false;
  *column = static_cast<int32_t>(c);
  *row = static_cast<int32_t>(r);
  return true;
}
