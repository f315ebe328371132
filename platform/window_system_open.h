// Opens one of the window systems by name, so that the kit can choose without knowing a backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window_system.h"

enum PlatformWindowSystemKind {
  PLATFORM_WINDOWS_REAL = 0,       // GTK 3 on X11 or Wayland; in the web build, the page
  PLATFORM_WINDOWS_SIMULATED = 1,  // the pump fed by a caller and a virtual clock
};

// The simulated one starts its clock at start_seconds of calendar time and keeps no copy of
// what is presented (its owner reads the kit's own picture). Returns nullptr, with a
// one-line reason in *error, when the real windows cannot be had (no display, or a build without
// GTK).
std::unique_ptr<WindowSystem> open_window_system(PlatformWindowSystemKind kind,
                                                 int64_t start_seconds, std::string* error);
