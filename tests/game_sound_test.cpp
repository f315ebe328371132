// The game's sounds in recorded games: which event makes which sound, in the pass whose picture
// shows it; the WAV they make; and a trace that, apart from its sound lines, is the one a run
// without sound writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_sounds.h"
#include "tests/support/files.h"
#include "tools/replay_runner.h"

namespace {

constexpr int32_t RATE = 44100;  // the kit's samples per second

std::string source(const std::string& path) {
  const char* dir = std::getenv("ZK_SOURCE_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/" + path;
}

struct RunFiles {
  std::string trace;
  std::string wav;
};

RunFiles replay(const std::string& script, bool with_wav, const std::string& name) {
  const std::string base =
      testing::TempDir() + "game_sound_test_" + std::to_string(getpid()) + "_" + name;
  RunOptions options;
  options.script = source(script);
  options.trace = base + ".trace";
  if (with_wav) options.wav = base + ".wav";
  std::string error;
  EXPECT_EQ(replay_run(options, &error), RUN_EXIT_OK) << error;
  RunFiles run{read_text(options.trace), with_wav ? read_text(options.wav) : ""};
  std::remove(options.trace.c_str());
  if (with_wav) std::remove(options.wav.c_str());
  return run;
}

// The trace line each part of a game sound writes, without its time.
std::string part_line(const GameSoundPart& p) {
  static const char* const WAVEFORMS[] = {"sine", "square", "triangle", "sawtooth"};
  char line[160];
  switch (p.kind) {
    case GAME_TONE:
      std::snprintf(line, sizeof line, "tone %s %d Hz %d ms volume %d", WAVEFORMS[p.waveform],
                    p.frequency, p.duration, p.volume);
      break;
    case GAME_SWEEP:
      std::snprintf(line, sizeof line, "sweep %s %d to %d Hz %d ms volume %d",
                    WAVEFORMS[p.waveform], p.frequency, p.end_frequency, p.duration, p.volume);
      break;
    case GAME_NOISE:
      std::snprintf(line, sizeof line, "noise %d Hz %d ms decay %d ms volume %d", p.frequency,
                    p.duration, p.decay, p.volume);
      break;
  }
  return line;
}

// One game sound heard in a run: what it was, when, in which event's pass, and for how long.
struct Heard {
  GameSound sound;
  long ms;
  int event;  // the number of the event whose pass started it
  long longest_ms;
};

// Each event's lines: the marker, then the calls of the pass it started.
struct Trace {
  std::vector<std::string> events;  // index: event number; 0 holds what came before the first
  std::vector<Heard> heard;
};

Trace read_trace(const std::string& text) {
  struct Line {
    long ms;
    std::string part;
    int event;
  };
  Trace t;
  t.events.emplace_back();
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# sound ", 0) == 0) {
      char* end = nullptr;
      const long ms = std::strtol(line.c_str() + 8, &end, 10);
      lines.push_back({ms, std::string(end).substr(4), static_cast<int>(t.events.size()) - 1});
      continue;
    }
    if (line.rfind("# event ", 0) == 0) t.events.emplace_back();
    t.events.back() += line + "\n";
  }
  // A game sound is its parts' lines one after another, at one time.
  for (size_t i = 0; i < lines.size();) {
    bool found = false;
    for (int s = 0; s < GAME_SOUND_COUNT && !found; ++s) {
      const GameSoundRow& row = GAME_SOUNDS[s];
      const auto n = static_cast<size_t>(row.part_count);
      if (i + n > lines.size()) continue;
      bool same = true;
      long longest = 0;
      for (size_t k = 0; k < n && same; ++k) {
        same = lines[i + k].ms == lines[i].ms && lines[i + k].part == part_line(row.parts[k]);
        longest = std::max<long>(longest, row.parts[k].duration);
      }
      if (!same) continue;
      t.heard.push_back({static_cast<GameSound>(s), lines[i].ms, lines[i].event, longest});
      i += n;
      found = true;
    }
    if (!found) {
      ADD_FAILURE() << "no game sound begins with " << lines[i].part;
      ++i;
    }
  }
  return t;
}

std::map<GameSound, int> counts(const Trace& t) {
  std::map<GameSound, int> c;
  for (const Heard& h : t.heard) c[h.sound] += 1;
  return c;
}

