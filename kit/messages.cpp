// The message store: the last 25 messages and log lines, which the text window shows.
#include <vexlo/vexlo.h>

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

}  // namespace

int vexlo_vformat(char* buffer, const char* format, va_list args) {
  int count = std::vsnprintf(buffer, VEXLO_FORMAT_BUFFER, format, args);
  // vsnprintf answers with the length it would have written; report what the buffer holds.
  if (count < 0) {
    buffer[0] = '\0';
    count = 0;
  } else if (count >= VEXLO_FORMAT_BUFFER) {
    count = VEXLO_FORMAT_BUFFER - 1;
  }
  return count;
}

int vexlo_message(const char* format, ...) {
  char buffer[VEXLO_FORMAT_BUFFER];
  va_list args;
  va_start(args, format);
  const int count = vexlo_vformat(buffer, format, args);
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

void vexlo_report(const char* reason, const char* format, ...) {
  char line[VEXLO_FORMAT_BUFFER];
  va_list args;
  va_start(args, format);
  int length = vexlo_vformat(line, format, args);
  va_end(args);
  vexlo_message("%s", line);
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  if (reason != nullptr) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, line, reason);
  } else {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line);
  }
}
