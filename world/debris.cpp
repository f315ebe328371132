// Debris pieces shared by bombed buildings and aircraft brought down.
#include "world/debris.h"

#include <vexlo/vexlo.h>

void draw_and_move_debris(DebrisPiece* pieces, int32_t count, int32_t drop) {
  for (int32_t n = 0; n < count; ++n) {
    const DebrisPiece& p = pieces[n];
    vexlo_draw_triangle(p.colour, p.x + p.dx1, p.y + p.dy1, p.x + p.dx2, p.y + p.dy2, p.x + p.dx3,
                        p.y + p.dy3, 3);
  }
  for (int32_t n = 0; n < count; ++n) {
    pieces[n].x += pieces[n].vx;
    pieces[n].y += pieces[n].vy - drop;
  }
}
