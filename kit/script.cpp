// Script recording and playback: one event per line of a text file, periodic runs counted.
#include "kit/script.h"

#include <cstdarg>
#include <cstdio>

#include "kit/vexlo.h"
#include "kit/vexlo_state.h"
#include "platform/window_system.h"

namespace {

enum {
  SCRIPT_LINE_MAX = 511,    // characters of a line the reader looks at
  SCRIPT_NUMBER_MAX = 11,   // characters of one number ("-2147483648")
  SCRIPT_KIND_POSITION = 6  // first character after "VEXLO_"
};

void check_item(int32_t id, bool checked) {
  if (vexlo_state.window_system != nullptr && vexlo_state.started) {
    vexlo_state.window_system->check_menu_item(id, checked);
  }
}

// Opens the file on the first write of a recording. On failure the line is lost and the next
// write tries again.
bool open_for_writing() {
  if (vexlo_state.script_file != nullptr) return true;
  vexlo_state.script_file = std::fopen(vexlo_state.script_path, "w");
  if (vexlo_state.script_file == nullptr) {
    vexlo_message("Cannot open script file %s for writing\n", vexlo_state.script_path);
    return false;
  }
  vexlo_state.script_file_writing = true;
  return true;
}

__attribute__((format(printf, 1, 2))) void write_line(const char* format, ...) {
  if (!open_for_writing()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(vexlo_state.script_file, format, args);
  va_end(args);
  // Flushed line by line so that a killed program keeps everything but the pending count.
  std::fflush(vexlo_state.script_file);
}

void write_pending_periodic() {
  if (vexlo_state.periodic_count > 0)
    write_line("VEXLO_PERIODIC(%d);\n", vexlo_state.periodic_count);
  vexlo_state.periodic_count = 0;
}

void stop_recording() {
  vexlo_state.recording = 0;
  check_item(VEXLO_CMD_RECORD_SCRIPT, false);
  write_pending_periodic();
  vexlo_script_close();
}

void stop_playback() {
  vexlo_state.playing_back = 0;
  vexlo_state.play_one_requested = 0;
  check_item(VEXLO_CMD_PLAYBACK_SCRIPT, false);
}

// Playback and Play One read the file the recorder writes: a recording in progress ends first.
void end_recording_for_playback() {
  if (vexlo_state.recording || vexlo_state.script_file_writing) stop_recording();
}

enum LineEnd { LINE_COMPLETE, LINE_AT_END };

// Reads one line into line (not terminated; NUL bytes are ordinary characters) and its length.
// Only the first 511 characters are kept; the rest of a longer line is read and dropped, so that
// every line of the file stands for at most one event.
LineEnd read_line(FILE* file, char (&line)[SCRIPT_LINE_MAX + 1], int32_t* length) {
  *length = 0;
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) return LINE_AT_END;
    if (*length < SCRIPT_LINE_MAX) line[(*length)++] = static_cast<char>(c);
    if (c == '\n') return LINE_COMPLETE;
  }
}

