// Places in the world that more than one entity knows, in kit coordinates.
#pragma once

#include <cstdint>

// The picture's edges.
constexpr int32_t WORLD_LEFT = -300;
constexpr int32_t WORLD_RIGHT = 300;
constexpr int32_t WORLD_TOP = 250;
constexpr int32_t WORLD_BOTTOM = -250;

// The plain's far edge: mountains stand on it and stars below it are hidden.
constexpr int32_t HORIZON_Y = -100;
// The ground line: buildings stand on it, bombs burst on it and building debris starts there.
constexpr int32_t GROUND_Y = -230;
// Where a brought-down or new aircraft waits, beyond the re-entry edge, until its next update.
constexpr int32_t AIRCRAFT_PARKED_X = 350;
