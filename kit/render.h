// The renderer's request record: each drawing call fills one after its corrections and hands it
// to vexlo_render (kit/draw.cpp).
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>

// The largest character size a text request carries: the text call corrects larger ones to it.
constexpr int32_t VEXLO_MAX_TEXT_SIZE = 127;

// Shapes of a draw request.
enum {
  VEXLO_SHAPE_TRIANGLE = 0,
  VEXLO_SHAPE_RECTANGLE = 1,
  VEXLO_SHAPE_OVAL = 2,
  VEXLO_SHAPE_LINE = 3,
  VEXLO_SHAPE_PIXEL = 4,
  VEXLO_SHAPE_TEXT = 5,
};

// One drawing call's request to the renderer; it does not outlive the call. A box is stored
// normalised: left = smaller x, top = larger y, right = larger x, bottom = smaller y.
struct vexlo_draw_request {
  int32_t kind;
  int32_t colour;  // already validated, 0..23
  int32_t width;   // 0 = filled (triangle, rectangle, oval); a line carries at least 1
  int32_t x1, y1;
  int32_t x2;  // a text request: the character size
  union {
    int32_t y2;
    const char* text;  // a text request: the caller's string, read only while rendering
  };
  int32_t x3, y3;  // a text request: x3 is its encoding (VEXLO_TEXT_*)
};

// Renders one request into the picture and sets picture_dirty.
void vexlo_render(const vexlo_draw_request* request);
// The colour if it is 0..23; otherwise the illegal-colour message and red.
int32_t vexlo_check_colour(int32_t colour);
