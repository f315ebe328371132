// What a program opted into beyond the classic four events: the further event kinds, the held
// keys, the steady pace and the text encoding. All of it stays at its zero values for a program
// that never asks, so the classic paths never see it.
#pragma once

#include <vexlo/vexlo.h>

#include <cstdint>

struct vexlo_input_record {
  int32_t wanted = 0;    // VEXLO_INPUT_* the program asked for
  int32_t pace_ms = 0;   // 0: the classic pace
  int32_t pace_due = 0;  // ticks of the steady pace not yet delivered
  int32_t encoding = VEXLO_TEXT_LATIN1;
  int64_t start_ms = 0;  // the window system's clock at start-up
  // The event being assembled, beyond event_kind/x/y/key.
  int32_t event_code = 0;
  int32_t event_button = 0;
  int32_t event_wheel = 0;
  uint8_t held[VEXLO_KEY_CODES] = {};  // as the events delivered say (played ones included)
  // As the window system says, whatever was delivered: the keys the user really holds (a
  // playback replaces the user's keys with the script's), and Shift, Ctrl and Alt for the
  // modifiers of a program that did not ask for keys.
  uint8_t really_held[VEXLO_KEY_CODES] = {};
  // Keys held when the recording began: their releases are not the script's, which never
  // pressed them.
  uint8_t held_before_recording[VEXLO_KEY_CODES] = {};
  // The press of Ctrl, not yet written: if it turns out to be the Record accelerator's own
  // Ctrl, the script never holds it.
  bool control_press_held_back = false;
  int64_t control_press_time_ms = 0;

  // The clock of recordings (a program that asked for any of this records its events' times).
  int64_t event_time_ms = 0;   // vexlo_time_ms() when the wait assembled its event
  int64_t time_offset_ms = 0;  // added to the window system's clock by played times
  // While a script with times plays, the clock stands at the time of the event played last.
  bool clock_held = false;
  int64_t clock_held_ms = 0;
  int64_t record_last_time_ms = -1;  // the time the recording wrote last
  // Recording: the time of the first periodic event of the run being counted, and the step of
  // the later ones (the pace's period); -1: no run.
  int64_t record_run_time_ms = -1;
  int32_t record_run_step_ms = 0;
  // Playback: a time line read and not yet used by an event; the run of periodic events played.
  bool play_time_pending = false;
  int64_t play_time_ms = 0;
  int32_t play_step_ms = 0;
  int64_t play_run_time_ms = -1;
  int32_t play_run_step_ms = 0;
  int64_t play_run_index = 0;
};

// The number an event of a further kind carries beside its position: the key's code, the
// button or the wheel's notches; 0 for any other kind.
int32_t vexlo_input_event_number(int32_t kind);
// The public key code of a platform key code.
int32_t vexlo_input_public_code(int32_t platform_code);
// Called by the graphics window's handlers: true when the message made an event of a kind the
// program asked for (and set the event's fields), so the classic handling is skipped.
bool vexlo_input_key_message(int32_t kind, int32_t platform_code);
bool vexlo_input_pointer_message(int32_t kind, int32_t a, int32_t b, int32_t c);
// Every key message the window system sends (the graphics window's, or passed on from the text
// window), before anything else handles it.
void vexlo_input_key_seen(int32_t kind, int32_t platform_code);
// A playback has ended: the keys held are those the user really holds.
void vexlo_input_playback_ended();
// The program's windows lost the focus: a release is queued for every key still held.
void vexlo_input_focus_lost();
// The timer's tick under the steady pace: periods is how many of its periods have passed since
// the last tick (more than one for a program that was busy).
void vexlo_input_tick(int32_t periods);
// The animation runs again after it was stopped: under the steady pace nothing is owed, and the
// first tick comes one period from now.
void vexlo_input_animation_started();
// Under the steady pace: makes a due periodic event the wait's event; true when it did.
bool vexlo_input_take_paced_tick();
// At the start of every wait, and when an event is returned (keeps the held keys).
void vexlo_input_begin_wait();
void vexlo_input_event_returned(int32_t kind);
// Whether the program asked for anything of the further input or a steady pace: its recordings
// keep the times of their events (VEXLO_INPUT_TIME lines).
bool vexlo_input_timed();
// The time line "VEXLO_INPUT_TIME(T, S);": the next event at T ms, and when it is a run of
// periodic events, the later ones S ms apart. Its length.
int vexlo_input_time_line(int64_t time_ms, int32_t step_ms, char* buffer, int size);
// Reads a time line strictly; false when the line is none.
bool vexlo_input_read_time_line(const char* line, int32_t length, int64_t* time_ms,
                                int32_t* step_ms);
// Playback has come to an event recorded at time_ms: the clock stands there (it never goes back)
// until the next time or the playback's end, and then goes on from there.
void vexlo_input_play_time(int64_t time_ms);
void vexlo_input_release_clock();
// Scripts: the line of an event of a further kind (nullptr for the classic ones), and reading
// one such line; true when the line was one.
const char* vexlo_input_script_line(int32_t kind, char* buffer, int size);
bool vexlo_input_read_script_line(const char* line, int32_t length);
