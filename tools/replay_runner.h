// The headless runner behind zanto-replay: runs game_main unchanged on the simulated window
// system, optionally playing a script, and writes the requested trace and pictures.
#pragma once

#include <string>

#include "platform/run_options.h"

// Checks the files, runs the program and writes the outputs. Returns RUN_EXIT_OK;
// COMMAND_LINE_EXIT_USAGE with one line in *error when a file cannot be read or opened for
// writing (before the run); RUN_EXIT_WRITE_FAILED with one line when writing an output failed
// (the target is then left as it was), or when the game could not read or write a kept file
// (--scores, --settings: the game said why on standard error and went on without it). Resets the
// kit before and after, so it may run more than once in one process.
int replay_run(const RunOptions& options, std::string* error);
