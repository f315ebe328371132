// Tones, sweeps and noise bursts, one sample at a time, with an envelope that starts and ends
// each sound at silence so that no sound clicks.
#include "platform/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
// Rising in 5 ms and falling in the last 20 ms (or a third of a shorter sound): soft enough not
// to click, short enough to keep a shot's attack.
constexpr int64_t ATTACK_SAMPLES = SOUND_SAMPLE_RATE * 5 / 1000;
constexpr int64_t NOISE_ATTACK_SAMPLES = SOUND_SAMPLE_RATE * 1 / 1000;
constexpr int64_t RELEASE_SAMPLES = SOUND_SAMPLE_RATE * 20 / 1000;

double waveform_value(int32_t waveform, double phase) {
  switch (waveform) {
    case SOUND_SQUARE:
      return phase < 0.5 ? 1.0 : -1.0;
    case SOUND_TRIANGLE:
      return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case SOUND_SAWTOOTH:
      return 2.0 * phase - 1.0;
    default:
      return std::sin(2.0 * PI * phase);
  }
}

// Square and sawtooth carry more energy than a sine of the same peak: played at the same volume
// they should sound about as loud.
double waveform_level(int32_t waveform) {
  switch (waveform) {
    case SOUND_SQUARE:
      return 0.5;
    case SOUND_SAWTOOTH:
      return 0.7;
    default:
      return 1.0;
  }
}

double envelope(const SoundVoice& voice) {
  const int64_t attack = std::min(
      voice.params.kind == SOUND_NOISE ? NOISE_ATTACK_SAMPLES : ATTACK_SAMPLES, voice.length / 3);
  const int64_t release = std::min(RELEASE_SAMPLES, voice.length / 3);
  const int64_t left = voice.length - voice.position;
  double e = 1.0;
  if (attack > 0 && voice.position < attack) e = static_cast<double>(voice.position) / attack;
  if (release > 0 && left < release) e = std::min(e, static_cast<double>(left) / release);
  return e;
}

// xorshift32: the same noise on every run and every machine.
uint32_t next_noise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

int64_t sound_length(const SoundParams& params) {
  return static_cast<int64_t>(std::max(params.duration_ms, 0)) * SOUND_SAMPLE_RATE / 1000;
}

SoundVoice sound_voice_start(const SoundParams& params) {
  SoundVoice voice;
  voice.params = params;
  voice.length = sound_length(params);
  const double volume = std::clamp(params.volume, 0, 100) / 100.0;
  const double rate = SOUND_SAMPLE_RATE;
  const double nyquist = rate / 2;
  const double frequency = std::clamp(static_cast<double>(params.frequency), 1.0, nyquist);
  voice.cycles_per_sample = frequency / rate;
  if (params.kind == SOUND_SWEEP && voice.length > 0) {
    const double end = std::clamp(static_cast<double>(params.end_frequency), 1.0, nyquist);
    voice.sweep_factor = std::pow(end / frequency, 1.0 / static_cast<double>(voice.length));
  }
  if (params.kind == SOUND_NOISE) {
    voice.level = SOUND_VOICE_LEVEL * volume;
    if (params.decay_ms > 0) {
      voice.decay_factor = std::pow(0.5, 1000.0 / (rate * params.decay_ms));
    }
    // Two one-pole low-passes in a row; the gain brings the filtered noise back to the level of
    // white noise (the filter's impulse response a^2 (n+1) p^n has energy a^4 (1+q)/(1-q)^3,
    // q = p^2).
    voice.filter_coefficient = 1.0 - std::exp(-2.0 * PI * frequency / rate);
    const double a = voice.filter_coefficient;
    const double q = (1.0 - a) * (1.0 - a);
    const double energy = a * a * a * a * (1.0 + q) / ((1.0 - q) * (1.0 - q) * (1.0 - q));
    voice.filter_gain = std::min(1.0 / std::sqrt(energy), 16.0);
    voice.noise_state = 0x9E3779B9u;
  } else {
    voice.level = SOUND_VOICE_LEVEL * volume * waveform_level(params.waveform);
  }
  return voice;
}

int64_t sound_voice_add(SoundVoice& voice, float* out, int64_t count) {
  const int64_t n = std::clamp<int64_t>(voice.length - voice.position, 0, count);
  const bool noise = voice.params.kind == SOUND_NOISE;
  for (int64_t i = 0; i < n; ++i) {
    double value = 0;
    if (noise) {
      // Uniform in -1..1, then filtered; the level decays sample by sample.
      const double white = static_cast<double>(next_noise(voice.noise_state)) / 2147483648.0 - 1.0;
      voice.filtered += voice.filter_coefficient * (white - voice.filtered);
      voice.filtered_twice += voice.filter_coefficient * (voice.filtered - voice.filtered_twice);
      value = std::clamp(voice.filtered_twice * voice.filter_gain, -1.0, 1.0) * voice.level;
      voice.level *= voice.decay_factor;
    } else {
      value = waveform_value(voice.params.waveform, voice.phase) * voice.level;
      voice.phase += voice.cycles_per_sample;
      voice.phase -= std::floor(voice.phase);
      voice.cycles_per_sample *= voice.sweep_factor;
    }
    out[i] += static_cast<float>(value * envelope(voice));
    voice.position += 1;
  }
  return n;
}
