// The kit's sound calls: their corrections, the Sound switch, and the road to the device (or to
// a headless run's mix).
#include <vexlo/vexlo.h>

#include <cstdint>
#include <string>

#include "kit/vexlo_state.h"
#include "platform/sound_device.h"
#include "platform/sound_synth.h"
#include "platform/window_system.h"

namespace {

// Each play call corrects its arguments, fills a SoundParams and hands it to start, which drops it
// while sound is off, stamps the master volume on it and passes it to the sound hook and the
// device, whichever exist. The switch, the volume and the device pointer live in vexlo_state. A
// device opens only when one is wanted and the switch is on, so open_device runs after either is
// set. Failure is noticed afterwards by check_device, following a play or when the program asks
// whether sound is playing.
constexpr int32_t LOWEST_FREQUENCY = 20;
constexpr int32_t HIGHEST_FREQUENCY = 20000;
constexpr int32_t LONGEST_MS = 5000;
constexpr int32_t LOUDEST = 100;

// Waveform numbers go from the public calls to the platform unconverted, so the two enums must
// agree value by value.
static_assert(int{VEXLO_SINE} == int{SOUND_SINE} && int{VEXLO_SQUARE} == int{SOUND_SQUARE} &&
              int{VEXLO_TRIANGLE} == int{SOUND_TRIANGLE} &&
              int{VEXLO_SAWTOOTH} == int{SOUND_SAWTOOTH});

int32_t check_waveform(int32_t waveform) {
  if (waveform >= 0 && waveform < SOUND_WAVEFORM_COUNT) return waveform;
  vexlo_message("Illegal waveform %d; using SINE.\n", waveform);
  return SOUND_SINE;
}

// Speaks only when the value changed: 5 becomes 20 and 30000 becomes 20000, each with a message,
// while 440 passes silently.
int32_t check_frequency(int32_t frequency) {
  int32_t corrected = frequency;
  if (corrected < LOWEST_FREQUENCY) corrected = LOWEST_FREQUENCY;
  if (corrected > HIGHEST_FREQUENCY) corrected = HIGHEST_FREQUENCY;
  if (corrected != frequency) {
    vexlo_message("Frequency of %d not possible, using frequency %d\n", frequency, corrected);
  }
  return corrected;
}

// A length in ms, as a text size is checked: a negative one is turned round, then a long one
// shortened, each with its message.
int32_t check_length(const char* what, const char* word, int32_t ms) {
  if (ms < 0) {
    // The most negative number has no positive counterpart; it is too long anyway.
    const int32_t turned = ms == INT32_MIN ? INT32_MAX : -ms;
    vexlo_message("%s of %d not possible, using %s %d\n", what, ms, word, turned);
    ms = turned;
  }
  // Tested after the turn, so one bad length can give two messages: -7000 becomes 7000, then 5000.
  if (ms > LONGEST_MS) {
    vexlo_message("%s of %d not possible, using %s %d\n", what, ms, word, LONGEST_MS);
    ms = LONGEST_MS;
  }
  return ms;
}

int32_t check_volume(int32_t volume) {
  const int32_t corrected = volume < 0 ? 0 : (volume > LOUDEST ? LOUDEST : volume);
  if (corrected != volume) {
    vexlo_message("Volume of %d not possible, using volume %d\n", volume, corrected);
  }
  return corrected;
}

// Does nothing once a device exists; switching sound off keeps the device for the next switch on.
void open_device() {
  vexlo_state_record& s = vexlo_state;
  if (s.sound_device == nullptr && s.sound_device_wanted && s.sound_on != 0) {
    s.sound_device = sound_device_open();
  }
}

// Once the device has turned out to have no output: said once, on standard error too, and by
// the Run menu's Sound item, which is where a player looks for it (the text window stays hidden).
void check_device() {
  vexlo_state_record& s = vexlo_state;
  std::string reason;
  if (s.sound_device == nullptr || !s.sound_device->take_failure(&reason)) return;
  // Stays set after the message, so vexlo_sound_playing goes on answering 0 for this device.
  s.sound_device_failed = true;
  vexlo_report_unshown(nullptr, "No sound: %s; playing silent.\n", reason.c_str());
  vexlo_run_menu_sound_without_output();
}

void start(SoundParams params) {
  vexlo_state_record& s = vexlo_state;
  if (s.sound_on == 0) return;
  params.master_volume = s.sound_volume;
  // Comes before the device test, so a hook receives the sound even when no device was opened.
  if (s.hooks.sound != nullptr) s.hooks.sound(s.hooks.context, params);
  if (s.sound_device == nullptr) return;
  s.sound_device->play(params);
  check_device();
}

}  // namespace

