// One kit drawing call as a value, and its one-line text form (the call syntax of vexlo-draw).
// The kit formats every call this way for the draw_call trace hook; vexlo-draw parses it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum vexlo_call_kind {
  VEXLO_CALL_PIXEL,
  VEXLO_CALL_CIRCLE,
  VEXLO_CALL_TRIANGLE,
  VEXLO_CALL_RECTANGLE,
  VEXLO_CALL_OVAL,
  VEXLO_CALL_LINE,
  VEXLO_CALL_TEXT,
  VEXLO_CALL_LOGGING,  // "logging on|off": a tool command, not a drawing call
  VEXLO_CALL_KIND_COUNT,
};

struct vexlo_draw_call {
  int32_t kind = VEXLO_CALL_PIXEL;
  // The call's integer arguments in its own order, colour first (logging: 1 on, 0 off).
  int32_t args[8] = {};
  std::string text;  // the text call's string
};

// The call's keyword ("pixel", "circle", ...) and how many integers follow it.
const char* vexlo_call_keyword(int32_t kind);
int vexlo_call_arg_count(int32_t kind);

// The call as one line without its newline, e.g. `rectangle 22 -296 -246 -196 -216 0` or
// `text 1 -280 -234 11 "Score: -15"`. The text is quoted; \" \\ \n \t and \xHH escape what
// would not survive a line.
std::string vexlo_format_draw_call(const vexlo_draw_call& call);
// Appends the quoted, escaped form of the bytes s[0..n) to out.
void vexlo_append_quoted(std::string& out, const char* s, size_t n);

// The same line written into a caller's buffer, for the trace hook, which sees every call: no
// allocation, no printf. The buffer holds at least vexlo_call_line_capacity(text_length) bytes;
// args holds vexlo_call_arg_count(kind) values and text the text call's bytes. Writes the line,
// a newline and a terminating NUL; returns the length with the newline.
constexpr size_t vexlo_call_line_capacity(size_t text_length) {
  // Keyword, eight numbers of at most 11 characters with their spaces, the quotes, the newline
  // and the NUL, and at most four characters (\xHH) for each byte of text.
  return 128 + 4 * text_length;
}
size_t vexlo_write_call_line(char* out, int32_t kind, const int32_t* args, const char* text,
                             size_t text_length);
