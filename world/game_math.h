// The game's shared numeric helpers: rounding and angle factors.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Degrees to radians and back, both from pi taken as 3.141592654.
constexpr double DEGREES_TO_RADIANS = 0.017453292522222223;
constexpr double RADIANS_TO_DEGREES = 57.29577950560105;

// Nearest integer, halves away from zero; every real-to-integer conversion in the game uses it.
// Values beyond the 32-bit range saturate (and NaN gives 0) instead of overflowing.
inline int32_t round_int(double v) {
  double r = v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
  if (!(r == r)) return 0;
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}
