// How many device pixels a picture pixel of the graphics window takes on a scaled display.
#pragma once

#include <cstdint>

// The largest whole factor not above the display's scale at which a picture of
// picture_width x picture_height fits a room of room_width x room_height device pixels (the
// monitor's work area less what the window adds around the picture); at least 1.
int32_t window_scale_factor(int32_t display_scale, int32_t picture_width, int32_t picture_height,
                            int64_t room_width, int64_t room_height);
