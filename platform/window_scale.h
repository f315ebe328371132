// How many device pixels a picture pixel of the graphics window takes on a scaled display, and
// where the picture stands on a fullscreen monitor.
#pragma once

#include <cstdint>

// The largest whole factor not above the display's scale at which a picture of
// picture_width x picture_height fits a room of room_width x room_height device pixels (the
// monitor's work area less what the window adds around the picture); at least 1.
int32_t window_scale_factor(int32_t display_scale, int32_t picture_width, int32_t picture_height,
                            int64_t room_width, int64_t room_height);

// The picture's place in a fullscreen window, in device pixels: each picture pixel a square of
// factor x factor, its top-left corner at (x, y), black around it.
struct PictureLayout {
  int32_t factor = 1;
  int64_t x = 0;
  int64_t y = 0;
};

// The largest whole factor at which the picture fits the screen (at least 1: on a screen smaller
// than the picture it stands cut at the centre), centred with whole-pixel margins.
PictureLayout fullscreen_picture_layout(int32_t picture_width, int32_t picture_height,
                                        int64_t screen_width, int64_t screen_height);

// The picture pixel under a device position of the window, so that a click lands on the same
// pixel however large the picture is shown; false on the black around it.
bool picture_pixel_at(const PictureLayout& layout, int32_t picture_width, int32_t picture_height,
                      double device_x, double device_y, int32_t* column, int32_t* row);
