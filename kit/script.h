// Script recording and playback: the writer and reader hooked into the event wait, and the
// Record, Playback and Play One commands.
#pragma once

#include <cstdint>

// Called by the event wait after every event while recording, with the event's true kind.
void vexlo_script_write_event(int32_t kind, int32_t x, int32_t y, char key);
// Called by the event wait while playing back or one scripted event was asked for. Returns true
// and sets event_kind, event_x, event_y and event_key when it supplies an event.
bool vexlo_script_read_event();
// Run menu commands 5, 6 and 7.
void vexlo_script_toggle_record();
void vexlo_script_toggle_playback();
void vexlo_script_play_one();
// Closes the script file if one is open (shutdown, end of script, commands).
void vexlo_script_close();
