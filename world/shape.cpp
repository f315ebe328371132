// The one drawing loop of table shapes.
#include "world/shape.h"

#include <vexlo/vexlo.h>

// Turns each table item into picture coordinates, then hands it to the matching kit primitive;
// later items paint over earlier ones.
void draw_shape(std::span<const ShapeItem> shape, Point origin, int32_t direction,
                int32_t own_colour) {
  for (const ShapeItem& item : shape) {
    const int32_t colour = item.colour == SHAPE_OWN_COLOUR ? own_colour : item.colour;
    Point p[SHAPE_MAX_POINTS];
    // Relies on count being at most SHAPE_MAX_POINTS, since p has no more room.
    for (int32_t k = 0; k < item.count; ++k) {
      // Only a is mirrored: with origin.x 100 and direction -1, a = 12 lands at 88.
      p[k] = {origin.x + item.points[k].a * direction, origin.y + item.points[k].b};
    }
    switch (item.kind) {
      case SHAPE_RECTANGLE:
        vexlo_draw_rectangle(colour, p[0].x, p[0].y, p[1].x, p[1].y, item.width);
        break;
      case SHAPE_TRIANGLE:
        vexlo_draw_triangle(colour, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, item.width);
        break;
      case SHAPE_PATH:
        // Stops one short of the last point, so a path of one point or none draws nothing.
        for (int32_t k = 0; k + 1 < item.count; ++k)
          vexlo_draw_line(colour, p[k].x, p[k].y, p[k + 1].x, p[k + 1].y, item.width);
        break;
      case SHAPE_CIRCLE:
        vexlo_draw_circle(colour, p[0].x, p[0].y, item.width);
        break;
      case SHAPE_PIXEL:
        vexlo_draw_pixel(colour, p[0].x, p[0].y);
        break;
    }
  }
}
