// Script recording and playback: one event per line of a text file, periodic runs counted.
#include "kit/script.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/session_record.h"
#include "kit/vexlo_state.h"
#include "platform/message_text.h"
#include "platform/user_file.h"
#include "platform/window_system.h"

namespace {

enum {
  SCRIPT_LINE_MAX = 511,    // characters of a line the reader looks at
  SCRIPT_NUMBER_MAX = 11,   // characters of one number ("-2147483648")
  SCRIPT_KIND_POSITION = 6  // first character after "VEXLO_"
};
// Bytes of blank lines one read goes through before it gives the wait back (a few milliseconds).
constexpr int64_t SCRIPT_BLANK_BYTES_PER_READ = int64_t{8} << 20;

// The script's name in a message: escaped, so that a message is one line whatever the name holds.
std::string shown_path() {
  return escaped_for_message(vexlo_state.script_path);
}

// Where the script is, whatever the directory the program runs in: its whole path.
std::string shown_whole_path() {
  const std::string& path = vexlo_state.script_path;
  if (path.empty() || path[0] == '/') return shown_path();
  char directory[4096];
  if (getcwd(directory, sizeof directory) == nullptr) return shown_path();
  return escaped_for_message(std::string(directory) + "/" + path);
}

void check_item(int32_t id, bool checked) {
  if (vexlo_state.window_system != nullptr && vexlo_state.started) {
    vexlo_state.window_system->check_menu_item(id, checked);
  }
}

bool clear_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Removes the file at path only while it is still the file fd has open: a file put at that name
// by someone else since is theirs.
void remove_if_still(int fd, const char* path) {
  struct stat opened;
  struct stat named;
  if (fstat(fd, &opened) == 0 && lstat(path, &named) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino) {
    unlink(path);
  }
}

// Whether a missing script could be made: its directory is writable. Sets errno when not.
bool directory_allows_creation(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const std::string directory =
      slash == nullptr ? "." : std::string(path, slash == path ? 1 : slash - path);
  return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Opens the script for a recording and locks it, so that a second recorder of the same file is
// refused instead of writing over the first. With create false nothing is made or kept open: the
// Record command checks that the file can be recorded, so the check mark goes on only for a file
// really recorded, and the first write opens it, making it if it is missing. The file is emptied
// only by the first write: a recording with no event leaves an earlier script as it was.
bool open_for_writing(bool create) {
  if (vexlo_state.script_file != nullptr) return true;
  // A write past the size limit then ends the recording with its reason, not the program.
  user_file_ignore_size_signal();
  const char* path = vexlo_state.script_path.c_str();
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool created = false;
  int fd = -1;
  if (create) {
    fd = open(path, flags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
  }
  if (fd < 0 && (!create || errno == EEXIST)) fd = open(path, flags);
  if (fd < 0 && !create && errno == ENOENT && directory_allows_creation(path)) return true;
  if (fd < 0) {
    const char* why = std::strerror(errno);
    vexlo_report(why, "Cannot open script file %s for writing\n", shown_path().c_str());
    return false;
  }
  const char* reason = user_file_not_regular(fd);
  if (reason == nullptr && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      if (created) remove_if_still(fd, path);
      close(fd);
      vexlo_report(nullptr, "Script file %s is in use by another recording\n",
                   shown_path().c_str());
      return false;
    }
    reason = std::strerror(errno);
  }
  if (reason == nullptr && !clear_nonblocking(fd)) reason = std::strerror(errno);
  if (reason == nullptr && !create) {
    close(fd);
    return true;
  }
  FILE* file = reason == nullptr ? fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    if (reason == nullptr) reason = std::strerror(errno);
    if (created) remove_if_still(fd, path);
    close(fd);
    vexlo_report(reason, "Cannot open script file %s for writing\n", shown_path().c_str());
    return false;
  }
  vexlo_state.script_file = file;
  vexlo_state.script_file_writing = true;
  vexlo_state.script_file_created = created;
  vexlo_state.script_file_end = -1;
  return true;
}

void stop_recording();

ssize_t write_all_once(int fd, const char* bytes, int length) {
  ssize_t written;
  errno = 0;
  do {
    written = write(fd, bytes, static_cast<size_t>(length));
  } while (written < 0 && errno == EINTR);
  return written;
}

// Ends the recording after a failed write: the file is cut back to its last whole line.
void fail_recording(int error) {
  const int fd = fileno(vexlo_state.script_file);
  const int64_t end = vexlo_state.script_file_end > 0 ? vexlo_state.script_file_end : 0;
  // Should the cut fail too, the write's reason is still the one to give.
  if (ftruncate(fd, static_cast<off_t>(end)) != 0) errno = error;
  vexlo_state.periodic_count = 0;
  // The disk that refused the line would refuse the companion too: one message says it all.
  vexlo_state.recording_session.script_bytes = -1;
  vexlo_report(std::strerror(error), "Cannot write script file %s; recording stopped\n",
               shown_path().c_str());
  stop_recording();
}

// Writes one whole line with one write, so that a killed program or a full disk never leaves
// half a line: a short or failed write is cut back and ends the recording.
void write_line(const char* line, int length) {
  if (length <= 0 || (!vexlo_state.recording && !vexlo_state.script_file_writing)) return;
  if (!open_for_writing(true)) {
    stop_recording();
    return;
  }
  const int fd = fileno(vexlo_state.script_file);
  if (vexlo_state.script_file_end < 0) {
    // The first line of a recording starts a new script.
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
      fail_recording(errno);
      return;
    }
    vexlo_state.script_file_end = 0;
  }
  ssize_t written = write_all_once(fd, line, length);
  if (written > 0 && written < length) {
    // Short (a full disk or a file-size limit): the rest can only fail, with the reason.
    const ssize_t rest = write_all_once(fd, line + written, length - static_cast<int>(written));
    if (rest == length - written) written = length;
  }
  if (written != length) {
    fail_recording(written < 0 || errno != 0 ? errno : ENOSPC);
    return;
  }
  vexlo_state.script_file_end += length;
  vexlo_session_companion& session = vexlo_state.recording_session;
  if (session.script_bytes < 0) return;
  session.script_bytes = vexlo_state.script_file_end;
  session.script_hash = vexlo_script_hash(session.script_hash, line, static_cast<size_t>(length));
}

