// The session record and the companion file of a script.
#include "kit/session_record.h"

#include <sys/stat.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/script.h"
#include "kit/vexlo_state.h"
#include "platform/user_file.h"

namespace {

// Added after the whole script name, extension included: "game.txt" has its companion at
// "game.txt.session".
constexpr const char* COMPANION_SUFFIX = ".session";
constexpr const char* COMPANION_HEADER = "VEXLO session 1";
// The most a companion holds: the events before its script (the record's limit, and the line that
// went past it) and a few header lines; anything larger was not written by the kit.
constexpr size_t COMPANION_BYTES_MAX = size_t{VEXLO_SESSION_LIMIT} + 1024 * 1024;
// The most of a script read whole (to check it against its companion, or to join the two): far
// past a day of play, and still memory a replay can take.
constexpr size_t SCRIPT_BYTES_MAX = size_t{256} * 1024 * 1024;

// A count of 0 or less adds nothing, so callers may pass the pending run without checking it
// first.
void append_periodic(std::string& lines, int32_t count) {
  if (count <= 0) return;
  char line[VEXLO_SCRIPT_LINE_BUFFER];
  lines.append(line, static_cast<size_t>(vexlo_script_periodic_line(count, line)));
}

// Folds the pending run into the lines; past the limit the record stops growing for good, since
// a record with a gap would replay another game.
void settle_run(vexlo_session_record& s) {
  if (s.periodic_run == 0) return;
  append_periodic(s.lines, s.periodic_run);
  s.periodic_run = 0;
}

// Called after a line was added, so the record may pass the limit by that line before it is
// dropped; a record of exactly the limit is kept. The pending run goes too, so the text of an
// overflowed session is empty and callers must look at overflowed to tell it from a session
// without events.
void check_limit(vexlo_session_record& s) {
  if (static_cast<int64_t>(s.lines.size()) <= VEXLO_SESSION_LIMIT) return;
  s.overflowed = true;
  s.lines.clear();
  s.lines.shrink_to_fit();
  s.periodic_run = 0;
}

// The next line of text from *position, without its newline; false at the end.
bool next_line(const std::string& text, size_t* position, std::string* line) {
  // A newline at the very end starts no further line: "a\nb\n" and "a\nb" both give "a", "b" and
  // then false.
  if (*position >= text.size()) return false;
  const size_t end = text.find('\n', *position);
  const size_t stop = end == std::string::npos ? text.size() : end;
  *line = text.substr(*position, stop - *position);
  *position = end == std::string::npos ? text.size() : end + 1;
  return true;
}

}  // namespace

// The note is left as it is, so one set before the session begins is kept.
void vexlo_session_begin(int64_t start_time) {
  vexlo_session_record& s = vexlo_state.session;
  s.start_time = start_time;
  s.start_time_settled = false;
  s.lines.clear();
  s.periodic_run = 0;
  s.overflowed = false;
}

// Until the first event each call replaces the start time; from then on it is fixed, because the
// recorded events follow from it.
void vexlo_session_time_asked(int64_t seconds) {
  vexlo_session_record& s = vexlo_state.session;
  if (vexlo_state.started && !s.start_time_settled) s.start_time = seconds;
}

void vexlo_session_add_event(int32_t kind, int32_t x, int32_t y, char key) {
  vexlo_session_record& s = vexlo_state.session;
  if (!vexlo_state.started) return;
  s.start_time_settled = true;
  if (s.overflowed) return;
  if (kind == VEXLO_PERIODIC) {
    // One more tick would overflow the count, so the full run becomes a line and a new run starts
    // at 1.
    if (s.periodic_run == INT32_MAX) settle_run(s);
    ++s.periodic_run;
    return;
  }
  char line[VEXLO_SCRIPT_LINE_BUFFER];
  const int length = vexlo_script_event_line(kind, x, y, key, line);
  // A quit, or nothing the script format knows: no line.
  if (length <= 0) return;
  // The ticks came before this event, so their line must too: 3 ticks and a mouse event at 10, 20
  // give VEXLO_PERIODIC(3); and then VEXLO_MOUSE(10, 20);. An event without a line returned above
  // and does not split the run.
  settle_run(s);
  s.lines.append(line, static_cast<size_t>(length));
  check_limit(s);
}

