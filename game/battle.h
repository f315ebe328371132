// Where the enemy's aircraft and the city meet: bombers choose and destroy buildings, and the
// trucks' bursts bring aircraft down. The pass calls both.
#pragma once

#include <cstdint>

struct Game;

// Advances and draws bomber slots 0 .. bomber_count - 1 with their bombs; each re-entering
// bomber picks a standing building, and the city answers each bomb's landing and impact at once,
// so a later bomber of the same pass sees the building destroyed.
void update_bombers(Game& g);
// The hit test of truck j's burst while it is lethal and the truck ready: the points and kills
// of every aircraft it brings down.
void hit_test_burst(Game& g, int32_t j);
