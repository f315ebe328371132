// How the desktop knows the running program: the name its desktop entry and its icon go by, and
// built-in pictures of the icon for a desktop whose icon theme lacks it. A program sets it before
// its windows open; a window system that can show it does (the simulated one ignores it).
#pragma once

#include <cstddef>

struct ProgramIdentity {
  const char* name;  // the desktop entry's base name, the windows' class and the icon's theme name
  const unsigned char* const* icon_pngs;  // PNG files in memory, one per size
  const size_t* icon_png_sizes;
  int icon_count;
};

// Keeps a copy of the record (not of what it points to, which must outlive the windows).
void platform_set_program_identity(const ProgramIdentity& identity);
// nullptr until a program has set one.
const ProgramIdentity* platform_program_identity();
