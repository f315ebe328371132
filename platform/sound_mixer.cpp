// Sums the playing sounds in floating point and limits the sum. The limiter looks ahead: the gain
// a peak needs is held over the samples before it and averaged over as many, so it has come down
// smoothly by the time the peak comes out, and comes back over about 50 ms. Loud moments get
// quieter rather than flattened, and a sound alone (below the limit) passes unchanged.
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t BLOCK = 256;
// Per sample: the gain's way back to 1 after a peak, a time constant of 50 ms.
const double GAIN_RECOVERY = 1.0 - std::exp(-1.0 / (0.05 * SOUND_SAMPLE_RATE));

// One sample through the limiter: takes the newest sum, gives the one SOUND_MIX_LOOKAHEAD - 1
// samples older.
double limit(SoundMixer& m, double x) {
  const double magnitude = std::fabs(x);
  const int32_t at = m.at;
  const double out_sample = m.delayed[static_cast<size_t>((at + 1) % SOUND_MIX_LOOKAHEAD)];
  m.delayed[static_cast<size_t>(at)] = static_cast<float>(x);
  m.needed[static_cast<size_t>(at)] =
      magnitude > SOUND_MIX_LIMIT ? static_cast<float>(SOUND_MIX_LIMIT / magnitude) : 1.0f;
  const double held = *std::min_element(m.needed.begin(), m.needed.end());
  m.envelope = held < m.envelope ? held : m.envelope + (held - m.envelope) * GAIN_RECOVERY;
  m.smoothed_sum += m.envelope - m.smoothed[static_cast<size_t>(at)];
  m.smoothed[static_cast<size_t>(at)] = static_cast<float>(m.envelope);
  m.at = (at + 1) % SOUND_MIX_LOOKAHEAD;
  const double gain = std::min(1.0, m.smoothed_sum / SOUND_MIX_LOOKAHEAD);
  return std::clamp(out_sample * gain, -SOUND_MIX_LIMIT, SOUND_MIX_LIMIT);
}

}  // namespace

void sound_mixer_start(SoundMixer& mixer, const SoundParams& params) {
  int32_t slot = -1;
  int64_t least_left = 0;
  for (int32_t i = 0; i < SOUND_VOICES; ++i) {
    if (!mixer.playing[i]) {
      slot = i;
      break;
    }
    const int64_t left = mixer.voices[i].length - mixer.voices[i].position;
    if (slot < 0 || left < least_left) {
      slot = i;
      least_left = left;
    }
  }
  mixer.voices[slot] = sound_voice_start(params);
  // The user's volume scales the sound before the limiter, so a quieter mix is limited less.
  mixer.voices[slot].level *= params.master_volume / 100.0;
  mixer.playing[slot] = mixer.voices[slot].length > 0;
  if (mixer.playing[slot]) mixer.quiet = 0;
}

bool sound_mixer_busy(const SoundMixer& mixer) {
  return mixer.quiet < SOUND_MIX_LOOKAHEAD;
}

void sound_mixer_render(SoundMixer& mixer, int16_t* out, int64_t count) {
  float sum[BLOCK];
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min(BLOCK, count - done);
    if (mixer.quiet >= SOUND_MIX_LOOKAHEAD) {
      // Nothing plays and the limiter has given out its last sample: silence, cheaply.
      std::fill(out + done, out + done + n, 0);
      done += n;
      continue;
    }
    std::fill(sum, sum + n, 0.0f);
    bool any = false;
    for (int32_t i = 0; i < SOUND_VOICES; ++i) {
      if (!mixer.playing[i]) continue;
      any = true;
      if (sound_voice_add(mixer.voices[i], sum, n) < n) mixer.playing[i] = false;
    }
    for (int64_t k = 0; k < n; ++k) {
      out[done + k] = static_cast<int16_t>(std::lround(limit(mixer, sum[k]) * 32767.0));
    }
    const bool still =
        std::any_of(mixer.playing.begin(), mixer.playing.end(), [](bool p) { return p; });
    // A sound that ended in this block is still in the limiter: the next block gives it out.
    mixer.quiet = still || any ? 0 : mixer.quiet + n;
    done += n;
  }
}
