/* VEXLO's host interface: for a program's own tests, and for programs that run kit programs
 * rather than being one (the headless runner, vexlo-draw). A test runs the program's code in its
 * own process on the simulated windows, then reads the messages the kit stored and the picture
 * the program drew. A kit program itself needs only vexlo.h.
 *
 * Every call here is made before vexlo_startup unless it says otherwise. */
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <vexlo/vexlo.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Window systems vexlo_startup can open. */
enum {
  VEXLO_HOST_REAL_WINDOWS = 0,      /* GTK 3 on X11 or Wayland: the default */
  VEXLO_HOST_SIMULATED_WINDOWS = 1, /* no display: a message pump and a virtual clock */
};

/* Chooses the window system that the next vexlo_startup opens; the simulated one's calendar time
 * starts at start_seconds, and its run ends as vexlo-run's does, with nothing written. Without
 * this call start-up opens the simulated windows when the environment of vexlo-run asks for them,
 * and the real ones otherwise. */
VEXLO_API void vexlo_host_choose_window_system(int32_t kind, int64_t start_seconds);

/* The script file that Record and Playback use from now on, instead of "VEXLO.SCR" in the
 * current directory. The kit keeps its own copy of the name. */
VEXLO_API void vexlo_host_set_script_path(const char* path);

/* 1 when no event can come any more without the user: no script is being played, the animation
 * is stopped, no single step is pending and the current wait has assembled nothing. The
 * headless runner ends its run on this; a test can ask it between waits. */
VEXLO_API int vexlo_host_idle(void);

/* Starts the kit without any window, as vexlo-draw runs it: logging on, a black picture, the
 * origin at (300, 250) as in the graphics window. Drawing calls, vexlo_message and
 * vexlo_set_logging work; vexlo_next_event returns VEXLO_QUIT. Returns 1. */
VEXLO_API int vexlo_host_start_without_windows(void);

/* Messages stored since the kit was last reset, and the stored message `age` places back from
 * the newest (0 = newest); nullptr past the oldest of the store's last 25. */
VEXLO_API int64_t vexlo_host_messages_stored(void);
VEXLO_API const char* vexlo_host_stored_message(int32_t age);

/* Writes the part of the picture the graphics window shows (601 x 501 from its top-left corner)
 * as a PNG file. Returns 1, or 0 with one line in error (error_size bytes, terminated). */
VEXLO_API int vexlo_host_write_picture_png(const char* path, char* error, size_t error_size);
/* The same PNG written into an open file, which stays open: the caller flushes and closes it and
 * sees there whether it all reached the file. Returns 1, or 0 with the reason in error. */
VEXLO_API int vexlo_host_write_picture_png_file(FILE* file, char* error, size_t error_size);
/* The same for the top-left width x height of the picture (clipped to it): a drawing made in the
 * corner, such as an icon, alone. */
VEXLO_API int vexlo_host_write_picture_corner_png_file(FILE* file, int32_t width, int32_t height,
                                                       char* error, size_t error_size);

/* Chooses the simulated windows for the next vexlo_startup and runs the program on them as
 * vexlo-run does, writing nothing: the calendar time starts at start_seconds, the script at path
 * (null or empty: none) is played from the first event wait, and the run ends with a quit event
 * when the script has been played, when no event can come any more, or once max_events events
 * have been returned. */
VEXLO_API void vexlo_host_choose_run(int64_t start_seconds, const char* script, int64_t max_events);

/* The picture's pixel at column x and row y from its top-left corner (the graphics window shows
 * the first 501 rows), as 0xRRGGBB, as the program has drawn it so far; 0 outside the picture.
 * Made after vexlo_startup or vexlo_host_start_without_windows. */
VEXLO_API uint32_t vexlo_host_picture_pixel(int32_t x, int32_t y);

/* Puts the kit back to its state before start-up, releasing what it holds: for hosts that run
 * kit programs more than once in one process. */
VEXLO_API void vexlo_host_reset(void);

#ifdef __cplusplus
}
#endif
