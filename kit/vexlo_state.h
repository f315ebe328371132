// The kit's one state record, shared by the kit's own files (and read by the kit's tests).
// Programs use vexlo.h; hosts that run programs use vexlo_host.h.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/redraw_cache.h"
#include "kit/session_record.h"
#include "platform/font.h"
#include "platform/run_options.h"
#include "platform/run_sink.h"
#include "platform/sound_device.h"
#include "platform/surface.h"
#include "platform/window_system.h"

class RunDevice;

// Run menu command ids.
enum {
  VEXLO_CMD_ANIMATE = 1,
  VEXLO_CMD_HALT = 2,
  VEXLO_CMD_ADVANCE_FRAME = 3,
  VEXLO_CMD_LOGGING = 4,
  VEXLO_CMD_RECORD_SCRIPT = 5,
  VEXLO_CMD_PLAYBACK_SCRIPT = 6,
  VEXLO_CMD_PLAY_ONE_SCRIPT = 7,
  VEXLO_CMD_QUIT = 8,
  VEXLO_CMD_GRAYED = 9,
  VEXLO_CMD_SOUND = 10,
};

enum {
  VEXLO_TIMER_ID = 2,
  VEXLO_TIMER_PERIOD_MS = 50,
};

// Optional observers that a window system installs (the run device's trace, frames and end);
// none by default.
struct vexlo_hooks {
  // Every drawing call as the program made it, before any correction, in the call syntax of
  // vexlo-draw (one line, ending in a newline).
  void (*draw_call)(void* context, const char* line) = nullptr;
  // At the start of every vexlo_next_event.
  void (*wait_begin)(void* context) = nullptr;
  // Every event vexlo_next_event returns, with what it returns.
  void (*event_returned)(void* context, int32_t kind, int32_t x, int32_t y, char key) = nullptr;
  // Every sound started while sound is on, after its corrections.
  void (*sound)(void* context, const SoundParams& params) = nullptr;
  // The script has a line the reader cannot read: a headless run ends there with the one line
  // (the window's playback just stops).
  void (*script_unreadable)(void* context, const char* message) = nullptr;
  void* context = nullptr;
};

struct vexlo_state_record {
  // Windows and picture.
  WindowSystem* window_system = nullptr;              // the one start-up opened, or one a test set
  std::unique_ptr<WindowSystem> owned_window_system;  // the one start-up opened
  int32_t chosen_window_system = -1;   // VEXLO_HOST_*, or -1: the environment's or the real one
  RunOptions chosen_run;               // the simulated windows' run: its time, script and outputs
  RunSink* chosen_run_sink = nullptr;  // where its outputs go (the host's)
  RunDevice* run_device = nullptr;     // the run device start-up opened, if it did
  bool started = false;
  bool graphics_window_created = false;
  Surface picture;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  int32_t picture_dirty = 1;

  // Event wait and animation.
  int32_t animating = 0;
  int32_t step_requested = 0;
  int32_t quit_requested = 0;
  int32_t timer_ticked = 0;
  int32_t ctrl_down = 0;
  bool accelerator_running = false;  // a Run menu command runs from its Ctrl+letter
  int32_t background_halt = 0;       // vexlo_set_background_halt
  int32_t digits_by_position = 0;    // vexlo_set_digits_by_position
  int32_t halted_in_background = 0;  // the animation ran when the program lost the focus
  int32_t event_kind = -1;
  int32_t event_x = 0;
  int32_t event_y = 0;
  char event_key = 0;

  // Logging and the message store.
  int32_t logging = 1;
  char* text_lines[VEXLO_TEXT_LINES] = {};
  int32_t text_first = -1;
  int32_t text_end = 0;
  bool font_missing_reported = false;  // said once that no font could be loaded
  int64_t messages_stored = 0;         // since the last reset, for hosts that echo them

  // Scripts.
  int32_t recording = 0;
  int32_t playing_back = 0;
  int32_t play_one_requested = 0;
  int32_t periodic_count = 0;
  FILE* script_file = nullptr;
  bool script_file_writing = false;  // the open file was opened (and is locked) by the recorder
  bool script_file_created = false;  // the recorder made the file: removed if nothing is written
  int64_t script_file_end = -1;      // bytes of whole lines recorded; -1 before the first write
  std::string script_path = "VEXLO.SCR";
  int64_t script_line = 0;          // lines read from the open file, blank ones included
  int64_t script_lines_before = 0;  // of those, the companion's events played before the script
  // A headless run's events before its script, from the script's companion.
  std::string run_script_before;
  // What the companion of the script being recorded will say (kit/session_record.h).
  vexlo_session_companion recording_session;

  // Every event of the session, from start-up (kit/session_record.h).
  vexlo_session_record session;

  // Sound.
  int32_t sound_on = 1;
  int32_t sound_volume = 100;                 // vexlo_set_volume
  std::unique_ptr<SoundDevice> sound_device;  // opened while sound is on with real windows
  bool sound_device_wanted = false;           // the real windows are open: a device may be opened
  bool sound_device_failed = false;           // the device turned out to have no output

  // What the program opted into beyond the classic events (kit/input.cpp).
  vexlo_input_record input;

  vexlo_hooks hooks;
  vexlo_redraw_cache redraw_cache;
};

extern vexlo_state_record vexlo_state;

// A test hands the kit a window system of its own before vexlo_startup, which then opens none.
void vexlo_use_window_system(WindowSystem* window_system);
// Puts the whole record back to its start values, releasing stored lines and closing the script
// file: for tests and tools that run the kit more than once in one process.
void vexlo_reset_state();

// Formats into a buffer of VEXLO_FORMAT_BUFFER bytes, cutting what does not fit; returns the
// characters the buffer holds (kit/messages.cpp).
int vexlo_vformat(char* buffer, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

// Stores a message and writes the same line to standard error, with the system's reason after it
// when there is one: failures a player must see even with the text window hidden
// (kit/messages.cpp).
void vexlo_report(const char* reason, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same without showing the text window, for a failure that shows itself elsewhere.
void vexlo_report_unshown(const char* reason, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Whether text of the face can be drawn; the first time no font can be loaded, the kit says so
// once (kit/draw.cpp).
bool vexlo_font_ready(FontFace face);

// Once the real windows are open: opens the sound device if sound is on, without waiting for it
// (kit/sound.cpp).
void vexlo_sound_windows_opened();
// The Run menu's Sound command (kit/sound.cpp).
void vexlo_sound_toggle();
// The Run menu's Sound item says that there is no sound output (kit/run_menu.cpp).
void vexlo_run_menu_sound_without_output();

// Handlers of the platform's messages (kit/windows.cpp), also the dispatch target.
void vexlo_dispatch_message(int32_t window, int32_t kind, int32_t a, int32_t b, int32_t c = 0);
// The Run menu command with that id (kit/run_menu.cpp).
void vexlo_run_command(int32_t id);
// The Run menu's items, in order (kit/run_menu.cpp).
const struct PlatformMenuItem* vexlo_run_menu_items(int32_t* count);
// Paints the text window from the message store into a surface of its client size
// (kit/text_window.cpp).
void vexlo_paint_text_window(Surface& surface);
