// The session record: the calendar time a program started with and every event the kit has
// returned to it, in the script format, so that a whole session can be replayed; and the file
// kept beside a script ("NAME.session") that says where in a session the script began.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/run_options.h"

enum : int64_t {
  // Bytes of script lines a session keeps: a click a second for a day is under 2 MB.
  VEXLO_SESSION_LIMIT = VEXLO_SESSION_EVENTS_MAX
};

struct vexlo_session_record {
  int64_t start_time = 0;
  bool start_time_settled = false;  // the first event has been returned
  std::string lines;                // whole script lines of the events so far
  int32_t periodic_run = 0;         // periodic events not yet folded into a line
  bool overflowed = false;          // grew past VEXLO_SESSION_LIMIT: no longer replayable
  std::string note;                 // the program's own line, saved with the session
};

// What a script's companion file says about the session the script was recorded in.
struct vexlo_session_companion {
  int64_t start_time = 0;
  std::string note;
  std::string before;  // script lines of the events returned before the script's first line
  int64_t script_bytes = 0;
  uint64_t script_hash = 0;
};

// Start-up: the session begins with the window system's calendar time.
void vexlo_session_begin(int64_t start_time);
// vexlo_time's answer before the first event is the time the program seeds from: the session's.
void vexlo_session_time_asked(int64_t seconds);
// Every event vexlo_next_event returns (a quit adds nothing).
void vexlo_session_add_event(int32_t kind, int32_t x, int32_t y, char key);
// The session's events so far as script lines, the pending periodic run included.
std::string vexlo_session_text();

// The hash a companion keeps of its script's bytes (64-bit FNV-1a).
uint64_t vexlo_script_hash(uint64_t hash, const char* bytes, size_t length);
constexpr uint64_t VEXLO_SCRIPT_HASH_START = 14695981039346656037ull;

// The companion's name for a script.
std::string vexlo_companion_path(const std::string& script_path);
// Writes the companion whole and renames it into place; false with the reason.
bool vexlo_companion_write(const std::string& script_path, const vexlo_session_companion& c,
                           std::string* reason);
// A headless run of a script whose companion matches it starts as the recorded session did: the
// returned options carry the session's start time, the session's note is the recorded one, and
// the events before the script are kept for the run's playback (vexlo_session_joined_script).
// Any other run's options come back as they were; a companion that describes another script
// is said on standard error, as the run then starts as the script alone does.
RunOptions vexlo_session_take_companion(const RunOptions& options);
// At the run's first wait: a reader of the events before the script followed by the script, or
// null when there were none (the kit then opens the script itself).
FILE* vexlo_session_joined_script(const std::string& script_path);

// Reads the companion of a script whose bytes are given. False when there is none, it cannot be
// read, or it describes another script (a later recording replaced the script, not it, or the
// script was changed since); *other_script, when given, says which was the last.
bool vexlo_companion_read(const std::string& script_path, const std::string& script_bytes,
                          vexlo_session_companion* c, bool* other_script = nullptr);
