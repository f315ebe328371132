// The sizes of the kit's windows, named once. The public header names the picture
// (VEXLO_PICTURE_WIDTH x VEXLO_PICTURE_HEIGHT); the windows show parts of it.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>

// The graphics window's drawing area: the picture's whole width and its first 501 rows. The
// origin of the kit's coordinates is at its centre.
inline constexpr int32_t VEXLO_CLIENT_WIDTH = VEXLO_PICTURE_WIDTH;
inline constexpr int32_t VEXLO_CLIENT_HEIGHT = 501;
// The text window: as wide as the graphics window; on a display a third of the screen high, and
// this high where there is no screen (the headless run's picture of it).
inline constexpr int32_t VEXLO_TEXT_WINDOW_WIDTH = VEXLO_CLIENT_WIDTH;
inline constexpr int32_t VEXLO_TEXT_WINDOW_HEIGHT = 300;
