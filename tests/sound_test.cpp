// The kit's sound: its calls' corrections, the samples the mixer makes, the switch, the device
// that is not there, and a headless run's trace lines and WAV.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/run_device.h"
#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"
#include "platform/sound_device.h"
#include "platform/sound_mixer.h"
#include "platform/sound_synth.h"
#include "tests/support/draw_capture.h"
#include "tests/support/files.h"
#include "tools/run_files.h"

namespace {

// --- corrections

struct CorrectionCase {
  // Doubles as the gtest parameter name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer, which is why the lambdas in the table capture nothing.
  void (*call)();
  // The exact messages in the order written; empty when the call needs no correction.
  std::vector<std::string> messages;
};

// Gives failures a readable case name in place of gtest's dump of the object's bytes.
void PrintTo(const CorrectionCase& c, std::ostream* out) {
  *out << c.name;
}

// Arguments are corrected from left to right, and each correction works on the result of the one
// before. A duration of -9000 first turns into 9000 and then drops to 5000, with a message for
// each step. INT32_MIN has no positive counterpart in 32 bits, so it becomes 2147483647 before it
// is cut.
const CorrectionCase CORRECTIONS[] = {
    {"GoodToneSaysNothing", [] { vexlo_play_tone(VEXLO_SAWTOOTH, 440, 100, 50); }, {}},
    {"WaveformAboveRangeIsSine",
     [] { vexlo_play_tone(4, 440, 100, 50); },
     {"Illegal waveform 4; using SINE.\n"}},
    {"NegativeWaveformIsSine",
     [] { vexlo_play_sweep(-1, 440, 220, 100, 50); },
     {"Illegal waveform -1; using SINE.\n"}},
    {"LowFrequencyRisesToTwenty",
     [] { vexlo_play_tone(VEXLO_SINE, 19, 100, 50); },
     {"Frequency of 19 not possible, using frequency 20\n"}},
    {"HighFrequencyFallsToTwentyThousand",
     [] { vexlo_play_noise(20001, 100, 10, 50); },
     {"Frequency of 20001 not possible, using frequency 20000\n"}},
    {"EdgesOfFrequencyPass", [] { vexlo_play_sweep(VEXLO_SINE, 20, 20000, 100, 50); }, {}},
    {"SweepChecksBothFrequenciesInOrder",
     [] { vexlo_play_sweep(VEXLO_SQUARE, 0, 30000, 100, 50); },
     {"Frequency of 0 not possible, using frequency 20\n",
      "Frequency of 30000 not possible, using frequency 20000\n"}},
    {"NegativeDurationTurnsRound",
     [] { vexlo_play_tone(VEXLO_SINE, 440, -120, 50); },
     {"Duration of -120 not possible, using duration 120\n"}},
    {"LongNegativeDurationGivesBothMessages",
     [] { vexlo_play_tone(VEXLO_SINE, 440, -9000, 50); },
     {"Duration of -9000 not possible, using duration 9000\n",
      "Duration of 9000 not possible, using duration 5000\n"}},
    {"MostNegativeDurationIsLongest",
     [] { vexlo_play_tone(VEXLO_SINE, 440, INT32_MIN, 50); },
     {"Duration of -2147483648 not possible, using duration 2147483647\n",
      "Duration of 2147483647 not possible, using duration 5000\n"}},
    {"ZeroDurationPasses", [] { vexlo_play_tone(VEXLO_SINE, 440, 0, 50); }, {}},
    {"DecayIsCheckedAfterDuration",
     [] { vexlo_play_noise(500, 6000, -40, 50); },
     {"Duration of 6000 not possible, using duration 5000\n",
      "Decay of -40 not possible, using decay 40\n"}},
    {"NegativeVolumeIsSilent",
     [] { vexlo_play_noise(500, 100, 0, -5); },
     {"Volume of -5 not possible, using volume 0\n"}},
    {"LoudVolumeIsHundred",
     [] { vexlo_play_tone(VEXLO_TRIANGLE, 440, 100, 101); },
     {"Volume of 101 not possible, using volume 100\n"}},
    {"EveryArgumentOfOneCallInOrder",
     [] { vexlo_play_tone(9, 5, -1, 200); },
     {"Illegal waveform 9; using SINE.\n", "Frequency of 5 not possible, using frequency 20\n",
      "Duration of -1 not possible, using duration 1\n",
      "Volume of 200 not possible, using volume 100\n"}},
};

class SoundCorrection : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(SoundCorrection, WritesItsMessagesEvenWithSoundAndLoggingOff) {
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    // A new session per round, so the first round's settings and messages do not reach the second.
    KitSession session;
    vexlo_set_logging(0);
    vexlo_set_sound(sound ? 1 : 0);
    // Messages stored before the call are counted so that they can be cut from the front of the
    // later list.
    const std::vector<std::string> before = stored_messages();
    GetParam().call();
    std::vector<std::string> after = stored_messages();
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(after, GetParam().messages);
    EXPECT_TRUE(session.take_calls().empty()) << "a sound drew something";
  }
}

