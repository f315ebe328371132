// The host interface: what the runner, vexlo-draw and tests ask of the kit besides a program's
// calls.
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <cstdio>
#include <string>

#include "kit/vexlo_state.h"
#include "kit/window_sizes.h"
#include "platform/png_writer.h"

// Lets a host set up and inspect the kit through the one shared vexlo_state record. The choosing
// calls only store options there for a later start-up, while the windowless start fills in the
// logging, origin and picture fields itself. Queries then read the message ring or the idle flags.
// Calls that read the picture settle it first, so they need a picture that start-up has already
// made.
void vexlo_host_choose_window_system(int32_t kind, int64_t start_seconds) {
  vexlo_state.chosen_window_system = kind;
  vexlo_state.chosen_run = RunOptions();
  vexlo_state.chosen_run.time = start_seconds;
  vexlo_state.chosen_run_sink = nullptr;
}

void vexlo_host_set_script_path(const char* path) {
  vexlo_state.script_path = path != nullptr ? path : "VEXLO.SCR";
}

int vexlo_host_idle(void) {
  const vexlo_state_record& s = vexlo_state;
  const bool script_active = s.playing_back != 0 || s.play_one_requested != 0;
  return !script_active && s.animating == 0 && s.step_requested == 0 && s.event_kind == -1 ? 1 : 0;
}

int vexlo_host_start_without_windows(void) {
  vexlo_state_record& s = vexlo_state;
  s.started = true;
  s.logging = 1;
  s.origin_x = VEXLO_CLIENT_WIDTH / 2;
  s.origin_y = VEXLO_CLIENT_HEIGHT / 2;
  surface_init(s.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT,
               vexlo_colour_value(VEXLO_BLACK));
  return 1;
}

int64_t vexlo_host_messages_stored(void) {
  return vexlo_state.messages_stored;
}

const char* vexlo_host_stored_message(int32_t age) {
  const vexlo_state_record& s = vexlo_state;
  // A negative text_first marks an empty store.
  if (s.text_first < 0 || age < 0 || age >= VEXLO_TEXT_LINES) return nullptr;
  // The store is a ring with text_end one past the newest line. Equal indices mean full, not
  // empty: 7 and 7 give 0 + 25 = 25, while first 20 and end 5 give 10.
  const int32_t count = s.text_first < s.text_end ? s.text_end - s.text_first
                                                  : s.text_end - s.text_first + VEXLO_TEXT_LINES;
  if (age >= count) return nullptr;
  // Adding the ring size keeps the left side of % from going negative: end 2 and age 4 give (2 - 1
  // - 4 + 25) % 25 = 22.
  const int32_t slot = (s.text_end - 1 - age + VEXLO_TEXT_LINES) % VEXLO_TEXT_LINES;
  return s.text_lines[slot];
}

void vexlo_host_choose_run(int64_t start_seconds, const char* script, int64_t max_events) {
  // Must come first, because it replaces chosen_run with fresh options and would wipe the script
  // and event limit set below.
  vexlo_host_choose_window_system(VEXLO_HOST_SIMULATED_WINDOWS, start_seconds);
  vexlo_state.chosen_run.script = script != nullptr ? script : "";
  vexlo_state.chosen_run.max_events = max_events;
}

uint32_t vexlo_host_picture_pixel(int32_t x, int32_t y) {
  vexlo_settle_picture();
  return surface_pixel(vexlo_state.picture, x, y);
}

int vexlo_host_write_picture_png(const char* path, char* error, size_t error_size) {
  std::string reason;
  vexlo_settle_picture();
  if (png_write(path, vexlo_state.picture, VEXLO_CLIENT_WIDTH, VEXLO_CLIENT_HEIGHT, &reason))
    return 1;
  if (error != nullptr && error_size > 0) std::snprintf(error, error_size, "%s", reason.c_str());
  return 0;
}

int vexlo_host_write_picture_png_file(FILE* file, char* error, size_t error_size) {
  return vexlo_host_write_picture_corner_png_file(file, VEXLO_CLIENT_WIDTH, VEXLO_CLIENT_HEIGHT,
                                                  error, error_size);
}

int vexlo_host_write_picture_corner_png_file(FILE* file, int32_t width, int32_t height, char* error,
                                             size_t error_size) {
  std::string reason;
  vexlo_settle_picture();
  if (png_write_file(file, vexlo_state.picture, width, height, &reason)) return 1;
  // The "%s" keeps percent signs in the reason literal; a long reason is cut to fit and still
  // terminated.
  if (error != nullptr && error_size > 0) std::snprintf(error, error_size, "%s", reason.c_str());
  return 0;
}
