// The program's identity on a GTK desktop: the class of its windows (X11 WM_CLASS, the Wayland
// app id), which the desktop entry's StartupWMClass and file name match, and its icon.
#pragma once

// Before gtk_init: the program's name (the Wayland app id).
void gtk_program_identity_before_init();
// After gtk_init: the class and the icon of every window made from now on, the icon from the icon
// theme when it has the program's icon, else from the built-in pictures.
void gtk_program_identity_after_init();