std::string without_sound_lines(const std::string& trace) {
  std::istringstream in(trace);
  std::string line;
  std::string kept;
  while (std::getline(in, line)) {
    if (line.rfind("# sound ", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// A game on Hard from level 15, shooting into the sky until the twenty buildings are gone.
const char* const BATTLE = "tests/sound/battle.scr";
const char* const DAY = "data/screenshots/day.scr";

TEST(GameSounds, EachEventOfABattleMakesItsSoundInThePassThatShowsIt) {
  const RunFiles run = replay(BATTLE, true, "battle");
  const Trace t = read_trace(run.trace);
  std::map<GameSound, int> c = counts(t);
  for (int s = 0; s < GAME_SOUND_COUNT; ++s) {
    if (s == GAME_SOUND_GAME_OVER) continue;  // this game's score enters the table instead
    EXPECT_GT(c[static_cast<GameSound>(s)], 0) << GAME_SOUNDS[s].name << " never sounded";
  }
  // Twenty buildings, each destroyed once; a game over, with a score for the table, once.
  EXPECT_EQ(c[GAME_SOUND_BUILDING_DESTROYED], 20);
  EXPECT_EQ(c[GAME_SOUND_HIGH_SCORE], 1);
  EXPECT_EQ(c[GAME_SOUND_GAME_OVER], 0);
  // The banner of level 1 at the start, and of level 15 after the jump.
  EXPECT_EQ(c[GAME_SOUND_LEVEL_BANNER], 2);
  // No burst without its shot before it, nor a fall without a burst.
  int shots = 0;
  int bursts = 0;
  for (const Heard& h : t.heard) {
    if (h.sound == GAME_SOUND_TRUCK_FIRES) ++shots;
    if (h.sound == GAME_SOUND_SHELL_BURSTS) {
      ASSERT_LE(++bursts, shots);
    }
    if (h.sound == GAME_SOUND_AIRCRAFT_FALLS) {
      EXPECT_GT(bursts, 0);
    }
  }
  // The picture of the pass shows what is heard.
  for (const Heard& h : t.heard) {
    SCOPED_TRACE(testing::Message() << GAME_SOUNDS[h.sound].name << " in event " << h.event);
    const std::string& pass = t.events[static_cast<size_t>(h.event)];
    const std::string& before = t.events[static_cast<size_t>(h.event) - 1];
    switch (h.sound) {
      case GAME_SOUND_TRUCK_FIRES:
        // The shell's first picture (its nose line in 20% gray, then its white tail), on a tick.
        EXPECT_NE(pass.find(" PERIODIC "), std::string::npos);
        EXPECT_NE(pass.find("\nline 23 "), std::string::npos);
        break;
      case GAME_SOUND_LEVEL_BANNER: {
        // The banner of a new level (the panel's text, not the Levels menu's items): shown now,
        // and not the one shown before.
        const size_t at = pass.find("text 1 -23 -9 15 \"Level ");
        ASSERT_NE(at, std::string::npos);
        const std::string banner = pass.substr(at, pass.find('\n', at) - at + 1);
        EXPECT_EQ(before.find(banner), std::string::npos) << banner;
        break;
      }
      case GAME_SOUND_HIGH_SCORE:
      case GAME_SOUND_GAME_OVER:
        EXPECT_NE(pass.find("\"GAME OVER\""), std::string::npos);
        EXPECT_EQ(before.find("\"GAME OVER\""), std::string::npos);
        break;
      default:
        break;
    }
  }
  // Apart from its sound lines, the trace is the one of a run without sound.
  EXPECT_EQ(without_sound_lines(run.trace), replay(BATTLE, false, "battle_plain").trace);
}

std::vector<int16_t> samples(const std::string& wav) {
  std::vector<int16_t> s(wav.size() < 44 ? 0 : (wav.size() - 44) / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(static_cast<unsigned char>(wav[44 + 2 * i]) |
                                static_cast<unsigned char>(wav[45 + 2 * i]) << 8);
  }
  return s;
}

size_t at_ms(long ms) {
  return static_cast<size_t>(ms) * RATE / 1000;
}

TEST(GameSounds, DayGameWavSoundsWhereItsTraceSaysAndIsSilentElsewhere) {
  const RunFiles first = replay(DAY, true, "day1");
  const RunFiles second = replay(DAY, true, "day2");
  ASSERT_EQ(first.wav, second.wav) << "two runs of one game gave different WAV files";
  const Trace t = read_trace(first.trace);
  ASSERT_FALSE(t.heard.empty());
  const std::vector<int16_t> s = samples(first.wav);
  std::vector<bool> sounding(s.size(), false);
  for (const Heard& h : t.heard) {
    SCOPED_TRACE(testing::Message() << GAME_SOUNDS[h.sound].name << " at " << h.ms << " ms");
    // It starts within the tick of its line (the mixer's look-ahead is 1.5 ms).
    ASSERT_LT(at_ms(h.ms + 5), s.size());
    int loudest = 0;
    for (size_t i = at_ms(h.ms); i < at_ms(h.ms + 5); ++i)
      loudest = std::max(loudest, std::abs(s[i] + 0));
    EXPECT_GT(loudest, 100) << "nothing heard in the first 5 ms";
    const size_t end = std::min(s.size(), at_ms(h.ms + h.longest_ms + 2));
    for (size_t i = at_ms(h.ms); i < end; ++i) sounding[i] = true;
  }
  size_t stray = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!sounding[i] && s[i] != 0) ++stray;
  }
  EXPECT_EQ(stray, 0u) << "samples heard where no sound plays";
}

}  // namespace
