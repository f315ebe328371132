// The kit's sound: what mixing costs while a game plays, how long a sound takes from the pass
// that starts it to the ear, and what opening the device costs start-up.
//
// The games' sounds are taken from their traces (zanto-replay --wav): the night game of the
// screenshots and the battle of the sound tests (Hard from level 15 to game over, bombs all the
// way). The device runs on OpenAL Soft's null output (ALSOFT_DRIVERS=null), which mixes and
// keeps time as a sound card would, so the figures need no sound server.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_device.h"
#include "platform/sound_mixer.h"
#include "tools/replay_runner.h"

namespace {

struct Scheduled {
  long ms;
  SoundParams params;
};

int waveform_of(const std::string& name) {
  for (int i = 0; i < SOUND_WAVEFORM_COUNT; ++i) {
    if (name == SOUND_WAVEFORM_NAMES[i]) return i;
  }
  return SOUND_SINE;
}

// The sounds a recorded game starts, with their times, from its trace.
std::vector<Scheduled> game_sounds(const char* script, long* length_ms) {
  const std::string trace = "/tmp/sound_bench_" + std::to_string(getpid()) + ".trace";
  const std::string wav = "/tmp/sound_bench_" + std::to_string(getpid()) + ".wav";
  RunOptions options;
  options.script = std::string(ZK_SOURCE_DIR) + "/" + script;
  options.trace = trace;
  options.wav = wav;
  std::string error;
  if (replay_run(options, &error) != RUN_EXIT_OK) std::fprintf(stderr, "%s\n", error.c_str());
  std::vector<Scheduled> sounds;
  std::ifstream in(trace);
  std::string line;
  *length_ms = 0;
  while (std::getline(in, line)) {
    if (line.rfind("# sound ", 0) != 0) continue;
    std::istringstream words(line.substr(8));
    Scheduled s;
    std::string unit, kind, word;
    words >> s.ms >> unit >> kind;
    SoundParams& p = s.params;
    if (kind == "noise") {
      p.kind = SOUND_NOISE;
      words >> p.frequency >> word >> p.duration_ms >> word >> word >> p.decay_ms >> word >> word >>
          p.volume;
    } else if (kind == "sweep") {
      p.kind = SOUND_SWEEP;
      words >> word >> p.frequency >> word >> p.end_frequency >> word >> p.duration_ms >> word >>
          word >> p.volume;
      p.waveform = waveform_of(word.empty() ? "sine" : word);
    } else {
      p.kind = SOUND_TONE;
      words >> word;
      p.waveform = waveform_of(word);
      words >> p.frequency >> word >> p.duration_ms >> word >> word >> p.volume;
      p.end_frequency = p.frequency;
    }
    sounds.push_back(s);
    *length_ms = std::max(*length_ms, s.ms + p.duration_ms);
  }
  std::remove(trace.c_str());
  std::remove(wav.c_str());
  return sounds;
}

double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The kit's mixer over a whole game, as a headless run mixes it: the share of one core that
// mixing in real time takes.
void BM_MixGame(benchmark::State& state, const char* script) {
  long length_ms = 0;
  const std::vector<Scheduled> sounds = game_sounds(script, &length_ms);
  const int64_t samples = static_cast<int64_t>(length_ms) * SOUND_SAMPLE_RATE / 1000;
  std::vector<int16_t> out(static_cast<size_t>(samples) + 1);
  double mixing = 0;
  for (auto _ : state) {
    const double start = now_seconds();
    SoundMixer mixer;
    int64_t made = 0;
    for (const Scheduled& s : sounds) {
      const int64_t at = static_cast<int64_t>(s.ms) * SOUND_SAMPLE_RATE / 1000;
      sound_mixer_render(mixer, out.data() + made, at - made);
      made = at;
      sound_mixer_start(mixer, s.params);
    }
    sound_mixer_render(mixer, out.data() + made, samples - made);
    benchmark::DoNotOptimize(out.data());
    mixing += now_seconds() - start;
  }
  state.counters["sounds"] = static_cast<double>(sounds.size());
  state.counters["audio_s"] = length_ms / 1000.0;
  // Seconds of mixing per second of sound, as a share of one core.
  char label[64];
  std::snprintf(label, sizeof label, "%.4f %% of a core",
                100.0 * mixing / (static_cast<double>(state.iterations()) * (length_ms / 1000.0)));
  state.SetLabel(label);
}
BENCHMARK_CAPTURE(BM_MixGame, night, "data/screenshots/night.scr")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MixGame, battle, "tests/sound/battle.scr")->Unit(benchmark::kMillisecond);

