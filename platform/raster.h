// The drawing operations the kit's renderer relies on, on a Surface, in device coordinates.
//
// Coordinates and widths are 64-bit so that any 32-bit kit value mapped to the device (origin
// added, +1 for exclusive edges) fits without overflow. Every operation clips to the surface
// before it iterates: its cost is bounded by the pixels it can touch on the surface, whatever
// the arguments. No allocation per call.
#pragma once

#include <cstdint>

#include "platform/surface.h"

// A solid pen. Width 0 and 1 both draw one-pixel lines; wider pens have round ends and joins.
struct Pen {
  int64_t width = 0;
  uint32_t colour = 0;
};

// A solid brush, or the hollow brush that fills nothing.
struct Brush {
  bool hollow = true;
  uint32_t colour = 0;
};

// Closed three-corner polygon: filled by the top-left rule, then outlined through
// corner 0, 1, 2 and back to 0.
void raster_triangle(Surface& surface, const Pen& pen, const Brush& brush, const int64_t xs[3],
                     const int64_t ys[3]);

// The triangle's interior alone, by the top-left rule (what its brush paints).
void raster_triangle_fill(Surface& surface, uint32_t colour, const int64_t xs[3],
                          const int64_t ys[3]);

// Box from (left, top) to (right, bottom), right and bottom edges exclusive; corners are sorted.
void raster_rectangle(Surface& surface, const Pen& pen, const Brush& brush, int64_t left,
                      int64_t top, int64_t right, int64_t bottom);

// The ellipse inscribed in the box (left, top)-(right, bottom), right and bottom exclusive.
void raster_ellipse(Surface& surface, const Pen& pen, const Brush& brush, int64_t left, int64_t top,
                    int64_t right, int64_t bottom);

// Line from (x1, y1) toward (x2, y2); a one-pixel line does not paint its end pixel.
void raster_line(Surface& surface, const Pen& pen, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

void raster_pixel(Surface& surface, int64_t x, int64_t y, uint32_t colour);
