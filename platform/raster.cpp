// Raster stub.
#include "platform/raster.h"

void raster_triangle(Surface&, const Pen&, const Brush&, const int64_t[3], const int64_t[3]) {}
void raster_rectangle(Surface&, const Pen&, const Brush&, int64_t, int64_t, int64_t, int64_t) {}
void raster_ellipse(Surface&, const Pen&, const Brush&, int64_t, int64_t, int64_t, int64_t) {}
void raster_line(Surface&, const Pen&, int64_t, int64_t, int64_t, int64_t) {}
void raster_pixel(Surface&, int64_t, int64_t, uint32_t) {}
