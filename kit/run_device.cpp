// The headless run's device: the simulated window system, the run's script and end, and its
// outputs handed to a sink.
#include "kit/run_device.h"

#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "kit/input.h"
#include "kit/script.h"
#include "kit/session_record.h"
#include "kit/vexlo_state.h"
#include "kit/window_sizes.h"

namespace {

const char* kind_name(int32_t kind) {
  switch (kind) {
    case VEXLO_MOUSE:
      return "MOUSE";
    case VEXLO_KBD:
      return "KBD";
    case VEXLO_PERIODIC:
      return "PERIODIC";
    case VEXLO_QUIT:
      return "QUIT";
    case VEXLO_KEY_PRESS:
      return "KEY_PRESS";
    case VEXLO_KEY_RELEASE:
      return "KEY_RELEASE";
    case VEXLO_MOUSE_MOVE:
      return "MOUSE_MOVE";
    case VEXLO_BUTTON_PRESS:
      return "BUTTON_PRESS";
    case VEXLO_BUTTON_RELEASE:
      return "BUTTON_RELEASE";
    case VEXLO_WHEEL:
      return "WHEEL";
    default:
      return "UNKNOWN";
  }
}

constexpr int64_t SAMPLES_PER_TICK = int64_t{SOUND_SAMPLE_RATE} * VEXLO_TIMER_PERIOD_MS / 1000;

// Samples from the start of the run to a time on its virtual clock.
int64_t samples_at(int64_t ms) {
  return ms * SOUND_SAMPLE_RATE / 1000;
}

}  // namespace

RunDevice::RunDevice(const RunOptions& options, RunSink* sink, std::unique_ptr<RunSink> owned_sink)
    : SimWindowSystem(options.time),
      options_(options),
      sink_(owned_sink ? owned_sink.get() : sink),
      owned_sink_(std::move(owned_sink)) {
  // Nobody reads the simulated screen: the copy would be most of a present's cost.
  keeps_screen = false;
  set_idle_hook(&on_idle, this);
}

void RunDevice::attach() {
  vexlo_hooks& hooks = vexlo_state.hooks;
  // Formatting every call costs more than drawing most of them: only for a trace.
  if (sink_ != nullptr && !options_.trace.empty()) hooks.draw_call = &on_draw_call;
  hooks.wait_begin = &on_wait_begin;
  hooks.event_returned = &on_event_returned;
  // The sounds go into the trace only when the run asks for its sound: a run that does not
  // traces as it always has.
  if (sink_ != nullptr && !options_.wav.empty()) hooks.sound = &on_sound;
  hooks.script_unreadable = &on_script_unreadable;
  hooks.context = this;
  if (options_.mute) vexlo_state.sound_on = 0;
  // Only when asked: the classic run's messages stay as they are.
  if (options_.volume != 100)
    vexlo_set_volume(static_cast<int32_t>(std::min<int64_t>(options_.volume, INT32_MAX)));
  vexlo_state.run_device = this;
}

void RunDevice::post_quit_once() {
  if (quit_posted_) return;
  quit_posted_ = true;
  post_quit();
}

void RunDevice::stop(int status, const std::string& message) {
  if (stopped_) return;
  stopped_ = true;
  if (sink_ != nullptr) {
    sink_->stopped(status, message);
  } else {
    vexlo_report(nullptr, "%s\n", message.c_str());
  }
  post_quit_once();
}

void RunDevice::on_script_unreadable(void* context, const char* message) {
  static_cast<RunDevice*>(context)->stop(1, message);
}

void RunDevice::send_frame() {
  vexlo_settle_picture();
  const Surface& picture = vexlo_state.picture;
  // The frame shows the picture's first rows across its whole width.
  const auto shown_end =
      picture.pixels.begin() +
      static_cast<std::ptrdiff_t>(std::min(VEXLO_CLIENT_HEIGHT, picture.height)) * picture.width;
  const bool same =
      frame_sent_ && picture.width == VEXLO_CLIENT_WIDTH &&
      std::equal(picture.pixels.begin(), shown_end, frame_pixels_.begin(), frame_pixels_.end());
  if (!same) {
    frame_pixels_.assign(picture.pixels.begin(), shown_end);
    frame_sent_ = true;
  }
  sink_->frame(events_returned_, picture, same);
}

void RunDevice::mix_until(int64_t end) {
  int16_t block[4096];
  while (sound_samples_ < end) {
    const int64_t n = std::min<int64_t>(end - sound_samples_, 4096);
    sound_mixer_render(mixer_, block, n);
    sink_->sound(block, n);
    sound_samples_ += n;
  }
}

void RunDevice::send_end() {
  if (sink_ == nullptr) return;
  if (!options_.wav.empty()) {
    // The run's ticks, then what is still sounding, to its end.
    mix_until(samples_at(virtual_ms()));
    while (sound_mixer_busy(mixer_)) mix_until(sound_samples_ + SAMPLES_PER_TICK);
  }
  if (options_.png.empty() && options_.text_png.empty()) return;
  vexlo_settle_picture();
  Surface text;
  surface_init(text, VEXLO_TEXT_WINDOW_WIDTH, VEXLO_TEXT_WINDOW_HEIGHT, rgb(255, 255, 255));
  vexlo_paint_text_window(text);
  sink_->end(vexlo_state.picture, text);
}

