// The game's sounds, designed to be heard thousands of times: short, soft at the edges, each in a
// register of its own so that a shot, a hit and a bomb can be told apart with eyes closed. The
// player's own sounds (gun, burst) are quick and bright; the enemy's (bombs, buildings) lower and
// longer; the course of the game (level, game over, high score) is tuned, the only notes.
#include "game/game_sounds.h"

#include <vexlo/vexlo.h>

const GameSoundRow GAME_SOUNDS[GAME_SOUND_COUNT] = {
    // A dull thump and a short hiss as the shell leaves the barrel.
    {"truck fires",
     {{GAME_SWEEP, VEXLO_TRIANGLE, 170, 60, 90, 0, 50}, {GAME_NOISE, 0, 3000, 0, 70, 15, 35}},
     2},
    // A sharp crack high in the sky, and its short echo.
    {"shell bursts",
     {{GAME_NOISE, 0, 7000, 0, 180, 30, 55}, {GAME_NOISE, 0, 900, 0, 420, 90, 35}},
     2},
    // A metallic hit, then the wreck's whistle falling away.
    {"aircraft falls",
     {{GAME_NOISE, 0, 4000, 0, 110, 25, 45},
      {GAME_TONE, VEXLO_SQUARE, 330, 0, 60, 0, 12},
      {GAME_SWEEP, VEXLO_SINE, 1200, 260, 800, 0, 22}},
     3},
    // A faint whistle sinking in pitch as the bomb leaves the bomber.
    {"bomb released", {{GAME_SWEEP, VEXLO_SINE, 1500, 800, 450, 0, 14}}, 1},
    // A deep boom with a crackle of fire.
    {"bomb impact",
     {{GAME_SWEEP, VEXLO_SINE, 95, 38, 380, 0, 60}, {GAME_NOISE, 0, 1600, 0, 520, 110, 55}},
     2},
    // The building coming down: a long low rumble.
    {"building destroyed",
     {{GAME_NOISE, 0, 260, 0, 1300, 420, 65}, {GAME_NOISE, 0, 1100, 0, 700, 220, 25}},
     2},
    // A bright major chord as the banner shows the new level.
    {"level banner",
     {{GAME_TONE, VEXLO_TRIANGLE, 523, 0, 320, 0, 22},
      {GAME_TONE, VEXLO_TRIANGLE, 659, 0, 320, 0, 18},
      {GAME_TONE, VEXLO_TRIANGLE, 784, 0, 320, 0, 18}},
     3},
    // Two voices falling together by two octaves: the city is gone.
    {"game over",
     {{GAME_SWEEP, VEXLO_TRIANGLE, 440, 110, 1400, 0, 34},
      {GAME_SWEEP, VEXLO_TRIANGLE, 523, 131, 1400, 0, 24}},
     2},
    // A high chord with a rising shimmer: the score has entered the table.
    {"high score",
     {{GAME_TONE, VEXLO_TRIANGLE, 784, 0, 700, 0, 22},
      {GAME_TONE, VEXLO_TRIANGLE, 988, 0, 700, 0, 18},
      {GAME_SWEEP, VEXLO_SINE, 1568, 3136, 500, 0, 10}},
     3},
};

void play_game_sound(GameSound sound) {
  const GameSoundRow& row = GAME_SOUNDS[sound];
  for (int32_t i = 0; i < row.part_count; ++i) {
    const GameSoundPart& p = row.parts[i];
    switch (p.kind) {
      case GAME_TONE:
        vexlo_play_tone(p.waveform, p.frequency, p.duration, p.volume);
        break;
      case GAME_SWEEP:
        vexlo_play_sweep(p.waveform, p.frequency, p.end_frequency, p.duration, p.volume);
        break;
      case GAME_NOISE:
        vexlo_play_noise(p.frequency, p.duration, p.decay, p.volume);
        break;
    }
  }
}
