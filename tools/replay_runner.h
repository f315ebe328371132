// The headless runner behind zanto-replay: runs game_main unchanged on the simulated window
// system, optionally playing a script, and writes the requested trace and pictures.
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

// Checks the files, runs the program and writes the outputs. Returns REPLAY_EXIT_OK;
// REPLAY_EXIT_USAGE with one line in *error when a file cannot be read or opened for writing
// (before the run); REPLAY_EXIT_WRITE_FAILED with one line when writing an output failed (the
// target is then left as it was). Resets the kit before and after, so it may run more than once
// in one process.
int replay_run(const ReplayOptions& options, std::string* error);