// A program that asked for the further input or a pace: the time line of the event that follows.
void write_time(int64_t time_ms, int32_t step_ms) {
  vexlo_input_record& in = vexlo_state.input;
  if (!vexlo_input_timed()) return;
  // An event at the time of the one before needs no line: the replay's clock stands still
  // between its times. A run's step is always said.
  if (time_ms == in.record_last_time_ms && step_ms == 0) return;
  in.record_last_time_ms = time_ms;
  char line[VEXLO_SCRIPT_LINE_BUFFER];
  write_line(line, vexlo_input_time_line(time_ms, step_ms, line, sizeof line));
}

// The line of a held-back press of Ctrl: the press came before the periodic events counted since.
void write_held_back_control() {
  vexlo_input_record& in = vexlo_state.input;
  if (!in.control_press_held_back) return;
  in.control_press_held_back = false;
  write_time(in.control_press_time_ms, 0);
  char line[VEXLO_SCRIPT_LINE_BUFFER];
  const int length =
      std::snprintf(line, sizeof line, "VEXLO_INPUT_KEY_PRESS(%d);\n", VEXLO_KEY_CONTROL);
  write_line(line, length);
}

// The count is taken first: a write that fails ends the recording, which writes no count again.
// What came before the run is written first.
void write_pending_periodic() {
  write_held_back_control();
  vexlo_input_record& in = vexlo_state.input;
  const int32_t count = vexlo_state.periodic_count;
  const int64_t run_time = in.record_run_time_ms;
  vexlo_state.periodic_count = 0;
  in.record_run_time_ms = -1;
  if (count <= 0) return;
  if (run_time >= 0) write_time(run_time, in.record_run_step_ms);
  char line[VEXLO_SCRIPT_LINE_BUFFER];
  write_line(line, vexlo_script_periodic_line(count, line));
}