// Names each instance after its table entry rather than its index.
INSTANTIATE_TEST_SUITE_P(Calls, SoundCorrection, ::testing::ValuesIn(CORRECTIONS),
                         [](const auto& info) { return std::string(info.param.name); });

// What the kit hands on after correcting, seen through the headless run's hook.
TEST(SoundCall, HandsOnCorrectedValuesOnlyWhileSoundIsOn) {
  KitSession session;
  std::vector<SoundParams> started;
  // The hook gets the vector back through its context pointer, as the lambda has no captures.
  vexlo_state.hooks.sound = [](void* context, const SoundParams& p) {
    static_cast<std::vector<SoundParams>*>(context)->push_back(p);
  };
  vexlo_state.hooks.context = &started;
  // Four of the five values are out of range: waveform 7 becomes sine, 10 becomes 20, 9000 becomes
  // 5000 and 150 becomes 100. 880 passes unchanged.
  vexlo_play_sweep(7, 10, 880, 9000, 150);
  // vexlo_set_sound returns the setting it replaces.
  EXPECT_EQ(vexlo_set_sound(0), 1);
  EXPECT_EQ(vexlo_sound_on(), 0);
  vexlo_play_tone(VEXLO_SINE, 440, 100, 50);
  EXPECT_EQ(vexlo_set_sound(1), 0);
  vexlo_play_noise(300, 200, 50, 60);
  // The hook's context points at a local vector that is destroyed before the session, so the hook
  // is removed while the vector still exists.
  vexlo_state.hooks = vexlo_hooks();
  // Two of three calls: the tone played while sound was off did not reach the hook.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].kind, SOUND_SWEEP);
  EXPECT_EQ(started[0].waveform, SOUND_SINE);
  EXPECT_EQ(started[0].frequency, 20);
  EXPECT_EQ(started[0].end_frequency, 880);
  EXPECT_EQ(started[0].duration_ms, 5000);
  EXPECT_EQ(started[0].volume, 100);
  EXPECT_EQ(started[1].kind, SOUND_NOISE);
  EXPECT_EQ(started[1].frequency, 300);
  EXPECT_EQ(started[1].decay_ms, 50);
}

TEST(SoundSwitch, SetBeforeStartUpClearsTheMenuMark) {
  vexlo_reset_state();
  // Comes before start-up on purpose: the menu does not exist yet, so start-up has to carry the
  // setting over to the menu mark.
  vexlo_set_sound(0);
  SimWindowSystem sim;
  vexlo_use_window_system(&sim);
  vexlo_startup(nullptr, nullptr, "", 1);
  EXPECT_FALSE(sim.menu_checked(VEXLO_CMD_SOUND));
  EXPECT_EQ(vexlo_sound_on(), 0);
  vexlo_reset_state();
  EXPECT_EQ(vexlo_sound_on(), 1) << "a reset kit starts with sound on";
}

// --- the synthesiser and the mixer

std::vector<int16_t> mix(const std::vector<SoundParams>& sounds, int64_t samples) {
  SoundMixer mixer;
  // The sounds are started before anything is rendered, so they begin together.
  for (const SoundParams& p : sounds) sound_mixer_start(mixer, p);
  std::vector<int16_t> out(static_cast<size_t>(samples));
  sound_mixer_render(mixer, out.data(), samples);
  return out;
}

// Both frequencies get the same value; the sweep test turns the result into a glide by changing
// kind and end_frequency.
SoundParams tone(int32_t waveform, int32_t frequency, int32_t duration_ms, int32_t volume) {
  SoundParams p;
  p.kind = SOUND_TONE;
  p.waveform = waveform;
  p.frequency = p.end_frequency = frequency;
  p.duration_ms = duration_ms;
  p.volume = volume;
  return p;
}

// Noise keeps its cutoff in the frequency field and leaves waveform and end_frequency at their
// defaults.
SoundParams noise(int32_t cutoff, int32_t duration_ms, int32_t decay_ms, int32_t volume) {
  SoundParams p;
  p.kind = SOUND_NOISE;
  p.frequency = cutoff;
  p.duration_ms = duration_ms;
  p.decay_ms = decay_ms;
  p.volume = volume;
  return p;
}

