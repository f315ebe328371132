// The desktop's sound device on OpenAL Soft. The kit's own mixer (platform/sound_mixer) makes
// every sample, limiter and all, so the speakers play what a headless run's WAV holds; OpenAL
// only carries them, on one source streaming a few short buffers that a thread of the device's
// own refills. While nothing sounds the source has run dry, the device is paused
// (ALC_SOFT_pause_device) and the thread waits for the next sound: a quiet, paused or halted
// game costs no CPU for sound. The same thread opens the device first, as a sound server may
// take its time to answer.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound_device.h"
#include "platform/sound_mixer.h"

namespace {

// Four buffers of 5.8 ms queued: a refill may come 17 ms late before the stream runs dry, and a
// sound started now waits at most 23 ms behind what is queued.
constexpr int BUFFERS = 4;
constexpr int BUFFER_SAMPLES = 256;
// How often the thread looks for played buffers while something sounds.
constexpr std::chrono::milliseconds REFILL_CHECK{3};

enum DeviceState { OPENING, OPEN, FAILED };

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

class OpenAlSoundDevice final : public SoundDevice {
 public:
  // The desktop's output, opened on the device's thread.
  OpenAlSoundDevice() {
    thread_ = std::thread([this] {
      quiet_alsa();
      if (open(alcOpenDevice(nullptr), false)) stream();
    });
  }

  // A loopback output, opened now, that the caller renders.
  struct Loopback {};
  explicit OpenAlSoundDevice(Loopback) {
    ALCdevice* device = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) {
      device = alcLoopbackOpenDeviceSOFT(nullptr);
    }
    open(device, true);
  }

  ~OpenAlSoundDevice() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (state_.load() != OPEN) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(BUFFERS, buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  void play(const SoundParams& params) override {
    if (state_.load(std::memory_order_acquire) != OPEN) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sound_mixer_start(mixer_, params);
      // The mixer starts it at its next sample, which the limiter gives out that much later.
      newest_start_ = rendered_ + SOUND_MIX_LOOKAHEAD - 1;
      newest_ = true;
    }
    wake_.notify_all();
  }