void stop_recording() {
  // Stopped by Ctrl+R, the Ctrl pressed last is the accelerator's: the script never holds it.
  if (vexlo_state.accelerator_running) vexlo_state.input.control_press_held_back = false;
  // The file may not be open yet: a recording of periodic events only is written now.
  if (vexlo_state.recording || vexlo_state.script_file_writing) write_pending_periodic();
  vexlo_state.input.control_press_held_back = false;
  vexlo_state.recording = 0;
  check_item(VEXLO_CMD_RECORD_SCRIPT, false);
  vexlo_state.periodic_count = 0;
  vexlo_script_close();
}

void stop_playback() {
  if (vexlo_state.playing_back != 0) vexlo_input_playback_ended();
  vexlo_input_release_clock();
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
// every line of the file stands for at most one event. A last line without its newline is a
// line too (an editor may leave it so); the next read then meets the end of the file.
LineEnd read_line(FILE* file, char (&line)[SCRIPT_LINE_MAX + 1], int32_t* length) {
  *length = 0;
  for (;;) {
    // The one thread reads the file: no lock is needed for each byte.
    int c = getc_unlocked(file);
    if (c == EOF) return *length > 0 && !std::ferror(file) ? LINE_COMPLETE : LINE_AT_END;
    if (*length == 0) ++vexlo_state.script_line;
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

// The line the reader could not read, to a headless run's end: the script's name, the line's
// number in it and its text (without its line end, escaped).
void report_unreadable(const char* line, int32_t length) {
  const vexlo_hooks& hooks = vexlo_state.hooks;
  if (hooks.script_unreadable == nullptr) return;
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
  const int64_t number = vexlo_state.script_line - vexlo_state.script_lines_before;
  const std::string message = "cannot read line " + std::to_string(number) + " of script file " +
                              shown_path() + ": " +
                              escaped_for_message(std::string_view(line, length));
  hooks.script_unreadable(hooks.context, message.c_str());
}

}  // namespace

void vexlo_script_write_event(int32_t kind, int32_t x, int32_t y, char key) {
  vexlo_input_record& in = vexlo_state.input;
  const int64_t time = in.event_time_ms;
  if (kind == VEXLO_PERIODIC) {
    if (vexlo_input_timed()) {
      // A run goes on while its ticks keep the step between its first two (the pace's, or 0
      // for owed ticks that came at once); any other time starts a new one.
      const int32_t count = vexlo_state.periodic_count;
      const int64_t step = count == 1 ? time - in.record_run_time_ms : in.record_run_step_ms;
      const bool in_step =
          step >= 0 && step <= INT32_MAX && time == in.record_run_time_ms + count * step;
      if (count > 0 && !in_step) write_pending_periodic();
      if (vexlo_state.periodic_count == 0) {
        in.record_run_time_ms = time;
        in.record_run_step_ms = 0;
      } else {
        in.record_run_step_ms = static_cast<int32_t>(step);
      }
    }
    ++vexlo_state.periodic_count;
    return;
  }
  const int32_t code = vexlo_input_event_number(kind);
  // A key held before the recording began is let go: the script never pressed it.
  if (kind == VEXLO_KEY_RELEASE && in.held_before_recording[code] != 0) {
    in.held_before_recording[code] = 0;
    return;
  }
  if (kind == VEXLO_KEY_PRESS) in.held_before_recording[code] = 0;
  // A press of Ctrl waits for what follows it: the Run menu's Ctrl+R is the kit's, not the
  // program's, and ends the recording without it.
  write_pending_periodic();
  if (kind == VEXLO_KEY_PRESS && code == VEXLO_KEY_CONTROL) {
    in.control_press_held_back = true;
    in.control_press_time_ms = time;
    return;
  }
  char line[VEXLO_SCRIPT_LINE_BUFFER];
  const int length = vexlo_script_event_line(kind, x, y, key, line);
  if (length > 0) write_time(time, 0);
  write_line(line, length);
}

int vexlo_script_event_line(int32_t kind, int32_t x, int32_t y, char key,
                            char (&line)[VEXLO_SCRIPT_LINE_BUFFER]) {
  if (kind == VEXLO_MOUSE) return std::snprintf(line, sizeof line, "VEXLO_MOUSE(%d, %d);\n", x, y);
  if (kind == VEXLO_KBD) {
    return std::snprintf(line, sizeof line, "VEXLO_KBD(%d);\n",
                         static_cast<int>(static_cast<signed char>(key)));
  }
  // The further kinds a program asked for.
  if (vexlo_input_script_line(kind, line, sizeof line) == nullptr) return 0;
  return static_cast<int>(std::strlen(line));
}

int vexlo_script_periodic_line(int32_t count, char (&line)[VEXLO_SCRIPT_LINE_BUFFER]) {
  return std::snprintf(line, sizeof line, "VEXLO_PERIODIC(%d);\n", count);
}

FILE* vexlo_script_open_reader(const char* path, const char** reason) {
  // The reason outlives the call, for the caller's message.
  static std::string why;
  const int fd = user_file_open_regular(path, &why);
  FILE* file = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) {
      why = std::strerror(errno);
      close(fd);
    }
    *reason = why.c_str();
  }
  return file;
}

