// The headless run as a window system: the simulated one, with the run's own record. It plays
// the run's script from the program's first event wait, ends the run with a quit event, and
// hands what the program drew to a sink (platform/run_sink.h); it writes no file and never ends
// the process. The kit opens it from its table of window systems like the real ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/run_options.h"
#include "platform/run_sink.h"
#include "platform/sim/sim_window_system.h"
#include "platform/sound_mixer.h"

class RunDevice final : public SimWindowSystem {
 public:
  // Uses the options for every program (the names of the outputs only say which are wanted);
  // sends to sink, which may be null (a run that writes nothing), and owns it when owned_sink is
  // given.
  RunDevice(const RunOptions& options, RunSink* sink, std::unique_ptr<RunSink> owned_sink = {});

  // Installs the device's observers in the kit; called once the kit has opened it.
  void attach();
  // The picture and the text window to the sink, when the run wants them: the program has
  // received its quit event or shut the kit down, or its host ends the run.
  void send_end();

 private:
  static void on_draw_call(void* context, const char* line);
  static void on_wait_begin(void* context);
  static void on_event_returned(void* context, int32_t kind, int32_t x, int32_t y, char key);
  static void on_idle(void* context);
  static void on_sound(void* context, const SoundParams& params);
  static void on_script_unreadable(void* context, const char* message);
  void post_quit_once();
  // Ends the run where nobody asked it to end, with the status and line the tool gives.
  void stop(int status, const std::string& message);
  void send_frame();
  // Mixes the run's sound up to `end` samples from the start, for the sink.
  void mix_until(int64_t end);

  RunOptions options_;
  RunSink* sink_;
  std::unique_ptr<RunSink> owned_sink_;
  int64_t waits_ = 0;
  int64_t events_returned_ = 0;
  bool quit_posted_ = false;
  bool stopped_ = false;
  // The shown part of the last frame sent, to tell the sink when a frame is the same.
  std::vector<uint32_t> frame_pixels_;
  bool frame_sent_ = false;
  SoundMixer mixer_;           // the run's sounds, mixed on its virtual clock
  int64_t sound_samples_ = 0;  // samples sent
};

// Resets the kit and has the program's next vexlo_startup open the run device, sending to sink
// (not owned; null for a run that writes nothing).
void vexlo_run_begin(const RunOptions& options, RunSink* sink);
// After the program has returned: the end pictures once more, as the program left them, and the
// kit reset.
void vexlo_run_end();
