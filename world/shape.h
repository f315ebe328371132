// Shapes drawn from tables: the trucks, the aircraft and the title's planes.
//
// A shape is a list of items, each a kit primitive whose points are offsets (a, b) from the
// shape's origin; a is multiplied by the direction (+1 or -1), which mirrors the shape.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "world/point.h"

enum ShapeKind { SHAPE_RECTANGLE, SHAPE_TRIANGLE, SHAPE_PATH, SHAPE_CIRCLE, SHAPE_PIXEL };

// In place of a kit colour: the colour the drawing is given (the truck or the enemy colour).
constexpr int32_t SHAPE_OWN_COLOUR = -1;
constexpr int32_t SHAPE_MAX_POINTS = 16;

struct ShapeOffset {
  int32_t a, b;
};

struct ShapeItem {
  ShapeKind kind;
  int32_t colour;  // a kit colour or SHAPE_OWN_COLOUR
  // A rectangle's or triangle's outline width (0 fills it), a path's line width, a circle's
  // radius; unused for a pixel.
  int32_t width;
  int32_t count;
  ShapeOffset points[SHAPE_MAX_POINTS];
};

constexpr ShapeItem shape_rectangle(int32_t colour, ShapeOffset p, ShapeOffset q,
                                    int32_t width = 0) {
  return {SHAPE_RECTANGLE, colour, width, 2, {p, q}};
}
constexpr ShapeItem shape_triangle(int32_t colour, ShapeOffset p, ShapeOffset q, ShapeOffset r,
                                   int32_t width = 0) {
  return {SHAPE_TRIANGLE, colour, width, 3, {p, q, r}};
}
// One line from each point to the next.
constexpr ShapeItem shape_path(int32_t colour, int32_t width,
                               std::initializer_list<ShapeOffset> points) {
  ShapeItem item{SHAPE_PATH, colour, width, 0, {}};
  for (const ShapeOffset& p : points) item.points[item.count++] = p;
  return item;
}
constexpr ShapeItem shape_line(int32_t colour, ShapeOffset p, ShapeOffset q, int32_t width) {
  return shape_path(colour, width, {p, q});
}
constexpr ShapeItem shape_circle(int32_t colour, ShapeOffset centre, int32_t radius) {
  return {SHAPE_CIRCLE, colour, radius, 1, {centre}};
}
constexpr ShapeItem shape_pixel(int32_t colour, ShapeOffset p) {
  return {SHAPE_PIXEL, colour, 0, 1, {p}};
}

// Draws the items in order at origin, mirrored by direction, with own_colour for
// SHAPE_OWN_COLOUR.
void draw_shape(std::span<const ShapeItem> shape, Point origin, int32_t direction,
                int32_t own_colour);
