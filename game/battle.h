// Where the enemy's aircraft and the city meet, and the score is settled: bombers choose and
// destroy buildings, the trucks' bursts bring aircraft down for points and cost points when they
// end. The pass calls all three.
#pragma once

#include <cstdint>

struct Game;

// Advances and draws bomber slots 0 .. bomber_count - 1 with their bombs; each re-entering
// bomber picks a standing building, and the city answers each bomb's landing and impact at once,
// so a later bomber of the same pass sees the building destroyed.
void update_bombers(Game& g);
// Truck j's burst for one pass (step_burst), charged for on the pass it ends.
void settle_burst(Game& g, int32_t j);
// The hit test of truck j's burst while it is lethal and the truck ready: the points and kills
// of every aircraft it brings down.
void hit_test_burst(Game& g, int32_t j);
