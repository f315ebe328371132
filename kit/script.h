// Script recording and playback: the writer and reader hooked into the event wait, and the
// Record, Playback and Play One commands.
#pragma once

#include <cstdint>
#include <cstdio>

enum { VEXLO_SCRIPT_LINE_BUFFER = 64 };  // bytes that hold any line the kit writes
// The script line of an event, newline included, the one format of the recorder and the session
// record; returns its length, 0 for an event that has no line (a quit; periodic events are
// counted into runs instead).
int vexlo_script_event_line(int32_t kind, int32_t x, int32_t y, char key,
                            char (&line)[VEXLO_SCRIPT_LINE_BUFFER]);
// The line of a run of count periodic events (count > 0); returns its length.
int vexlo_script_periodic_line(int32_t count, char (&line)[VEXLO_SCRIPT_LINE_BUFFER]);

// Called by the event wait after every event while recording, with the event's true kind.
void vexlo_script_write_event(int32_t kind, int32_t x, int32_t y, char key);
// Called by the event wait while playing back or one scripted event was asked for. Returns true
// and sets event_kind, event_x, event_y and event_key when it supplies an event. When it
// supplies none only because it gave the wait back in the middle of a long run of blank lines,
// *unfinished (if given) is set: playback goes on, and the next read continues there.
bool vexlo_script_read_event(bool* unfinished = nullptr);
// Run menu commands 5, 6 and 7.
void vexlo_script_toggle_record();
void vexlo_script_toggle_playback();
void vexlo_script_play_one();
// Closes the script file if one is open (shutdown, end of script, commands).
void vexlo_script_close();
// The program ends at once, its windows gone: a recording is closed as a stop would close it
// (its last ticks and its companion written), without telling the windows.
void vexlo_script_finish();

// Opens a script for reading without blocking (a FIFO with no writer would wait for ever) and
// refuses anything but a regular file. On failure returns null with the reason in *reason
// ("Is a directory", "not a regular file", or the system's).
FILE* vexlo_script_open_reader(const char* path, const char** reason);
// Hands the kit an opened script, played from its first line by the next Playback or Play One
// (the runner opens its script once and checks it before the run).
void vexlo_script_use_reader(FILE* file);
