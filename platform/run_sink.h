// Where a headless run's outputs go. The run device (kit/run_device.h) produces them; the tool
// that asked for the run writes them (tools/run_files.h), in its own process or, for a program
// vexlo-run started, at the other end of a pipe (platform/run_channel.h). The device itself
// writes no file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/surface.h"

class RunSink {
 public:
  virtual ~RunSink() = default;
  // Trace text: drawing-call lines and event lines, each ending in a newline.
  virtual void trace(std::string_view text) = 0;
  // The picture after the program handled its event'th event, when it asks for the next one;
  // same when its shown part equals the last frame's.
  virtual void frame(int64_t event, const Surface& picture, bool same) = 0;
  // The picture and the text window as they are when the program ends; a later call replaces
  // an earlier one (the quit event, then the kit's shutdown).
  virtual void end(const Surface& picture, const Surface& text_window) = 0;
  // The run's sound, the next count samples of it (the device mixes it on the run's clock).
  virtual void sound(const int16_t* samples, int64_t count) = 0;
  // The program waits for its next event: a sink that crosses to another process passes on
  // what it holds.
  virtual void sync() {}
  // The run ended where nobody asked it to (a script line that cannot be read, the tool's own
  // limit): the status the tool exits with, and the one line that says why (without the tool's
  // name). The device ends the run itself.
  virtual void stopped(int /*status*/, std::string_view /*message*/) {}
};
