// A point in kit coordinates: the origin at the picture's centre, y upward.
#pragma once

#include <cstdint>

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};
