// Watching a score's proof (zanto-korvelim --watch PROOF): the proof's game played in the window
// from its start, one recorded event for each tick of the window's timer, so that it runs at
// the game's own pace and the Run menu's Halt animation and Advance one frame halt and step it.
// The watcher's own clicks and keys are not the game's; no file of the player's is touched.
#pragma once

#include <cstdint>
#include <string>

// Before game_main: reads the proof at path (false with the reason when it is damaged, foreign
// or of other rules) and sets the session's note to its settings.
bool watch_load(const std::string& path, std::string* reason);
// True once a proof is loaded: game_main seeds from its start and takes its events.
bool watch_active();
int64_t watch_start_time();
// In place of vexlo_next_event while watching: the proof's next event at each tick, a quit as
// it comes; once the proof has been played the animation stops and the last picture stays.
int32_t watch_next_event(int32_t* x, int32_t* y, char* key);
// The game's own wish to run or stop the animation: passed on, except while watching, when the
// Run menu alone decides (the recorded events already say what the game did).
void watch_set_animation(int32_t mode);