// The pending run is written into the copy only and goes on counting in the record, so asking for
// the text in the middle of a run does not cut it in two.
std::string vexlo_session_text() {
  const vexlo_session_record& s = vexlo_state.session;
  std::string text = s.lines;
  append_periodic(text, s.periodic_run);
  return text;
}

// The result can be passed back in as hash: the recorder hashes line by line and gets the same
// value as one pass over the whole script. The multiplication wraps at 64 bits by design.
uint64_t vexlo_script_hash(uint64_t hash, const char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // Without the cast a byte above 127 could be sign-extended where char is signed, and change
    // the upper bits as well.
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string vexlo_companion_path(const std::string& script_path) {
  return script_path + COMPANION_SUFFIX;
}

bool vexlo_companion_write(const std::string& script_path, const vexlo_session_companion& c,
                           std::string* reason) {
  // The note is one line: a newline in it would end the header early.
  std::string note = c.note;
  for (char& ch : note) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  // The longest text takes 72 characters: 15 of words and line breaks, two numbers of up to 20, a
  // space and 16 hash digits.
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "\nstart %" PRId64 "\nscript %" PRId64 " %016" PRIx64,
                c.start_time, c.script_bytes, c.script_hash);
  // The events must come last: the reader takes everything after the "before" line as it stands,
  // newlines included.
  const std::string text =
      std::string(COMPANION_HEADER) + numbers + "\nnote " + note + "\nbefore\n" + c.before;
  return output_write_whole(vexlo_companion_path(script_path), text, reason);
}

// Fills *c only when the companion is whole and belongs to these script bytes. *other_script tells
// a well-formed companion of different bytes from one that is missing or malformed.
bool vexlo_companion_read(const std::string& script_path, const std::string& script_bytes,
                          vexlo_session_companion* c, bool* other_script) {
  if (other_script != nullptr) *other_script = false;
  std::string text;
  std::string reason;
  if (user_file_read(vexlo_companion_path(script_path), COMPANION_BYTES_MAX, &text, &reason) !=
      USER_FILE_READ) {
    return false;
  }
  size_t position = 0;
  std::string line;
  if (!next_line(text, &position, &line) || line != COMPANION_HEADER) return false;
  vexlo_session_companion read;
  bool have_start = false;
  bool have_script = false;
  for (;;) {
    // A companion that ends before its "before" line is refused.
    if (!next_line(text, &position, &line)) return false;
    if (line == "before") break;
    if (line.rfind("note ", 0) == 0) {
      read.note = line.substr(5);
    } else if (std::sscanf(line.c_str(), "start %" SCNd64, &read.start_time) == 1) {
      have_start = true;
    } else if (std::sscanf(line.c_str(), "script %" SCNd64 " %" SCNx64, &read.script_bytes,
                           &read.script_hash) == 2) {
      have_script = true;
    }
  }
  read.before = text.substr(position);
  if (!have_start || !have_script) return false;
  // The lengths are compared first, so the script is hashed only when they agree.
  if (read.script_bytes != static_cast<int64_t>(script_bytes.size()) ||
      read.script_hash !=
          vexlo_script_hash(VEXLO_SCRIPT_HASH_START, script_bytes.data(), script_bytes.size())) {
    if (other_script != nullptr) *other_script = true;
    return false;
  }
  *c = read;
  return true;
}

