// The sound boundary: where the kit's sounds go to be heard. Implementations in platform/openal
// (OpenAL Soft on the desktop, playing the kit's own mix; Emscripten's OpenAL over Web Audio in
// the page); a headless run has none and mixes into its WAV instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound_synth.h"

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Starts the sound now and returns at once; nothing is heard while the device is not open
  // (yet, or ever).
  virtual void play(const SoundParams& params) = 0;
  // Once the device has turned out not to open: true, once, with the reason.
  virtual bool take_failure(std::string* reason) = 0;
  // For measuring the way to the ear: how far the newest sound has played (seconds of it
  // mixed) and how long a sample mixed now takes to be heard. False when the device cannot say.
  virtual bool newest_sound_position(double* /*played*/, double* /*latency*/) { return false; }
  // For tests: true while nothing sounds and the output is paused, the device's own thread
  // waiting for the next sound, so that no CPU goes to sound. False when the device cannot say.
  virtual bool paused() { return false; }
  // For tests, on a device from sound_device_open_loopback: the next `count` samples (mono, full
  // scale 1.0) of its output, refilled and rendered on the caller's thread. False elsewhere.
  virtual bool render_loopback(float* /*out*/, int64_t /*count*/) { return false; }
};

// Settles what the sound output will read from the environment; called before the window system
// starts threads of its own, as the environment is not to be changed while another thread
// reads it.
void sound_device_prepare();

// Opens the desktop's (or the page's) sound output without waiting for it: the device is opened
// beside the program where it can be, and plays once it is there. nullptr in a build without
// sound output.
std::unique_ptr<SoundDevice> sound_device_open();
// For tests: the same device on an output that no sound card plays and the caller reads back
// (OpenAL Soft's loopback device), opened at once. nullptr where there is none.
std::unique_ptr<SoundDevice> sound_device_open_loopback();
