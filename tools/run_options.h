// The options of a headless run, as zanto-replay and vexlo-run take them.
#pragma once

#include <cstdint>
#include <string>

struct ReplayOptions {
  int64_t time = 0;             // calendar time in seconds the program sees
  std::string script;           // played back from the first event wait; empty: none
  std::string trace;            // every drawing call and a marker before each event's calls
  std::string png;              // the graphics client area when the program ended
  std::string frames;           // directory of the picture after each handled event
  std::string text_png;         // the text window at the end
  int64_t max_events = 100000;  // quit once this many events have been returned
};

enum {
  REPLAY_EXIT_OK = 0,
  REPLAY_EXIT_WRITE_FAILED = 1,
  REPLAY_EXIT_USAGE = 2,
};

// Parses the arguments after the program name. On failure returns false with one line in *error.
bool replay_parse_args(int argc, const char* const* argv, ReplayOptions* options,
                       std::string* error);
