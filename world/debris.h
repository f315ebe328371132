// Debris pieces shared by bombed buildings and aircraft brought down.
#pragma once

#include <cstdint>

// A piece of debris: a small triangle around (x, y) that moves by (vx, vy) less a drop shared
// by its whole set.
struct DebrisPiece {
  int32_t x = 0, y = 0;
  int32_t vx = 0, vy = 0;
  int32_t colour = 0;
  int32_t dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0, dx3 = 0, dy3 = 0;
};

// Draws each piece where it stands, as a triangle outline of width 3, then moves it by its
// velocity less the drop that its whole set shares this pass.
void draw_and_move_debris(DebrisPiece* pieces, int32_t count, int32_t drop);
