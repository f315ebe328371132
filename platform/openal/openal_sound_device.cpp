// The sound device on OpenAL: each sound is synthesised whole into a buffer and played on a
// source of its own, so OpenAL mixes them and no refill is ever due. On the desktop (OpenAL
// Soft) the device is opened on a thread of its own, as a sound server may take its time to
// answer; in the page (Emscripten's OpenAL over Web Audio) opening only makes the audio context,
// which the page resumes at the first click or key.
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dlfcn.h>

#include <thread>
#endif

#include "platform/sound_device.h"

namespace {

constexpr int SOURCES = 16;

enum DeviceState { OPENING, OPEN, FAILED };

#ifdef __EMSCRIPTEN__
// Hands the page the audio context Emscripten's OpenAL made, for the page to start it at the
// user's first click or key.
EM_JS(void, js_sound_opened, (), {
  if (Module.zk && Module.zk.soundOpened && AL.currentCtx) {
    Module.zk.soundOpened(AL.currentCtx.audioCtx);
  }
});

// Whether the page's audio context plays: until the first click or key it holds every sound
// started, and would play them all at once then.
// clang-format off
EM_JS(int, js_sound_running, (), {
  return AL.currentCtx && AL.currentCtx.audioCtx.state == 'running' ? 1 : 0;
});
// clang-format on
#endif

#ifndef __EMSCRIPTEN__
// ALSA's own error handler prints a paragraph on standard error when a machine has no sound card;
// the kit says it once, in its own words. The handler is ALSA's documented way to take them.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  // The library OpenAL Soft loads for its ALSA output, if this machine has it.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&quiet_alsa_errors);
  }
  // Kept loaded: OpenAL Soft uses the same library, and the handler lives in it.
}
#endif

class OpenAlSoundDevice final : public SoundDevice {
 public:
  OpenAlSoundDevice() {
#ifdef __EMSCRIPTEN__
    open();
#else
    opener_ = std::thread([this] {
      quiet_alsa();
      open();
    });
#endif
  }

  ~OpenAlSoundDevice() override {
#ifndef __EMSCRIPTEN__
    if (opener_.joinable()) opener_.join();
#endif
    if (state_.load() != OPEN) return;
    for (ALuint source : sources_) alSourceStop(source);
    alDeleteSources(SOURCES, sources_.data());
    alDeleteBuffers(SOURCES, buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  void play(const SoundParams& params) override {
    if (state_.load(std::memory_order_acquire) != OPEN) return;
#ifdef __EMSCRIPTEN__
    if (js_sound_running() == 0) return;
#endif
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
    newest_ = slot;
  }

  bool newest_sound_position(double* played, double* latency) override {
#ifdef AL_SOFT_source_latency
    if (state_.load(std::memory_order_acquire) != OPEN || newest_ < 0) return false;
    if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_FALSE) return false;
    static const auto get =
        reinterpret_cast<LPALGETSOURCEDVSOFT>(alGetProcAddress("alGetSourcedvSOFT"));
    if (get == nullptr) return false;
    ALdouble values[2] = {0, 0};
    get(sources_[newest_], AL_SEC_OFFSET_LATENCY_SOFT, values);
    *played = values[0];
    *latency = values[1];
    return alGetError() == AL_NO_ERROR;
#else
    (void)played;
    (void)latency;
    return false;
#endif
  }

  bool take_failure(std::string* reason) override {
    if (state_.load(std::memory_order_acquire) != FAILED || failure_taken_) return false;
    failure_taken_ = true;
    *reason = failure_;
    return true;
  }

 private:
  void open() {
    device_ = alcOpenDevice(nullptr);
    if (device_ == nullptr) return fail("no sound output could be opened");
      // The kit's own rate, so nothing is resampled, and a 10 ms mixing period, so a sound is
      // heard well within a pass of the picture that starts it.
#ifdef __EMSCRIPTEN__
    // Emscripten's OpenAL refuses a context with a refresh rate; Web Audio keeps its own.
    const ALCint attributes[] = {ALC_FREQUENCY, SOUND_SAMPLE_RATE, 0};
#else
    const ALCint attributes[] = {ALC_FREQUENCY, SOUND_SAMPLE_RATE, ALC_REFRESH, 100, 0};
#endif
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
    state_.store(OPEN, std::memory_order_release);
#ifdef __EMSCRIPTEN__
    js_sound_opened();
#endif
  }

  void fail(const char* reason) {
    failure_ = reason;
    state_.store(FAILED, std::memory_order_release);
  }

  std::atomic<int> state_{OPENING};
  std::string failure_;  // written before the state says FAILED
  bool failure_taken_ = false;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::array<ALuint, SOURCES> sources_{};
  std::array<ALuint, SOURCES> buffers_{};
  int oldest_ = 0;
  int newest_ = -1;
  std::vector<float> mixed_;
  std::vector<int16_t> samples_;
#ifndef __EMSCRIPTEN__
  std::thread opener_;
#endif
};

}  // namespace

void sound_device_prepare() {
#ifndef __EMSCRIPTEN__
  // OpenAL Soft's log says on standard error what the kit says in its message store; a user's
  // own choice of log level stays.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
}

std::unique_ptr<SoundDevice> sound_device_open() {
  return std::make_unique<OpenAlSoundDevice>();
}