std::unique_ptr<SoundDevice> open_null_device() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::unique_ptr<SoundDevice> device = sound_device_open();
  double played = 0;
  double latency = 0;
  // Ready once it can say where a sound is; a silent tone asks.
  SoundParams probe;
  probe.duration_ms = 10;
  for (int i = 0; i < 200 && device != nullptr; ++i) {
    device->play(probe);
    if (device->newest_sound_position(&played, &latency)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return device;
}

// The game's sounds through the device in real time: the process's CPU while they play, less
// the CPU of the open device playing nothing for as long.
void BM_DevicePlaysGame(benchmark::State& state, const char* script) {
  long length_ms = 0;
  const std::vector<Scheduled> sounds = game_sounds(script, &length_ms);
  std::unique_ptr<SoundDevice> device = open_null_device();
  if (device == nullptr) {
    state.SkipWithError("no sound device in this build");
    return;
  }
  const double seconds = length_ms / 1000.0;
  double idle = 0;
  double busy = 0;
  for (auto _ : state) {
    double cpu = cpu_seconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    idle = cpu_seconds() - cpu;
    cpu = cpu_seconds();
    const double start = now_seconds();
    for (const Scheduled& s : sounds) {
      const double due = start + s.ms / 1000.0;
      std::this_thread::sleep_for(std::chrono::duration<double>(due - now_seconds()));
      device->play(s.params);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(start + seconds - now_seconds()));
    busy = cpu_seconds() - cpu;
  }
  state.counters["sounds"] = static_cast<double>(sounds.size());
  state.counters["audio_s"] = seconds;
  state.counters["idle_core_percent"] = 100.0 * idle / seconds;
  state.counters["core_percent"] = 100.0 * busy / seconds;
  state.counters["sound_core_percent"] = 100.0 * (busy - idle) / seconds;
}
BENCHMARK_CAPTURE(BM_DevicePlaysGame, night, "data/screenshots/night.scr")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DevicePlaysGame, battle, "tests/sound/battle.scr")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// From the call that starts a sound (the pass that decides it) to its first sample at the
// output: how long until the device has mixed any of it, plus the output's own latency then.
void BM_TriggerToOutput(benchmark::State& state) {
  std::unique_ptr<SoundDevice> device = open_null_device();
  if (device == nullptr) {
    state.SkipWithError("no sound device in this build");
    return;
  }
  SoundParams shot;
  shot.kind = SOUND_NOISE;
  shot.frequency = 7000;
  shot.duration_ms = 180;
  shot.decay_ms = 30;
  shot.volume = 55;
  std::vector<double> delays;
  for (auto _ : state) {
    const double trigger = now_seconds();
    device->play(shot);
    double played = 0;
    double latency = 0;
    while (device->newest_sound_position(&played, &latency) && played <= 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The first sample went out `played` seconds before now and is heard `latency` after now.
    const double heard = now_seconds() - played + latency;
    delays.push_back(heard - trigger);
    state.SetIterationTime(heard - trigger);
    std::this_thread::sleep_for(std::chrono::milliseconds(37));  // passes are not in step
  }
  std::sort(delays.begin(), delays.end());
  state.counters["median_ms"] = 1000 * delays[delays.size() / 2];
  state.counters["max_ms"] = 1000 * delays.back();
}
BENCHMARK(BM_TriggerToOutput)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// What start-up pays for the device: the call that opens it (the rest happens beside the
// program), with an output (OpenAL Soft's null output) and without one (no output it knows).
void BM_OpenDevice(benchmark::State& state, const char* drivers) {
  double settled = 0;
  for (auto _ : state) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
    const double start = now_seconds();
    std::unique_ptr<SoundDevice> device = sound_device_open();
    state.SetIterationTime(now_seconds() - start);
    // How long it then takes beside the program to be open, or to fail.
    std::string reason;
    double played = 0;
    double latency = 0;
    SoundParams probe;
    probe.duration_ms = 10;
    for (;;) {
      if (device == nullptr || device->take_failure(&reason)) break;
      device->play(probe);
      if (device->newest_sound_position(&played, &latency)) break;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    settled = now_seconds() - start;
    state.PauseTiming();
    device.reset();
    state.ResumeTiming();
  }
  state.counters["settled_ms"] = 1000 * settled;
  unsetenv("ALSOFT_DRIVERS");
}
BENCHMARK_CAPTURE(BM_OpenDevice, with_output, "null")
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenDevice, without_output, "no-such-output")
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
