// The game's own random generator. The game's pictures are fixed draw by draw, so it must
// not depend on the C library's generator, which differs between platforms.
#pragma once

#include <cstdint>

// Seeds the generator.
void game_srand(uint32_t seed);
// Next value 0..32767: state = state * 214013 + 2531011, bits 16 to 30 of the new state.
int32_t game_rand();