bool is_blank_line(const char* line, int32_t length) {
  return (length == 1 && line[0] == '\n') || (length == 2 && line[0] == '\r' && line[1] == '\n');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a number of at most 11 characters: an optional minus sign and the digits that
// follow it; anything else in the text ends the number.
int64_t number_value(const char* text, int32_t length) {
  int32_t i = 0;
  bool negative = false;
  if (i < length && text[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t value = 0;
  for (; i < length && is_digit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

int32_t clamp_to_int32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The first run of digits at or after *position (with the minus sign just before it when
// allow_minus); 0 when there is none. *position ends after the whole run.
int64_t take_digits(const char* line, int32_t length, int32_t* position, bool allow_minus) {
  int32_t i = *position;
  while (i < length && !is_digit(line[i])) ++i;
  if (i == length) {
    *position = length;
    return 0;
  }
  int32_t start = (allow_minus && i > *position && line[i - 1] == '-') ? i - 1 : i;
  int32_t end = i;
  while (end < length && is_digit(line[end])) ++end;
  *position = end;
  int32_t taken = end - start < SCRIPT_NUMBER_MAX ? end - start : SCRIPT_NUMBER_MAX;
  return number_value(line + start, taken);
}

// The next run of digits and minus signs at or after *position, as a signed number; 0 when
// there is none. *position ends after the whole run.
int64_t take_signed_run(const char* line, int32_t length, int32_t* position) {
  auto in_run = [](char c) { return is_digit(c) || c == '-'; };
  int32_t start = *position;
  while (start < length && !in_run(line[start])) ++start;
  int32_t end = start;
  while (end < length && in_run(line[end])) ++end;
  *position = end;
  int32_t taken = end - start < SCRIPT_NUMBER_MAX ? end - start : SCRIPT_NUMBER_MAX;
  return number_value(line + start, taken);
}

void supply(int32_t kind, int32_t x, int32_t y, char key) {
  vexlo_state.event_kind = kind;
  vexlo_state.event_x = x;
  vexlo_state.event_y = y;
  vexlo_state.event_key = key;
}

}  // namespace

void vexlo_script_write_event(int32_t kind, int32_t x, int32_t y, char key) {
  if (kind == VEXLO_PERIODIC) {
    ++vexlo_state.periodic_count;
    return;
  }
  write_pending_periodic();
  if (kind == VEXLO_MOUSE) {
    write_line("VEXLO_MOUSE(%d, %d);\n", x, y);
  } else if (kind == VEXLO_KBD) {
    write_line("VEXLO_KBD(%d);\n", static_cast<int>(static_cast<signed char>(key)));
  }
}

bool vexlo_script_read_event() {
  if (vexlo_state.script_file == nullptr) {
    vexlo_state.script_file = std::fopen(vexlo_state.script_path, "r");
    if (vexlo_state.script_file == nullptr) {
      vexlo_message("Cannot open script file %s for reading\n", vexlo_state.script_path);
      stop_playback();
      return false;
    }
    vexlo_state.script_file_writing = false;
  }

  if (vexlo_state.periodic_count > 0) {
    --vexlo_state.periodic_count;
    supply(VEXLO_PERIODIC, 0, 0, 0);
    return true;
  }

  char line[SCRIPT_LINE_MAX + 1];
  int32_t length = 0;
  for (;;) {
    if (read_line(vexlo_state.script_file, line, &length) == LINE_AT_END) {
      vexlo_message("EOF encountered in script file %s\n", vexlo_state.script_path);
      stop_playback();
      vexlo_script_close();
      return false;
    }
    if (!is_blank_line(line, length)) break;
  }

  char kind = length > SCRIPT_KIND_POSITION ? line[SCRIPT_KIND_POSITION] : '\0';
  int32_t position = SCRIPT_KIND_POSITION;
  if (kind == 'K') {
    int64_t key = take_digits(line, length, &position, true);
    supply(VEXLO_KBD, 0, 0, static_cast<char>(static_cast<uint8_t>(key & 0xFF)));
  } else if (kind == 'M') {
    int32_t x = clamp_to_int32(take_signed_run(line, length, &position));
    int32_t y = clamp_to_int32(take_signed_run(line, length, &position));
    supply(VEXLO_MOUSE, x, y, 0);
  } else if (kind == 'P') {
    int32_t n = clamp_to_int32(take_digits(line, length, &position, false));
    // 0 supplies one periodic event, like 1.
    vexlo_state.periodic_count = n > 0 ? n - 1 : 0;
    supply(VEXLO_PERIODIC, 0, 0, 0);
  } else {
    // Not an event: playback stops, and the file stays open at the next line.
    stop_playback();
    return false;
  }
  return true;
}

void vexlo_script_toggle_record() {
  if (vexlo_state.recording) {
    stop_recording();
    return;
  }
  // A recording starts a new script: a playback in progress (or paused after Play One) ends,
  // and its remaining periodic count goes with it.
  if (vexlo_state.playing_back || vexlo_state.play_one_requested ||
      vexlo_state.script_file != nullptr) {
    stop_playback();
    vexlo_script_close();
  }
  vexlo_state.periodic_count = 0;
  vexlo_state.recording = 1;
  check_item(VEXLO_CMD_RECORD_SCRIPT, true);
}

void vexlo_script_toggle_playback() {
  if (vexlo_state.playing_back) {
    stop_playback();
    vexlo_script_close();
    return;
  }
  end_recording_for_playback();
  vexlo_state.animating = 0;
  vexlo_state.step_requested = 0;
  vexlo_state.playing_back = 1;
  check_item(VEXLO_CMD_PLAYBACK_SCRIPT, true);
}

void vexlo_script_play_one() {
  end_recording_for_playback();
  vexlo_state.play_one_requested = 1;
  vexlo_state.animating = 0;
  vexlo_state.step_requested = 0;
}

void vexlo_script_close() {
  if (vexlo_state.script_file != nullptr) std::fclose(vexlo_state.script_file);
  vexlo_state.script_file = nullptr;
  vexlo_state.script_file_writing = false;
  // The count belongs to the file just closed; the next use starts at the script's first line.
  vexlo_state.periodic_count = 0;
}
