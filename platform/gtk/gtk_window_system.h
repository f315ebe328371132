// The real window system: GTK 3 on X11 or Wayland.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

// Opens the display. Returns nullptr, with a one-line reason in *error, when no display can be
// opened.
std::unique_ptr<WindowSystem> gtk_window_system_open(int* argc, char*** argv, std::string* error);
