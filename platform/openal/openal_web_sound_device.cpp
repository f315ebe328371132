// The page's sound device on Emscripten's OpenAL over Web Audio: each sound is synthesised whole
// into a buffer and played on a source of its own, so Web Audio mixes them and no refill is ever
// due (a page's timers are throttled in a background tab, which would starve a stream). Opening
// only makes the audio context, which the page resumes at the first click or key.
#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace {

constexpr int SOURCES = 16;

// Hands the page the audio context Emscripten's OpenAL made, for the page to start it at the
// user's first click or key.
EM_JS(void, js_sound_opened, (), {
  if (Module.zk && Module.zk.soundOpened && AL.currentCtx) {
    Module.zk.soundOpened(AL.currentCtx.audioCtx);
  }
});

// Emscripten's OpenAL feeds and follows its sources on a 25 ms timer that never rests, 40 wakeups
// a second of a still page; here it runs only while a source plays, and stops with the last.
// clang-format off
EM_JS(void, js_sound_follow, (int playing), {
  const ctx = AL.currentCtx;
  if (!ctx) return;
  if (!playing) {
    clearInterval(ctx.interval);
    ctx.interval = null;
    return;
  }
  if (ctx.interval) return;
  ctx.interval = setInterval(function() {
    AL.scheduleContextAudio(ctx);
    for (var id in ctx.sources) {
      if (ctx.sources[id].state === 0x1012 /* AL_PLAYING */) return;
    }
    clearInterval(ctx.interval);
    ctx.interval = null;
  }, AL.QUEUE_INTERVAL);
});
// clang-format on

// Whether the page's audio context plays: until the first click or key it holds every sound
// started, and would play them all at once then.
// clang-format off
EM_JS(int, js_sound_running, (), {
  return AL.currentCtx && AL.currentCtx.audioCtx.state == 'running' ? 1 : 0;
});
// clang-format on

class WebSoundDevice final : public SoundDevice {
 public:
  WebSoundDevice() { open(); }

  ~WebSoundDevice() override {
    if (!open_) return;
    for (ALuint source : sources_) alSourceStop(source);
    alDeleteSources(SOURCES, sources_.data());
    alDeleteBuffers(SOURCES, buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  void play(const SoundParams& params) override {
    if (!open_ || js_sound_running() == 0) return;
    SoundVoice voice = sound_voice_start(params);
    if (voice.length <= 0) return;
    mixed_.assign(static_cast<size_t>(voice.length), 0.0f);
    sound_voice_add(voice, mixed_.data(), voice.length);
    samples_.resize(mixed_.size());
    for (size_t i = 0; i < mixed_.size(); ++i) {
      samples_[i] = static_cast<int16_t>(mixed_[i] * 32767.0f);
    }
    // A free source, else the one whose sound started longest ago.
    int slot = -1;
    for (int i = 0; i < SOURCES && slot < 0; ++i) {
      ALint playing = 0;
      alGetSourcei(sources_[i], AL_SOURCE_STATE, &playing);
      if (playing != AL_PLAYING) slot = i;
    }
    if (slot < 0) slot = oldest_;
    oldest_ = (slot + 1) % SOURCES;
    const ALuint source = sources_[slot];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alBufferData(buffers_[slot], AL_FORMAT_MONO16, samples_.data(),
                 static_cast<ALsizei>(samples_.size() * sizeof(int16_t)), SOUND_SAMPLE_RATE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[slot]));
    alSourcePlay(source);
    js_sound_follow(1);
  }

  bool take_failure(std::string* reason) override {
    if (failure_.empty() || failure_taken_) return false;
    failure_taken_ = true;
    *reason = failure_;
    return true;
  }

 private:
  void open() {
    device_ = alcOpenDevice(nullptr);
    if (device_ == nullptr) return fail("no sound output could be opened");
    // The kit's own rate, so nothing is resampled; Emscripten's OpenAL refuses a context with a
    // refresh rate, as Web Audio keeps its own.
    const ALCint attributes[] = {ALC_FREQUENCY, SOUND_SAMPLE_RATE, 0};
    context_ = alcCreateContext(device_, attributes);
    if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
      if (context_ != nullptr) alcDestroyContext(context_);
      alcCloseDevice(device_);
      return fail("the sound output refused to play");
    }
    alGenSources(SOURCES, sources_.data());
    alGenBuffers(SOURCES, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
      alcCloseDevice(device_);
      return fail("the sound output has no room for the kit's sounds");
    }
    for (ALuint source : sources_) alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    open_ = true;
    js_sound_follow(0);
    js_sound_opened();
  }

  void fail(const char* reason) { failure_ = reason; }

  bool open_ = false;
  std::string failure_;
  bool failure_taken_ = false;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::array<ALuint, SOURCES> sources_{};
  std::array<ALuint, SOURCES> buffers_{};
  int oldest_ = 0;
  std::vector<float> mixed_;
  std::vector<int16_t> samples_;
};

}  // namespace

void sound_device_prepare() {}

std::unique_ptr<SoundDevice> sound_device_open() {
  return std::make_unique<WebSoundDevice>();
}

std::unique_ptr<SoundDevice> sound_device_open_loopback() {
  return nullptr;
}