void vexlo_script_use_reader(FILE* file) {
  vexlo_script_close();
  vexlo_state.script_file = file;
}

namespace {
bool read_event_line(char (&line)[SCRIPT_LINE_MAX + 1], int32_t* length_out, bool* unfinished);
bool supply_line(const char* line, int32_t length);
}  // namespace

bool vexlo_script_read_event(bool* unfinished) {
  if (unfinished != nullptr) *unfinished = false;
  if (vexlo_state.script_file == nullptr) {
    const char* reason = nullptr;
    vexlo_state.script_file = vexlo_script_open_reader(vexlo_state.script_path.c_str(), &reason);
    if (vexlo_state.script_file == nullptr) {
      vexlo_report(reason, "Cannot open script file %s for reading\n", shown_path().c_str());
      stop_playback();
      return false;
    }
    vexlo_state.script_file_writing = false;
  }

  vexlo_input_record& in = vexlo_state.input;
  if (vexlo_state.periodic_count > 0) {
    --vexlo_state.periodic_count;
    supply(VEXLO_PERIODIC, 0, 0, 0);
    // A timed run's later ticks, its step apart.
    if (in.play_run_time_ms >= 0) {
      ++in.play_run_index;
      vexlo_input_play_time(in.play_run_time_ms + in.play_run_index * in.play_run_step_ms);
    }
    return true;
  }

  char line[SCRIPT_LINE_MAX + 1];
  int32_t length = 0;
  for (;;) {
    if (!read_event_line(line, &length, unfinished)) return false;
    // A time line says when the event of the next line came, for a program that records them.
    if (!vexlo_input_timed() ||
        !vexlo_input_read_time_line(line, length, &in.play_time_ms, &in.play_step_ms))
      break;
    in.play_time_pending = true;
  }
  if (!supply_line(line, length)) return false;
  // The event's recorded time, and the start of a run of periodic events.
  in.play_run_time_ms = -1;
  if (in.play_time_pending) {
    in.play_time_pending = false;
    vexlo_input_play_time(in.play_time_ms);
    in.play_run_time_ms = in.play_time_ms;
    in.play_run_step_ms = in.play_step_ms;
    in.play_run_index = 0;
  }
  return true;
}

