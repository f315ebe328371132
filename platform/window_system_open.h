// Opens the window system of a display that this build has: GTK 3 on X11 or Wayland, or in the
// web build the page. The one place that knows those backends; the kit's table of window systems
// (kit/windows.cpp) opens it for the real windows.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

// Returns nullptr, with a one-line reason in *error, when the windows cannot be had (no display,
// or a build without GTK).
std::unique_ptr<WindowSystem> open_display_window_system(std::string* error);
