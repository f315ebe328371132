// The game's random generator.
#include "world/game_random.h"

namespace {
uint32_t random_state = 1;
}

void game_srand(uint32_t seed) {
  random_state = seed;
}

int32_t game_rand() {
  // Unsigned, so overflow wraps modulo 2^32; from state 1 the first draw is 41.
  random_state = random_state * 214013u + 2531011u;
  return static_cast<int32_t>((random_state >> 16) & 0x7fff);
}
