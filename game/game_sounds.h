// The game's sounds: one row of the kit's sound calls for each event a player hears. Each is
// played where the game decides its event, so it starts in the pass whose picture shows it.
#pragma once

#include <cstdint>

enum GameSound : int32_t {
  GAME_SOUND_TRUCK_FIRES,
  GAME_SOUND_SHELL_BURSTS,
  GAME_SOUND_AIRCRAFT_FALLS,
  GAME_SOUND_BOMB_RELEASED,
  GAME_SOUND_BOMB_IMPACT,
  GAME_SOUND_BUILDING_DESTROYED,
  GAME_SOUND_LEVEL_BANNER,
  GAME_SOUND_GAME_OVER,
  GAME_SOUND_HIGH_SCORE,
  GAME_SOUND_COUNT
};

// One kit call: a tone, a sweep or a noise burst with its values.
enum GameSoundKind : int32_t { GAME_TONE, GAME_SWEEP, GAME_NOISE };
struct GameSoundPart {
  GameSoundKind kind;
  int32_t waveform;                  // tones and sweeps
  int32_t frequency, end_frequency;  // end_frequency: sweeps only
  int32_t duration, decay;           // decay: noise only
  int32_t volume;
};

inline constexpr int32_t GAME_SOUND_PARTS = 3;
struct GameSoundRow {
  const char* name;
  GameSoundPart parts[GAME_SOUND_PARTS];
  int32_t part_count;
};

// The table, in the order of GameSound.
extern const GameSoundRow GAME_SOUNDS[GAME_SOUND_COUNT];

// Starts every part of the sound at once.
void play_game_sound(GameSound sound);
