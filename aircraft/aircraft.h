// Helicopters and bombers: entry, flight and drawing.
#pragma once

#include <cstdint>

struct Game;
struct Helicopter;
struct Bomber;

void draw_helicopter(const Helicopter& h, int32_t colour);
void draw_bomber(const Bomber& b, int32_t colour);
// Advances and draws helicopter slots 0 .. helicopter_count - 1.
void update_helicopters(Game& g);
// Advances and draws bomber slots 0 .. bomber_count - 1, with their bombs.
void update_bombers(Game& g);