int vexlo_play_tone(int32_t waveform, int32_t frequency, int32_t duration, int32_t volume) {
  SoundParams params;
  params.kind = SOUND_TONE;
  params.waveform = check_waveform(waveform);
  params.frequency = check_frequency(frequency);
  // A tone holds one pitch, so both ends carry the corrected frequency.
  params.end_frequency = params.frequency;
  params.duration_ms = check_length("Duration", "duration", duration);
  params.volume = check_volume(volume);
  start(params);
  return 1;
}

int vexlo_play_sweep(int32_t waveform, int32_t start_frequency, int32_t end_frequency,
                     int32_t duration, int32_t volume) {
  SoundParams params;
  params.kind = SOUND_SWEEP;
  params.waveform = check_waveform(waveform);
  params.frequency = check_frequency(start_frequency);
  // Each end is corrected by itself and their order is kept, so 800 down to 200 remains a falling
  // sweep.
  params.end_frequency = check_frequency(end_frequency);
  params.duration_ms = check_length("Duration", "duration", duration);
  params.volume = check_volume(volume);
  start(params);
  return 1;
}

int vexlo_play_noise(int32_t frequency, int32_t duration, int32_t decay, int32_t volume) {
  SoundParams params;
  params.kind = SOUND_NOISE;
  params.frequency = check_frequency(frequency);
  params.end_frequency = params.frequency;
  params.duration_ms = check_length("Duration", "duration", duration);
  params.decay_ms = check_length("Decay", "decay", decay);
  params.volume = check_volume(volume);
  start(params);
  return 1;
}

int vexlo_set_sound(int32_t on) {
  vexlo_state_record& s = vexlo_state;
  const int was_on = s.sound_on != 0 ? 1 : 0;
  s.sound_on = on != 0 ? 1 : 0;
  // The menu item is touched only after start-up; before that the switch is just remembered in the
  // state.
  if (s.started && s.window_system != nullptr) {
    s.window_system->check_menu_item(VEXLO_CMD_SOUND, s.sound_on != 0);
  }
  // Has an effect only when switching on, since open_device tests the value just stored.
  open_device();
  return was_on;
}

int vexlo_set_volume(int32_t volume) {
  const int was = vexlo_state.sound_volume;
  // Applies from the next sound, as start reads it for each one.
  vexlo_state.sound_volume = check_volume(volume);
  return was;
}

int vexlo_sound_on() {
  return vexlo_state.sound_on != 0 ? 1 : 0;
}

int vexlo_sound_playing() {
  const vexlo_state_record& s = vexlo_state;
  if (s.sound_on == 0) return 0;
  // With a hook the answer is 1 whatever the device does; otherwise a pending failure is collected
  // first, so the answer reflects it.
  if (s.hooks.sound != nullptr) return 1;
  check_device();
  return s.sound_device != nullptr && !s.sound_device_failed ? 1 : 0;
}

void vexlo_sound_windows_opened() {
  vexlo_state.sound_device_wanted = true;
  open_device();
}

void vexlo_sound_toggle() {
  // Goes through vexlo_set_sound so that the menu check and the device follow the switch.
  vexlo_set_sound(vexlo_state.sound_on != 0 ? 0 : 1);
}