void RunDevice::on_sound(void* context, const SoundParams& params) {
  auto& device = *static_cast<RunDevice*>(context);
  // Sounds start at the tick the program is in, at whatever pace: the sound is the same on
  // every run.
  const int64_t at_ms = device.virtual_ms();
  device.mix_until(samples_at(at_ms));
  sound_mixer_start(device.mixer_, params);
  if (device.options_.trace.empty()) return;
  char line[160];
  int length = 0;
  if (params.kind == SOUND_NOISE) {
    length = std::snprintf(
        line, sizeof line, "# sound %" PRId64 " ms noise %d Hz %d ms decay %d ms volume %d\n",
        at_ms, params.frequency, params.duration_ms, params.decay_ms, params.volume);
  } else if (params.kind == SOUND_SWEEP) {
    length = std::snprintf(line, sizeof line,
                           "# sound %" PRId64 " ms sweep %s %d to %d Hz %d ms volume %d\n", at_ms,
                           SOUND_WAVEFORM_NAMES[params.waveform], params.frequency,
                           params.end_frequency, params.duration_ms, params.volume);
  } else {
    length = std::snprintf(
        line, sizeof line, "# sound %" PRId64 " ms tone %s %d Hz %d ms volume %d\n", at_ms,
        SOUND_WAVEFORM_NAMES[params.waveform], params.frequency, params.duration_ms, params.volume);
  }
  device.sink_->trace(std::string_view(line, static_cast<size_t>(length)));
}

void RunDevice::on_draw_call(void* context, const char* line) {
  static_cast<RunDevice*>(context)->sink_->trace(line);
}

void RunDevice::on_wait_begin(void* context) {
  auto& device = *static_cast<RunDevice*>(context);
  device.waits_ += 1;
  if (device.waits_ == 1 && !device.options_.script.empty()) {
    // As if the Run menu's Playback had been chosen just before the first wait.
    vexlo_host_set_script_path(device.options_.script.c_str());
    // A recording's companion gave the events before it: they play first.
    if (FILE* joined = vexlo_session_joined_script(device.options_.script)) {
      vexlo_script_use_reader(joined);
      // Line numbers in messages are the script's own.
      const std::string& before = vexlo_state.run_script_before;
      vexlo_state.script_lines_before = std::count(before.begin(), before.end(), '\n');
    }
    vexlo_script_toggle_playback();
  }
  if (device.sink_ != nullptr) {
    if (device.waits_ > 1 && !device.options_.frames.empty()) device.send_frame();
    device.sink_->sync();
  }
  const RunOptions& options = device.options_;
  if (options.max_events >= 0) {
    if (device.events_returned_ >= options.max_events) device.post_quit_once();
  } else if (options.unasked_max_events >= 0 &&
             device.events_returned_ >= options.unasked_max_events) {
    device.stop(RUN_EXIT_CUT, "the run stopped after " + std::to_string(device.events_returned_) +
                                  " events; give --max-events N for another end");
  }
}

void RunDevice::on_event_returned(void* context, int32_t kind, int32_t x, int32_t y, char key) {
  auto& device = *static_cast<RunDevice*>(context);
  device.events_returned_ += 1;
  if (device.sink_ != nullptr && !device.options_.trace.empty()) {
    char line[112];
    int length =
        std::snprintf(line, sizeof line, "# event %" PRId64 " %s %d %d %d", device.events_returned_,
                      kind_name(kind), x, y, static_cast<int>(static_cast<signed char>(key)));
    // The kinds a program asked for beyond the classic four carry one number more: the key's
    // code, the button or the wheel's notches.
    if (kind > VEXLO_QUIT && kind <= VEXLO_WHEEL) {
      length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), " %d",
                              vexlo_input_event_number(kind));
    }
    length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "\n");
    device.sink_->trace(std::string_view(line, static_cast<size_t>(length)));
  }
  if (kind == VEXLO_QUIT && device.idle_limit_reached()) {
    device.stop(RUN_EXIT_CUT, "the run stopped after " + std::to_string(device.max_idle_ticks) +
                                  " ticks in a row without an event");
  }
  // A program that ends without shutting the kit down still leaves its pictures.
  if (kind == VEXLO_QUIT) device.send_end();
}

// The pump has run dry inside a wait: end the run if no event can come any more, or the script
// has supplied its last one.
void RunDevice::on_idle(void* context) {
  auto& device = *static_cast<RunDevice*>(context);
  const vexlo_state_record& s = vexlo_state;
  const bool script_active = s.playing_back != 0 || s.play_one_requested != 0;
  const bool script_done = !device.options_.script.empty() && device.waits_ >= 1 && !script_active;
  if (script_done || vexlo_host_idle() != 0) device.post_quit_once();
}

void vexlo_run_begin(const RunOptions& options, RunSink* sink) {
  vexlo_reset_state();
  vexlo_state.chosen_window_system = VEXLO_HOST_SIMULATED_WINDOWS;
  vexlo_state.chosen_run = options;
  vexlo_state.chosen_run_sink = sink;
}

void vexlo_run_end() {
  if (vexlo_state.run_device != nullptr) vexlo_state.run_device->send_end();
  vexlo_reset_state();
}
