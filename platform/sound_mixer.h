// The kit's mixer: the sounds playing now, summed into 16-bit samples under a look-ahead limiter,
// so that several loud sounds at once never clip. Pure code: a headless run's WAV and a test read
// it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/sound_synth.h"

// Sounds that can play at once; a sound started while all are playing takes the place of the
// one closest to its end.
inline constexpr int32_t SOUND_VOICES = 16;
// The largest sample the mixer gives, in full scale.
inline constexpr double SOUND_MIX_LIMIT = 0.9;
// The limiter looks this many samples ahead (1.5 ms), so the mix comes out that much later.
inline constexpr int32_t SOUND_MIX_LOOKAHEAD = 64;

// The limiter's rings start at a gain of 1.
constexpr std::array<float, SOUND_MIX_LOOKAHEAD> sound_unity_gains() {
  std::array<float, SOUND_MIX_LOOKAHEAD> gains{};
  for (float& g : gains) g = 1.0f;
  return gains;
}

struct SoundMixer {
  std::array<SoundVoice, SOUND_VOICES> voices{};
  std::array<bool, SOUND_VOICES> playing{};
  // The limiter: the sum waits in `delayed` while the gain it needs is known ahead of it.
  std::array<float, SOUND_MIX_LOOKAHEAD> delayed{};
  std::array<float, SOUND_MIX_LOOKAHEAD> needed = sound_unity_gains();    // each waiting sample's
  std::array<float, SOUND_MIX_LOOKAHEAD> smoothed = sound_unity_gains();  // held, to average
  double smoothed_sum = SOUND_MIX_LOOKAHEAD;
  double envelope = 1.0;
  int32_t at = 0;                       // ring position of the three
  int64_t quiet = SOUND_MIX_LOOKAHEAD;  // samples since the last sound ended
};

// Starts a sound at the next sample the mixer makes.
void sound_mixer_start(SoundMixer& mixer, const SoundParams& params);
// Whether any sound is still playing (or still on its way out through the limiter).
bool sound_mixer_busy(const SoundMixer& mixer);
// Makes the next `count` samples of the mix.
void sound_mixer_render(SoundMixer& mixer, int16_t* out, int64_t count);