namespace {

// Reads the next line that is not blank; false when there is none (the end of the script,
// or *unfinished: a long run of blank lines is read over several waits).
bool read_event_line(char (&line)[SCRIPT_LINE_MAX + 1], int32_t* length_out, bool* unfinished) {
  int32_t& length = *length_out;
  for (int64_t skipped = 0;; skipped += length) {
    // A long run of blank lines is read over several waits, so that the messages between them
    // (the user's Quit among them) are not held up.
    if (skipped >= SCRIPT_BLANK_BYTES_PER_READ) {
      if (unfinished != nullptr) *unfinished = true;
      return false;
    }
    if (read_line(vexlo_state.script_file, line, &length) == LINE_AT_END) {
      // The end of a script is its normal end and stays in the text window; a read that
      // failed is a failure the player must see.
      if (std::ferror(vexlo_state.script_file)) {
        const char* why = std::strerror(errno);
        vexlo_report(why, "EOF encountered in script file %s\n", shown_path().c_str());
      } else {
        vexlo_message("EOF encountered in script file %s\n", shown_path().c_str());
      }
      stop_playback();
      vexlo_script_close();
      return false;
    }
    if (!is_blank_line(line, length)) return true;
  }
}

// Supplies the event of a line; false when it is none (playback then stops).
bool supply_line(const char* line, int32_t length) {
  // Lines of the further kinds, for a program that asked for them; to any other they are no
  // event.
  if (vexlo_state.input.wanted != 0 && vexlo_input_read_script_line(line, length)) return true;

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
    // Not an event: playback stops, and the file stays open at the next line. A headless run
    // has nobody to notice that: it ends there, saying where.
    stop_playback();
    report_unreadable(line, length);
    return false;
  }
  return true;
}

}  // namespace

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
  // The check mark goes on only for a file that can really be recorded.
  if (!open_for_writing(false)) return;
  // Where in the session the script begins, for the companion that lets it replay alone.
  // A session that outgrew its record cannot say what came before: such a script gets no
  // companion, and plays as a script alone always has.
  vexlo_state.recording_session = {
      vexlo_session_start_time(), vexlo_state.session.note, vexlo_session_text(),
      vexlo_state.session.overflowed ? int64_t{-1} : int64_t{0}, VEXLO_SCRIPT_HASH_START};
  // The keys held now (Ctrl of Ctrl+R among them) are let go outside the script: a replay of the
  // script alone never holds them, and one that joins the session before it lets them go first.
  vexlo_input_record& in = vexlo_state.input;
  in.control_press_held_back = false;
  in.record_last_time_ms = -1;
  in.record_run_time_ms = -1;
  for (int32_t code = 0; code < VEXLO_KEY_CODES; ++code) {
    in.held_before_recording[code] = in.held[code];
    if (in.held[code] == 0) continue;
    char line[VEXLO_SCRIPT_LINE_BUFFER];
    const int length = std::snprintf(line, sizeof line, "VEXLO_INPUT_KEY_RELEASE(%d);\n", code);
    vexlo_state.recording_session.before.append(line, static_cast<size_t>(length));
  }
  vexlo_state.recording = 1;
  check_item(VEXLO_CMD_RECORD_SCRIPT, true);
  // The player has to find the file afterwards, wherever the program was started from.
  vexlo_report(nullptr, "Recording script to %s\n", shown_whole_path().c_str());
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
  if (vexlo_state.script_file != nullptr) {
    // A file made by a recording whose first line failed goes again (still under its lock).
    if (vexlo_state.script_file_writing && vexlo_state.script_file_created &&
        vexlo_state.script_file_end <= 0) {
      remove_if_still(fileno(vexlo_state.script_file), vexlo_state.script_path.c_str());
    }
    // Closing releases the recording's lock.
    std::fclose(vexlo_state.script_file);
    if (vexlo_state.script_file_writing && vexlo_state.script_file_end > 0 &&
        vexlo_state.recording_session.script_bytes > 0) {
      std::string reason;
      if (!vexlo_companion_write(vexlo_state.script_path, vexlo_state.recording_session, &reason)) {
        vexlo_report(reason.c_str(), "Cannot write session file %s\n",
                     vexlo_companion_path(vexlo_state.script_path).c_str());
      }
    }
  }
  vexlo_state.script_file = nullptr;
  vexlo_state.script_file_writing = false;
  vexlo_state.script_file_created = false;
  vexlo_state.script_file_end = -1;
  vexlo_state.script_line = 0;
  vexlo_state.script_lines_before = 0;
  vexlo_state.input.play_time_pending = false;
  vexlo_state.input.play_run_time_ms = -1;
  vexlo_state.input.record_run_time_ms = -1;
  vexlo_state.input.record_last_time_ms = -1;
  vexlo_input_release_clock();
  // The count belongs to the file just closed; the next use starts at the script's first line.
  vexlo_state.periodic_count = 0;
}

void vexlo_script_finish() {
  if (vexlo_state.recording || vexlo_state.script_file_writing) write_pending_periodic();
  vexlo_state.recording = 0;
  vexlo_script_close();
}