RunOptions vexlo_session_take_companion(const RunOptions& options) {
  // Cleared before any return, so that events from an earlier run are never joined to this script.
  vexlo_state.run_script_before.clear();
  if (options.script.empty()) return options;
  struct stat info;
  // Without a companion the script need not be read here at all.
  if (stat(vexlo_companion_path(options.script).c_str(), &info) != 0) return options;
  std::string bytes;
  std::string reason;
  vexlo_session_companion companion;
  bool other_script = false;
  if (user_file_read(options.script, SCRIPT_BYTES_MAX, &bytes, &reason) != USER_FILE_READ ||
      !vexlo_companion_read(options.script, bytes, &companion, &other_script)) {
    // Not silently: the replay now starts elsewhere than the recording did.
    if (other_script) {
      std::fprintf(stderr,
                   "%s: %s does not match its companion %s (the script was changed or replaced"
                   " since); it plays as a script alone\n",
                   program_invocation_short_name, options.script.c_str(),
                   vexlo_companion_path(options.script).c_str());
    }
    return options;
  }
  RunOptions run = options;
  // The replay starts at the recorded time, since the program may have built its game from it.
  run.time = companion.start_time;
  vexlo_state.session.note = companion.note;
  vexlo_state.run_script_before = companion.before;
  return run;
}

FILE* vexlo_session_joined_script(const std::string& script_path) {
  const std::string& before = vexlo_state.run_script_before;
  if (before.empty()) return nullptr;
  std::string bytes;
  std::string reason;
  // The temporary file disappears when it is closed, so the caller has only the stream to look
  // after.
  FILE* joined = std::tmpfile();
  // Should any of it fail, the script plays alone, as a script without a companion does.
  if (joined == nullptr ||
      user_file_read(script_path, SCRIPT_BYTES_MAX, &bytes, &reason) != USER_FILE_READ ||
      std::fwrite(before.data(), 1, before.size(), joined) != before.size() ||
      std::fwrite(bytes.data(), 1, bytes.size(), joined) != bytes.size() ||
      std::fflush(joined) != 0) {
    if (joined != nullptr) std::fclose(joined);
    return nullptr;
  }
  // The stream stands at its end after the writes; the reader must start at the first earlier
  // event.
  std::rewind(joined);
  return joined;
}

int64_t vexlo_session_start_time(void) {
  return vexlo_state.started ? vexlo_state.session.start_time : 0;
}

// Returns the full length even when the buffer is too small: 25 bytes of text and a size of 10
// copy 9 bytes and a NUL and return 25. A null buffer just asks for the length; -1 means the
// session overflowed.
int64_t vexlo_session_events(char* buffer, size_t size) {
  if (vexlo_state.session.overflowed) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return -1;
  }
  const std::string text = vexlo_session_text();
  if (buffer != nullptr && size > 0) {
    const size_t copied = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int64_t>(text.size());
}

// Only the text before the first line break is kept, and null clears the note.
void vexlo_set_session_note(const char* note) {
  std::string& kept = vexlo_state.session.note;
  kept = note != nullptr ? note : "";
  const size_t end = kept.find_first_of("\r\n");
  if (end != std::string::npos) kept.resize(end);
}

// The pointer holds only until the note is next changed.
const char* vexlo_session_note(void) {
  return vexlo_state.session.note.c_str();
}

int vexlo_session_save(const char* path) {
  const std::string name = path != nullptr ? path : "";
  if (name.empty()) {
    vexlo_report(nullptr, "Cannot save the session: no file name given\n");
    return 0;
  }
  if (vexlo_state.session.overflowed) {
    vexlo_report(nullptr, "Cannot save the session to %s: it outgrew the record\n", name.c_str());
    return 0;
  }
  // Its before stays empty: the saved script holds the session from its first event, so nothing
  // precedes it.
  vexlo_session_companion companion;
  companion.start_time = vexlo_session_start_time();
  companion.note = vexlo_state.session.note;
  const std::string text = vexlo_session_text();
  companion.script_bytes = static_cast<int64_t>(text.size());
  companion.script_hash = vexlo_script_hash(VEXLO_SCRIPT_HASH_START, text.data(), text.size());
  std::string reason;
  // The companion is written only once the script is; if it then fails, the save counts as failed
  // although the script was written.
  const bool saved =
      output_write_whole(name, text, &reason) && vexlo_companion_write(name, companion, &reason);
  if (!saved) {
    vexlo_report(reason.c_str(), "Cannot save the session to %s\n", name.c_str());
    return 0;
  }
  return 1;
}
