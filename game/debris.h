// Debris pieces shared by bombed buildings and aircraft brought down.
#pragma once

#include <cstdint>

#include "game/game.h"

// Draws each piece where it stands, as a triangle outline of width 3, then moves it by its
// velocity less the drop that its whole set shares this pass.
void draw_and_move_debris(DebrisPiece* pieces, int32_t count, int32_t drop);