// Upward zero crossings between two samples, as a frequency in Hz.
double measured_frequency(const std::vector<int16_t>& s, size_t begin, size_t end) {
  // Between the first and the last of n crossings lie n - 1 whole periods. 45 crossings over a
  // tenth of a second are 44 periods, or 440 Hz. Counting from crossing to crossing leaves out the
  // partial periods at either end of the range.
  int crossings = 0;
  size_t first = 0;
  size_t last = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  // One crossing spans no period, and first would equal last, so the division below needs at least
  // two.
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(SOUND_SAMPLE_RATE) /
         static_cast<double>(last - first);
}

TEST(SoundMixer, ToneHasItsFrequencyAndLength) {
  struct Case {
    int32_t waveform, frequency, duration_ms;
  };
  for (const Case c : {Case{SOUND_SINE, 440, 200}, Case{SOUND_SQUARE, 1000, 50},
                       Case{SOUND_TRIANGLE, 220, 500}, Case{SOUND_SAWTOOTH, 3000, 120}}) {
    SCOPED_TRACE(testing::Message() << "waveform " << c.waveform << ", " << c.frequency << " Hz");
    // One second is rendered, twice the longest case, so the end of each tone and the silence
    // after it are in the buffer.
    const std::vector<int16_t> s =
        mix({tone(c.waveform, c.frequency, c.duration_ms, 80)}, SOUND_SAMPLE_RATE);
    const auto sounding = [](int16_t v) { return v != 0; };
    const auto first = std::find_if(s.begin(), s.end(), sounding) - s.begin();
    // Counting back from the reverse end gives the index one past the last nonzero sample, so last
    // - first is the length and last is where silence must begin.
    const auto last = s.rend() - std::find_if(s.rbegin(), s.rend(), sounding);
    const double length_ms = (last - first) * 1000.0 / SOUND_SAMPLE_RATE;
    // The mixer delivers its output late by its look-ahead, and a waveform may start on a zero
    // sample; the bound leaves room for both.
    EXPECT_LT(first, SOUND_MIX_LOOKAHEAD + 3) << "the sound starts late";
    EXPECT_NEAR(length_ms, c.duration_ms, 1.0);
    EXPECT_NEAR(measured_frequency(s, 0, static_cast<size_t>(last)), c.frequency,
                c.frequency * 0.01);
    // Nothing left over after the end, and the peak where the volume puts it.
    EXPECT_TRUE(std::all_of(s.begin() + last, s.end(), [](int16_t v) { return v == 0; }));
    const int16_t peak = *std::max_element(s.begin(), s.end());
    // 0.8 is the volume of 80. The lower bound accepts a peak down to 45 percent of the nominal
    // level, and the upper one allows a single step for rounding.
    EXPECT_GT(peak, 32767 * SOUND_VOICE_LEVEL * 0.8 * 0.45);
    EXPECT_LE(peak, 32767 * SOUND_VOICE_LEVEL * 0.8 + 1);
  }
}

TEST(SoundMixer, SweepGlidesFromStartToEndFrequency) {
  SoundParams p = tone(SOUND_SINE, 400, 1000, 80);
  // A sweep is the same set of values with another kind and a separate end frequency.
  p.kind = SOUND_SWEEP;
  p.end_frequency = 1600;
  const std::vector<int16_t> s = mix({p}, SOUND_SAMPLE_RATE);
  const size_t tenth = SOUND_SAMPLE_RATE / 10;
  // Evenly in pitch: the middle is the geometric mean, 800 Hz.
  EXPECT_NEAR(measured_frequency(s, 0, tenth), 400 * std::pow(4.0, 0.05), 15);
  EXPECT_NEAR(measured_frequency(s, 5 * tenth - tenth / 2, 5 * tenth + tenth / 2), 800, 20);
  // Each measurement is an average over a tenth of a second, so it is compared with the pitch at
  // the middle of that stretch. Going from 400 to 1600 is a factor of 4, which gives about 429 Hz
  // at 0.05 s and 1493 Hz at 0.95 s.
  EXPECT_NEAR(measured_frequency(s, 9 * tenth, 10 * tenth), 1600 * std::pow(4.0, -0.05), 40);
}

