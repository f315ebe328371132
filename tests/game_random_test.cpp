// The game's own random generator: the same numbers on every platform for a given seed.
#include "world/game_random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Worked by hand from state = state * 214013 + 2531011 (mod 2^32), value = bits 16..30.
struct SeedRow {
  uint32_t seed;
  int32_t first[5];
};

constexpr SeedRow SEED_ROWS[] = {
    {0, {38, 7719, 21238, 2437, 8855}},
    {1, {41, 18467, 6334, 26500, 19169}},
    // The state wraps at 32 bits from the first step.
    {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}},
    // The fifth state has bit 31 set: only bits 16..30 may reach the value.
    {1700000000u, {28462, 1027, 22663, 25444, 9533}},
};

TEST(GameRandom, FirstValuesOfASeedFollowTheGeneratorFormula) {
  for (const SeedRow& row : SEED_ROWS) {
    game_srand(row.seed);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(game_rand(), row.first[i]) << "seed " << row.seed << ", value " << i;
    }
  }
}

TEST(GameRandom, ReseedingRestartsTheSequence) {
  game_srand(1);
  game_rand();
  game_rand();
  game_srand(1);
  EXPECT_EQ(game_rand(), 41);
}

}  // namespace
