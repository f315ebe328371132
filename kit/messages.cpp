// The message store: the last 25 messages and log lines, which the text window shows.
#include <vexlo/vexlo.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/vexlo_state.h"
#include "platform/window_system.h"

namespace {

int32_t next_slot(int32_t slot) {
  return (slot + 1) % VEXLO_TEXT_LINES;
}

constexpr size_t KEPT_MAX = VEXLO_FORMAT_BUFFER - 1;

// What a formatting keeps: the first KEPT_MAX characters, and whether any were cut.
struct Kept {
  char* buffer;
  size_t length;
  bool cut;
};

#if defined(__GLIBC__)
// Takes what fits and refuses the rest: the refused write ends the formatting there, so that
// arguments of megabytes cost only the characters kept.
ssize_t keep_characters(void* cookie, const char* bytes, size_t size) {
  auto* kept = static_cast<Kept*>(cookie);
  const size_t taken = std::min(size, KEPT_MAX - kept->length);
  std::memcpy(kept->buffer + kept->length, bytes, taken);
  kept->length += taken;
  if (taken < size) kept->cut = true;
  return static_cast<ssize_t>(taken);
}
#endif

__attribute__((format(printf, 2, 0))) Kept format_kept(char* buffer, const char* format,
                                                       va_list args) {
  Kept kept = {buffer, 0, false};
#if defined(__GLIBC__)
  cookie_io_functions_t functions = {};
  functions.write = keep_characters;
  if (FILE* stream = fopencookie(&kept, "w", functions)) {
    char stream_buffer[VEXLO_FORMAT_BUFFER];
    setvbuf(stream, stream_buffer, _IOFBF, sizeof stream_buffer);
    const int count = std::vfprintf(stream, format, args);
    std::fclose(stream);
    // A failure of the formatting itself (not the end of the buffer) keeps nothing.
    if (count < 0 && !kept.cut) kept.length = 0;
    buffer[kept.length] = '\0';
    return kept;
  }
#endif
  const int count = std::vsnprintf(buffer, VEXLO_FORMAT_BUFFER, format, args);
  // vsnprintf answers with the length it would have written; keep what the buffer holds.
  if (count < 0) {
    buffer[0] = '\0';
  } else {
    kept.length = std::min(static_cast<size_t>(count), KEPT_MAX);
    kept.cut = static_cast<size_t>(count) > KEPT_MAX;
  }
  return kept;
}

// A message cut at the buffer's end still ends its line when its format does, so that the next
// message is never joined to it.
__attribute__((format(printf, 2, 0))) int format_message(char* buffer, const char* format,
                                                         va_list args) {
  const Kept kept = format_kept(buffer, format, args);
  const size_t format_length = std::strlen(format);
  if (kept.cut && format_length > 0 && format[format_length - 1] == '\n') {
    buffer[kept.length - 1] = '\n';
  }
  return static_cast<int>(kept.length);
}

}  // namespace

int vexlo_vformat(char* buffer, const char* format, va_list args) {
  return static_cast<int>(format_kept(buffer, format, args).length);
}

int vexlo_message(const char* format, ...) {
  char buffer[VEXLO_FORMAT_BUFFER];
  va_list args;
  va_start(args, format);
  const int count = format_message(buffer, format, args);
  va_end(args);

  // Allocate before dropping the oldest line, so that running out of memory loses only this one.
  auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
  if (copy == nullptr) return count;
  std::memcpy(copy, buffer, static_cast<size_t>(count) + 1);

  vexlo_state_record& s = vexlo_state;
  if (s.text_first == s.text_end) {
    std::free(s.text_lines[s.text_first]);
    s.text_lines[s.text_first] = nullptr;
    s.text_first = next_slot(s.text_first);
  }
  s.text_lines[s.text_end] = copy;
  if (s.text_first == -1) s.text_first = s.text_end;
  s.text_end = next_slot(s.text_end);
  ++s.messages_stored;

  if (s.window_system != nullptr && s.started) s.window_system->invalidate_text_window();
  return count;
}

namespace {

__attribute__((format(printf, 3, 0))) void report(bool show, const char* reason, const char* format,
                                                  va_list args) {
  char line[VEXLO_FORMAT_BUFFER];
  int length = format_message(line, format, args);
  vexlo_message("%s", line);
  // A program may keep the text window hidden; a failure still has to reach the window's user.
  if (show) vexlo_set_text_window_visible(1);
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  if (reason != nullptr) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, line, reason);
  } else {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line);
  }
}

}  // namespace

void vexlo_report(const char* reason, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(true, reason, format, args);
  va_end(args);
}

void vexlo_report_unshown(const char* reason, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(false, reason, format, args);
  va_end(args);
}

int vexlo_report_failure(const char* format, ...) {
  char line[VEXLO_FORMAT_BUFFER];
  va_list args;
  va_start(args, format);
  const int length = format_message(line, format, args);
  va_end(args);
  vexlo_report(nullptr, "%s", line);
  return length;
}