// Root mean square, used as loudness. The range must not be empty, since its length is the
// divisor.
double rms(const std::vector<int16_t>& s, size_t begin, size_t end) {
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

TEST(SoundMixer, NoiseHalvesEveryDecay) {
  SoundParams p = noise(8000, 1000, 100, 100);
  const std::vector<int16_t> s = mix({p}, SOUND_SAMPLE_RATE);
  // Short against the decay of 100 ms, so the level falls little within a window.
  const size_t window = SOUND_SAMPLE_RATE / 50;  // 20 ms
  const size_t at_100ms = SOUND_SAMPLE_RATE / 10;
  const double early = rms(s, at_100ms, at_100ms + window);
  const double later = rms(s, 2 * at_100ms, 2 * at_100ms + window);
  // The windows start 100 ms apart, which is one decay, hence a ratio of one half. The tolerance
  // covers the randomness of noise over so few samples.
  EXPECT_NEAR(later / early, 0.5, 0.1);
  // Darker noise changes sign less often than bright noise.
  p.frequency = 300;
  p.decay_ms = 0;
  const std::vector<int16_t> dark = mix({p}, SOUND_SAMPLE_RATE / 2);
  // Noise has no pitch; the crossing rate serves here as a measure of brightness. Bright noise is
  // measured over its first 100 ms, before it fades far.
  EXPECT_LT(measured_frequency(dark, 0, dark.size()), measured_frequency(s, 0, window * 5) / 4);
}

TEST(SoundMixer, ManyLoudSoundsAtOnceStayUnderTheLimitWithoutClipping) {
  std::vector<SoundParams> sounds;
  for (int i = 0; i < SOUND_VOICES; ++i) {
    // Sines: their sum has no flat tops of its own, so any flat top would be the mixer's.
    sounds.push_back(tone(SOUND_SINE, 110 + 37 * i, 400, 100));
  }
  const std::vector<int16_t> s = mix(sounds, SOUND_SAMPLE_RATE / 2);
  // Rounded to a whole sample value, as the samples it is compared with are integers.
  const int limit = static_cast<int>(std::lround(32767 * SOUND_MIX_LIMIT));
  int run_at_limit = 0;
  int longest_run = 0;
  for (int16_t v : s) {
    ASSERT_LE(std::abs(static_cast<int>(v)), limit);
    // Counts neighbouring samples within one step of the limit and starts again at the first one
    // below it.
    run_at_limit = std::abs(static_cast<int>(v)) >= limit - 1 ? run_at_limit + 1 : 0;
    longest_run = std::max(longest_run, run_at_limit);
  }
  // A clipped mix sits flat at its limit; a limited one only touches it at its peaks.
  EXPECT_LE(longest_run, 2);
  // Guards against passing for the wrong reason, as a silent mix would also stay under the limit.
  EXPECT_GT(rms(s, 0, s.size()), 32767 * 0.1) << "the limiter should not silence the mix";
}

TEST(SoundMixer, SoundBeyondTheVoicesReplacesTheOneClosestToItsEnd) {
  SoundMixer mixer;
  // Voice i lasts 1000 + i ms, so voice 0 is the closest to its end when the mixer is full.
  for (int i = 0; i < SOUND_VOICES; ++i)
    sound_mixer_start(mixer, tone(SOUND_SINE, 440, 1000 + i, 10));
  sound_mixer_start(mixer, tone(SOUND_SINE, 880, 50, 10));
  // The newcomer takes over voice 0 even though, at 50 ms, it is shorter than what it replaces.
  EXPECT_EQ(mixer.voices[0].params.frequency, 880);
  // Two seconds, to outlast the longest voice, after which the mixer must report that it is idle.
  std::vector<int16_t> out(SOUND_SAMPLE_RATE * 2);
  sound_mixer_render(mixer, out.data(), static_cast<int64_t>(out.size()));
  EXPECT_FALSE(sound_mixer_busy(mixer));
}

TEST(SoundMixer, SameSoundsGiveSameSamples) {
  // Noise is in the mix because it is the part that could differ: its random sequence has to start
  // the same way in each new mixer.
  const std::vector<SoundParams> sounds = {noise(2000, 300, 50, 70),
                                           tone(SOUND_SINE, 523, 300, 50)};
  EXPECT_EQ(mix(sounds, SOUND_SAMPLE_RATE / 2), mix(sounds, SOUND_SAMPLE_RATE / 2));
}

// --- no device

struct FailedDevice final : SoundDevice {
  // Counts the calls that still arrive after the failure has been reported.
  int played = 0;
  bool told = false;
  void play(const SoundParams&) override { ++played; }
  bool take_failure(std::string* reason) override {
    // The failure is handed over once; later calls answer false, although the device still does
    // not work.
    if (told) return false;
    told = true;
    *reason = "no sound output could be opened";
    return true;
  }
};

// Looks the item up by command id, so the result does not depend on its place in the menu; empty
// when there is no such item.
std::string sound_item_text(const SimWindowSystem& sim) {
  for (const PlatformMenuItem& item : sim.menu_items()) {
    if (item.id == VEXLO_CMD_SOUND) return item.text;
  }
  return "";
}

// Told where the player looks: once in the text window (left hidden), once on standard error, and
// in the Run menu's Sound item; a program can ask.
TEST(SoundDevice, MissingOutputIsReportedOnceAndNothingFails) {
  KitSession session;
  // Hidden beforehand, so that the check at the end can show the message did not bring the window
  // up.
  vexlo_set_text_window_visible(0);
  auto device = std::make_unique<FailedDevice>();
  // Ownership moves to the kit on the next line; this pointer stays usable because the kit keeps
  // the device even after it has failed.
  FailedDevice* seen = device.get();
  vexlo_state.sound_device = std::move(device);
  EXPECT_EQ(sound_item_text(session.sim()), "&Sound\tCtrl+S");
  const std::vector<std::string> before = stored_messages();
  ::testing::internal::CaptureStderr();
  // Thirty calls against one expected message. Each still returns 1, so a program needs no special
  // case for a missing output.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(vexlo_play_tone(VEXLO_SINE, 440, 10, 50), 1);
  EXPECT_EQ(vexlo_sound_playing(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> after = stored_messages();
  after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
  EXPECT_EQ(after, std::vector<std::string>{
                       "No sound: no sound output could be opened; playing silent.\n"});
  // glibc's program_invocation_short_name is the program's name without its directory, so the
  // expected text holds wherever the test binary lies.
  EXPECT_EQ(err, std::string(program_invocation_short_name) +
                     ": No sound: no sound output could be opened; playing silent.\n");
  EXPECT_EQ(sound_item_text(session.sim()), "&Sound (no output)\tCtrl+S");
  EXPECT_FALSE(session.sim().text_window_visible());
  // The device is still offered each sound after the failure was reported.
  EXPECT_EQ(seen->played, 30);
}

// An output that works and discards what it gets: it has no failure to report, so the kit counts
// it as present.
struct OpenDevice final : SoundDevice {
  void play(const SoundParams&) override {}
  bool take_failure(std::string*) override { return false; }
};

TEST(SoundDevice, PlayingWhileSoundIsOnAndGoesToAnOutput) {
  KitSession session;
  // A headless run without a WAV: nothing hears or keeps the sound.
  EXPECT_EQ(vexlo_sound_playing(), 0);
  // The device alone changes the answer from 0 to 1; after that it follows the sound switch.
  vexlo_state.sound_device = std::make_unique<OpenDevice>();
  EXPECT_EQ(vexlo_sound_playing(), 1);
  vexlo_set_sound(0);
  EXPECT_EQ(vexlo_sound_playing(), 0);
  vexlo_set_sound(1);
  EXPECT_EQ(vexlo_sound_playing(), 1);
  EXPECT_EQ(sound_item_text(session.sim()), "&Sound\tCtrl+S");
}

// OpenAL Soft with no back end it knows: what a machine without a sound server gets, here on
// any machine. The device must come back at once, fail beside the program and say so once.
TEST(SoundDevice, OpenAlWithoutOutputFailsOnceBesideTheProgram) {
  // Set before the device is opened, because OpenAL Soft reads the variable when it starts up.
  setenv("ALSOFT_DRIVERS", "no-such-output", 1);
  std::unique_ptr<SoundDevice> device = sound_device_open();
  if (device == nullptr) GTEST_SKIP() << "this build has no sound device";
  device->play(tone(SOUND_SINE, 440, 100, 50));
  std::string reason;
  bool failed = false;
  // The failure turns up some time after opening, so it is polled for, up to 500 times 10 ms or
  // about 5 seconds.
  for (int i = 0; i < 500 && !failed; ++i) {
    failed = device->take_failure(&reason);
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  unsetenv("ALSOFT_DRIVERS");
  EXPECT_TRUE(failed);
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(device->take_failure(&reason)) << "the failure is told once";
  // A caller may go on playing after the failure was told, and the call must still return.
  device->play(tone(SOUND_SINE, 440, 100, 50));
}

// --- a headless run

// A program that plays a click on its first periodic event and a tone on its third, at the
// steady pace of pace_ms when it is not 0.
void sounding_program(int32_t pace_ms) {
  vexlo_startup(nullptr, nullptr, "", 1);
  if (pace_ms != 0) vexlo_set_pace(pace_ms);
  // The periodic events counted below depend on the animation, so it is turned on before the loop.
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  int periodic = 0;
  for (;;) {
    const int kind = vexlo_next_event(nullptr, nullptr, nullptr);
    // The only way out of the loop; run limits the number of events, so the quit comes.
    if (kind == VEXLO_QUIT) break;
    if (kind != VEXLO_PERIODIC) continue;
    // Counts periodic events alone, so other kinds do not shift the moment at which a sound is
    // played.
    ++periodic;
    if (periodic == 1) vexlo_play_noise(4000, 30, 10, 80);
    if (periodic == 3) vexlo_play_tone(VEXLO_SQUARE, 1000, 100, 50);
  }
  vexlo_shutdown();
}

struct RunText {
  std::string trace, wav;
};

// Makes one complete headless run and returns its files as text. The order matters: the files are
// opened before the run begins, the run ends before they are finished, and they are read back
// last. The program is a parameter, so the chord test can reuse these steps.
RunText run(bool with_wav, const std::string& name, int32_t pace_ms = 0,
            void (*program)(int32_t) = sounding_program, int64_t volume = 100) {
  // The process id keeps test processes that run side by side out of each other's files; name
  // separates the runs within one process.
  const std::string dir = testing::TempDir() + "sound_test_" + std::to_string(getpid()) + "_";
  const std::string trace = dir + name + ".trace";
  const std::string wav = dir + name + ".wav";
  // Removes what an earlier run may have left under the same name, so a WAV read back below was
  // written by this run.
  std::remove(wav.c_str());
  RunOptions options;
  options.trace = trace;
  if (with_wav) options.wav = wav;
  options.max_events = 8;
  options.volume = volume;
  RunFiles files;
  std::string error;
  EXPECT_TRUE(files.open(options, &error)) << error;
  vexlo_run_begin(options, &files);
  program(pace_ms);
  vexlo_run_end();
  EXPECT_TRUE(files.finish(&error)) << error;
  return {read_text(trace), with_wav ? read_text(wav) : ""};
}

// A WAV's samples, after its 44-byte header.
std::vector<int16_t> wav_samples(const std::string& wav) {
  // The sizes are unsigned, so subtracting 44 from a shorter text would wrap to a huge count; such
  // a text gives no samples instead.
  std::vector<int16_t> s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
  for (size_t i = 0; i < s.size(); ++i) {
    // The low byte comes first: 0x34 followed by 0x12 is 0x1234. The casts to unsigned char keep a
    // byte above 0x7F from spreading its sign into the other half.
    s[i] = static_cast<int16_t>(static_cast<unsigned char>(wav[44 + 2 * i]) |
                                static_cast<unsigned char>(wav[45 + 2 * i]) << 8);
  }
  return s;
}

// --volume scales every sound of the mix, and nothing else of the run.
TEST(HeadlessSound, VolumeScalesEverySoundOfTheWav) {
  const RunText full = run(true, "volume-100");
  const std::vector<int16_t> loud = wav_samples(full.wav);
  // Makes sure there is sound to scale, since a silent file would match at any volume.
  ASSERT_TRUE(std::any_of(loud.begin(), loud.end(), [](int16_t v) { return std::abs(v) > 1000; }));
  struct Case {
    int64_t volume;
    double scale;
  };
  for (const Case c : {Case{50, 0.5}, Case{10, 0.1}, Case{0, 0.0}}) {
    const RunText quieter =
        run(true, "volume-" + std::to_string(c.volume), 0, sounding_program, c.volume);
    EXPECT_EQ(quieter.trace, full.trace) << "the trace does not depend on the volume";
    const std::vector<int16_t> soft = wav_samples(quieter.wav);
    // Has to hold before the loop, which indexes both lists with one counter.
    ASSERT_EQ(soft.size(), loud.size());
    int64_t worst = 0;
    for (size_t i = 0; i < soft.size(); ++i) {
      // Keeps the largest difference between the scaled loud sample and the quiet one. A
      // difference of 1 is accepted for rounding: 1001 at half volume is 500.5, which may end up
      // as 500 or 501.
      worst = std::max<int64_t>(worst, std::llabs(std::lround(loud[i] * c.scale) - soft[i]));
    }
    EXPECT_LE(worst, 1) << "at volume " << c.volume;
  }
}

TEST(HeadlessSound, TraceNotesSoundsOnlyWhenTheRunAsksForItsSound) {
  const RunText plain = run(false, "plain");
  // Without a WAV the sounds leave no mark in the trace, although the program plays them all the
  // same.
  EXPECT_EQ(plain.trace.find("# sound"), std::string::npos);
  const RunText with_sound = run(true, "with_sound");
  // With no pace set, the first periodic event falls at 50 ms of virtual time and the third at 250
  // ms. The sound line directly follows the event during which the sound was played.
  EXPECT_NE(with_sound.trace.find("# event 1 PERIODIC 0 0 0\n"
                                  "# sound 50 ms noise 4000 Hz 30 ms decay 10 ms volume 80\n"),
            std::string::npos)
      << with_sound.trace;
  EXPECT_NE(with_sound.trace.find("# event 3 PERIODIC 0 0 0\n"
                                  "# sound 250 ms tone square 1000 Hz 100 ms volume 50\n"),
            std::string::npos);
  // Apart from its sound lines the trace is the plain one.
  std::string stripped;
  size_t at = 0;
  while (at < with_sound.trace.size()) {
    // Steps past the newline so that it stays with its line and the result can match the plain
    // trace byte for byte. This relies on the trace ending in a newline.
    const size_t end = with_sound.trace.find('\n', at) + 1;
    const std::string line = with_sound.trace.substr(at, end - at);
    if (line.rfind("# sound ", 0) != 0) stripped += line;
    at = end;
  }
  // Noting sounds must not disturb anything else: events and their order are the same with and
  // without them.
  EXPECT_EQ(stripped, plain.trace);
}

TEST(HeadlessSound, SoundsStartAtTheVirtualTimeOfTheirTickAtASteadyPace) {
  // Every 20 ms tick is a periodic event: the first at 20 ms, the third at 60 ms.
  const RunText paced = run(true, "paced", 20);
  EXPECT_NE(paced.trace.find("# event 1 PERIODIC 0 0 0\n"
                             "# sound 20 ms noise 4000 Hz 30 ms decay 10 ms volume 80\n"),
            std::string::npos)
      << paced.trace;
  EXPECT_NE(paced.trace.find("# event 3 PERIODIC 0 0 0\n"
                             "# sound 60 ms tone square 1000 Hz 100 ms volume 50\n"),
            std::string::npos);
}

TEST(HeadlessSound, WavStartsEachSoundAtTheTickOfItsTraceLineAndIsTheSameEveryRun) {
  const RunText first = run(true, "first");
  const RunText second = run(true, "second");
  // Byte for byte, header included. The click is noise, so this also covers its random sequence.
  EXPECT_EQ(first.wav, second.wav);
  ASSERT_GT(first.wav.size(), 44u);
  EXPECT_EQ(first.wav.substr(0, 4), "RIFF");
  // Bytes 4 to 7 between the two marks hold a size in the RIFF format and are left out of the
  // comparison.
  EXPECT_EQ(first.wav.substr(8, 8), "WAVEfmt ");
  const std::vector<int16_t> s = wav_samples(first.wav);
  // Each sound's start from its trace line.
  std::vector<long> starts;
  for (size_t at = first.trace.find("# sound "); at != std::string::npos;
       at = first.trace.find("# sound ", at + 1)) {
    // The prefix is 8 characters long, so the number starts right after it, and strtol stops at
    // the space before "ms".
    starts.push_back(std::strtol(first.trace.c_str() + at + 8, nullptr, 10));
  }
  ASSERT_EQ(starts.size(), 2u);
  const long click_ms = starts[0];
  const long tone_ms = starts[1];
  // Multiplies before dividing, so a sample rate that is not a multiple of 1000 loses no
  // precision.
  const auto sample = [](long ms) { return static_cast<size_t>(ms) * SOUND_SAMPLE_RATE / 1000; };
  // The ranges below reach 70 ms into the tone and then run to the end of the file, so the whole
  // tone has to be there.
  ASSERT_GE(s.size(), sample(tone_ms + 100));
  // Silence, the click from its tick, silence, the tone from its tick for its length, silence.
  EXPECT_EQ(rms(s, 0, sample(click_ms)), 0);
  EXPECT_GT(rms(s, sample(click_ms), sample(click_ms + 10)), 100);
  // The click lasts 30 ms. Looking from 40 ms on leaves a margin for its end, after which the
  // samples must be exactly zero.
  EXPECT_EQ(rms(s, sample(click_ms + 40), sample(tone_ms)), 0);
  EXPECT_GT(rms(s, sample(tone_ms), sample(tone_ms) + sample(20)), 1000);
  EXPECT_GT(rms(s, sample(tone_ms + 50), sample(tone_ms + 70)), 1000);
  // The tone's 100 ms plus a margin of 5.
  EXPECT_EQ(rms(s, sample(tone_ms + 105), s.size()), 0);
}

// --- the device plays the kit's own mix

// Eight loud square tones at once: far beyond full scale if summed as they are.
constexpr int32_t CHORD[] = {220, 277, 330, 392, 440, 554, 659, 784};
// Used for both the WAV and the device, so the two renderings cover the same stretch.
constexpr int32_t CHORD_MS = 300;

// The unnamed parameter is there to fit the function type that run expects; the pace is not used.
void chord_program(int32_t) {
  vexlo_startup(nullptr, nullptr, "", 1);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  bool played = false;
  for (;;) {
    const int kind = vexlo_next_event(nullptr, nullptr, nullptr);
    if (kind == VEXLO_QUIT) break;
    if (kind != VEXLO_PERIODIC || played) continue;
    // Played within one periodic event, so the eight tones start at the same virtual time and add
    // up in the mix.
    for (int32_t f : CHORD) vexlo_play_tone(VEXLO_SQUARE, f, CHORD_MS, 100);
    played = true;
  }
  vexlo_shutdown();
}

template <typename T>
size_t first_sounding(const std::vector<T>& s) {
  // Gives the list's size when nothing sounds, which the length checks of the caller then turn
  // into a failure.
  size_t at = 0;
  while (at < s.size() && s[at] == 0) ++at;
  return at;
}

TEST(SoundDevice, OutputCarriesTheWavSamplesOfALoudChordWithoutClipping) {
  const std::vector<int16_t> wav = wav_samples(run(true, "chord", 0, chord_program).wav);
  // The WAV has silence up to the tick of the chord and the device has its own lead-in, so both
  // are lined up at their first nonzero sample.
  const size_t wav_start = first_sounding(wav);
  const size_t length = static_cast<size_t>(CHORD_MS * SOUND_SAMPLE_RATE / 1000);
  ASSERT_GE(wav.size(), wav_start + length);

  // A loopback device renders into a buffer on request, so the test needs no audio hardware and no
  // waiting.
  std::unique_ptr<SoundDevice> device = sound_device_open_loopback();
  if (device == nullptr) GTEST_SKIP() << "this build has no sound device";
  // The same tones in the same order as in chord_program, so the mixer is given the same work.
  for (int32_t f : CHORD) device->play(tone(SOUND_SQUARE, f, CHORD_MS, 100));
  // A tenth of a second more than the chord, in case it starts late.
  std::vector<float> heard(length + SOUND_SAMPLE_RATE / 10);
  ASSERT_TRUE(device->render_loopback(heard.data(), static_cast<int64_t>(heard.size())));
  const size_t heard_start = first_sounding(heard);
  // Protects the loop below from reading past the end when nothing, or too little, was heard.
  ASSERT_GE(heard.size(), heard_start + length) << "the chord never came out";

  double wav_peak = 0;
  double heard_peak = 0;
  size_t differing = 0;
  for (size_t i = 0; i < length; ++i) {
    // Brings 16-bit samples to the range of the device's floats, where 1.0 is full scale.
    const double w = wav[wav_start + i] / 32768.0;
    const double h = heard[heard_start + i];
    wav_peak = std::max(wav_peak, std::fabs(w));
    heard_peak = std::max(heard_peak, std::fabs(h));
    // One and a half 16-bit steps: enough for the WAV's rounding, too little for a different mix
    // to pass.
    if (std::fabs(w - h) > 1.5 / 32768) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "the output is not the WAV's mix";
  EXPECT_NEAR(heard_peak, wav_peak, 1.0 / 32768);
  EXPECT_LE(heard_peak, SOUND_MIX_LIMIT + 1.0 / 32768) << "the output clips";
  EXPECT_GT(heard_peak, SOUND_MIX_LIMIT * 0.9) << "the chord is loud enough to need the limiter";
}

// OpenAL Soft's null output, a device that plays in real time on any machine. OpenAL Soft reads
// its choice of output once a process, at its first call: the test runs in a process of its own.
void paused_while_quiet() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::unique_ptr<SoundDevice> device = sound_device_open();
  if (device == nullptr) return;  // this build has no sound device
  // One limit of 30 seconds shared by all the waits, not one for each.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto wait_until = [&](const auto& condition) {
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Evaluated once more after the loop, so a condition has to stay true after it first holds, or
    // the wait counts as failed.
    return condition();
  };
  std::string failure;
  const bool opened =
      wait_until([&] { return device->paused() || device->take_failure(&failure); });
  // A failure to open leaves its reason in the string, so it ends the function here. ASSERT
  // returns only from this function, and the caller learns of it through HasFailure.
  ASSERT_TRUE(opened && failure.empty()) << "an open, quiet device plays on " << failure;
  // The second round shows that the device wakes again after it has gone back to its pause.
  for (int round = 0; round < 2; ++round) {
    device->play(tone(SOUND_SINE, 440, 100, 50));
    // Played to its end, then paused again: the sound woke the device and did not keep it up.
    double played = 0;
    double latency = 0;
    EXPECT_TRUE(wait_until([&] {
      // 0.1 s is the whole 100 ms tone. Asking for the position as well as the pause keeps a
      // device that has not woken yet from passing as one that has finished.
      return device->newest_sound_position(&played, &latency) && played >= 0.1 && device->paused();
    })) << "round "
        << round << ": played " << played << " s";
  }
}

TEST(SoundDevice, OutputIsPausedWhileNothingSoundsAndWakesForTheNextSound) {
  // In this style gtest starts the test binary afresh for the child, so OpenAL Soft has not been
  // called in it by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's failed checks do not reach the parent by themselves, so they are carried over as
  // exit code 1.
  EXPECT_EXIT(
      {
        paused_while_quiet();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
