// A run sink across processes: a program that vexlo-run started sends its run's outputs down a
// pipe, and vexlo-run, which owns the files, reads them into its own sink.
//
// The channel is a stream of records in the machine's own byte order (both ends are one build on
// one machine): 'B' first, when the program starts the kit; 'T', a 32-bit length and trace text;
// 'F', the 64-bit event number, a byte for "same", and unless same the picture; 'E', the picture
// and the text window; 'S', a 32-bit count and that many 16-bit samples; 'X', a run stopped where
// nobody asked: its 32-bit exit status, a 32-bit length and its one line. A picture is its 32-bit
// width and height and its pixels.
#pragma once

#include <memory>
#include <string>

#include "platform/run_sink.h"

// The variable that names the pipe's file descriptor for the program vexlo-run starts.
inline constexpr const char* RUN_CHANNEL_VARIABLE = "VEXLO_RUN_CHANNEL";

// The writing end, from the environment, which loses the variable; the descriptor is closed for
// programs this one starts. *sink stays null without the variable (a run with no outputs); false
// with the reason when it names no open descriptor.
bool run_channel_from_environment(std::unique_ptr<RunSink>* sink, std::string* error);

// Reads the channel from fd until its writer closes it, passing every record to sink; *started
// tells whether the program started the kit at all (a stream with no record is a program that did
// not). False, with the reason, when the stream breaks off inside a record or holds an unknown one.
bool run_channel_read(int fd, RunSink& sink, bool* started, std::string* error);
