// The kit's sounds as samples: tones, pitch sweeps and noise bursts, synthesised on the spot, so
// that no sound file can fail to load. Pure code: the same samples on every device and in a WAV.
#pragma once

#include <cstdint>

// Samples per second of every sound the kit makes: mono, at the rate every device takes.
inline constexpr int32_t SOUND_SAMPLE_RATE = 44100;

enum SoundKind : int32_t {
  SOUND_TONE = 0,   // one frequency
  SOUND_SWEEP = 1,  // from frequency to end_frequency, evenly in pitch
  SOUND_NOISE =
      2,  // white noise through a two-pole low-pass at frequency, its level halving every decay
};

// Waveforms, numbered as the kit's public constants.
enum SoundWaveform : int32_t {
  SOUND_SINE = 0,
  SOUND_SQUARE = 1,
  SOUND_TRIANGLE = 2,
  SOUND_SAWTOOTH = 3,
  SOUND_WAVEFORM_COUNT = 4
};

// The waveforms' names, as a trace gives them.
inline constexpr const char* SOUND_WAVEFORM_NAMES[SOUND_WAVEFORM_COUNT] = {"sine", "square",
                                                                           "triangle", "sawtooth"};

// What one call of the kit asked for, already corrected to the kit's ranges.
struct SoundParams {
  int32_t kind = SOUND_TONE;
  int32_t waveform = SOUND_SINE;
  int32_t frequency = 440;      // Hz; for noise, the low-pass cut-off
  int32_t end_frequency = 440;  // Hz, sweeps only
  int32_t duration_ms = 0;
  int32_t decay_ms = 0;         // noise only: the level halves every decay_ms; 0 keeps it level
  int32_t volume = 0;           // 0..100
  int32_t master_volume = 100;  // 0..100: the user's volume, which scales every sound in the mix
};

// One sound being played: where it is and the state of its oscillator or noise filter.
struct SoundVoice {
  SoundParams params;
  int64_t length = 0;            // samples in all
  int64_t position = 0;          // samples already made
  double phase = 0;              // oscillator phase in cycles, 0..1
  double cycles_per_sample = 0;  // the oscillator's frequency now
  double sweep_factor = 1;       // per sample, sweeps only
  double level = 0;              // peak amplitude before the envelope
  double decay_factor = 1;       // per sample, noise only
  double filtered = 0;           // low-pass state (two stages), noise only
  double filtered_twice = 0;
  double filter_coefficient = 1;
  double filter_gain = 1;
  uint32_t noise_state = 0;
};

// The peak amplitude of one sound at volume 100, in full scale: several loud sounds together stay
// under the mixer's limit most of the time.
inline constexpr double SOUND_VOICE_LEVEL = 0.35;

// Samples the sound lasts.
int64_t sound_length(const SoundParams& params);
// A voice at the start of the sound.
SoundVoice sound_voice_start(const SoundParams& params);
// Adds the voice's next `count` samples (full scale is 1.0) into out and advances it; returns
// the samples it had left, at most count (0 once it has ended).
int64_t sound_voice_add(SoundVoice& voice, float* out, int64_t count);