  bool newest_sound_position(double* played, double* latency) override {
    if (state_.load(std::memory_order_acquire) != OPEN) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!newest_) return false;
    ALdouble values[2] = {0, 0};
    if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE) {
      alGetSourcedvSOFT(source_, AL_SEC_OFFSET_LATENCY_SOFT, values);
    } else {
      ALint offset = 0;
      alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
      values[0] = static_cast<double>(offset) / SOUND_SAMPLE_RATE;
    }
    if (alGetError() != AL_NO_ERROR) return false;
    *played = static_cast<double>(unqueued_ - newest_start_) / SOUND_SAMPLE_RATE + values[0];
    *latency = values[1];
    return true;
  }

  bool paused() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_ && output_paused_;
  }

  bool render_loopback(float* out, int64_t count) override {
    if (!loopback_ || state_.load() != OPEN) return false;
    for (int64_t done = 0; done < count;) {
      const int64_t n = std::min<int64_t>(count - done, BUFFER_SAMPLES);
      refill();
      alcRenderSamplesSOFT(device_, out + done, static_cast<ALCsizei>(n));
      done += n;
    }
    return alcGetError(device_) == ALC_NO_ERROR;
  }

  bool take_failure(std::string* reason) override {
    if (state_.load(std::memory_order_acquire) != FAILED || failure_taken_) return false;
    failure_taken_ = true;
    *reason = failure_;
    return true;
  }

 private:
  bool open(ALCdevice* device, bool loopback) {
    device_ = device;
    loopback_ = loopback;
    if (device_ == nullptr) return fail("no sound output could be opened");
    // The kit's own rate, so nothing is resampled, and a 10 ms mixing period.
    // A loopback output gives floating point, so that a test sees any sample beyond full scale.
    const ALCint output[] = {ALC_FREQUENCY, SOUND_SAMPLE_RATE, ALC_REFRESH, 100, 0};
    const ALCint rendered[] = {ALC_FREQUENCY,
                               SOUND_SAMPLE_RATE,
                               ALC_FORMAT_CHANNELS_SOFT,
                               ALC_MONO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               0};
    context_ = alcCreateContext(device_, loopback ? rendered : output);
    if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
      if (context_ != nullptr) alcDestroyContext(context_);
      alcCloseDevice(device_);
      return fail("the sound output refused to play");
    }
    alGenSources(1, &source_);
    alGenBuffers(BUFFERS, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
      alcCloseDevice(device_);
      return fail("the sound output has no room for the kit's sounds");
    }
    // Straight to the output: no position, no distance, no gain but the mix's own.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    free_ = buffers_;
    free_count_ = BUFFERS;
    pausable_ = !loopback && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE;
    if (pausable_) alcDevicePauseSOFT(device_);
    output_paused_ = true;
    state_.store(OPEN, std::memory_order_release);
    return true;
  }

  bool fail(const char* reason) {
    failure_ = reason;
    state_.store(FAILED, std::memory_order_release);
    return false;
  }

  // The device's thread: waits for a sound, streams the mix while anything is to be heard, then
  // pauses the output and waits again.
  void stream() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      waiting_ = true;
      wake_.wait(lock, [this] { return stopping_ || sound_mixer_busy(mixer_); });
      waiting_ = false;
      if (stopping_) break;
      output_paused_ = false;
      // Pausing and resuming may wait for the sound server: never while a player waits too.
      lock.unlock();
      if (pausable_) alcDeviceResumeSOFT(device_);
      while (refill()) {
        lock.lock();
        const bool stop = wake_.wait_for(lock, REFILL_CHECK, [this] { return stopping_; });
        lock.unlock();
        if (stop) break;
      }
      lock.lock();
      // A sound that came as the last buffer ran out is streamed at once, without a pause.
      if (stopping_ || sound_mixer_busy(mixer_)) continue;
      lock.unlock();
      if (pausable_) alcDevicePauseSOFT(device_);
      lock.lock();
      output_paused_ = true;  // a sound that came meanwhile resumes it at once
    }
  }

  // Takes back the buffers OpenAL has played and fills them with the mix while anything sounds;
  // true while buffers are still queued to be heard.
  bool refill() {
    std::lock_guard<std::mutex> lock(mutex_);
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source_, 1, &buffer);
      free_[static_cast<size_t>(free_count_++)] = buffer;
      unqueued_ += BUFFER_SAMPLES;
    }
    while (free_count_ > 0 && sound_mixer_busy(mixer_)) {
      sound_mixer_render(mixer_, block_.data(), BUFFER_SAMPLES);
      rendered_ += BUFFER_SAMPLES;
      const ALuint buffer = free_[static_cast<size_t>(--free_count_)];
      alBufferData(buffer, AL_FORMAT_MONO16, block_.data(), static_cast<ALsizei>(sizeof block_),
                   SOUND_SAMPLE_RATE);
      alSourceQueueBuffers(source_, 1, &buffer);
    }
    if (free_count_ == BUFFERS) return false;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // The first buffers of a sound, or a stream that ran dry because a refill came late.
    if (state != AL_PLAYING) alSourcePlay(source_);
    return true;
  }

  std::atomic<int> state_{OPENING};
  std::string failure_;  // written before the state says FAILED
  bool failure_taken_ = false;
  bool loopback_ = false;
  bool pausable_ = false;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint source_ = 0;
  std::array<ALuint, BUFFERS> buffers_{};
  std::thread thread_;

  // What the player and the device's thread share, under the mutex.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool waiting_ = false;        // the thread waits for a sound
  bool output_paused_ = false;  // the output mixes nothing
  SoundMixer mixer_;
  std::array<ALuint, BUFFERS> free_{};  // buffers not queued, free_count_ of them
  int free_count_ = 0;
  std::array<int16_t, BUFFER_SAMPLES> block_{};
  int64_t rendered_ = 0;  // samples of the mix made, and of those handed back played
  int64_t unqueued_ = 0;
  int64_t newest_start_ = 0;  // where the newest sound comes out of the mix
  bool newest_ = false;
};

}  // namespace

void sound_device_prepare() {
  // OpenAL Soft's log says on standard error what the kit says in its message store; a user's
  // own choice of log level stays.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
}

std::unique_ptr<SoundDevice> sound_device_open() {
  return std::make_unique<OpenAlSoundDevice>();
}

std::unique_ptr<SoundDevice> sound_device_open_loopback() {
  return std::make_unique<OpenAlSoundDevice>(OpenAlSoundDevice::Loopback{});
}
