// The one-line text form of a drawing call.
#include "kit/draw_call.h"

#include <charconv>
#include <cstring>

namespace {

// Writes a drawing call as one line of text: keyword, integers and, for a text call, a quoted
// string. Both public forms go through write_line, one into a string it sizes and trims, the other
// into a caller's buffer with a newline and NUL added. The writers move a bare pointer forward
// without checking for room, so space for the worst case must be there before they start.
struct CallSyntax {
  const char* keyword;
  int arg_count;
};

// Indexed by vexlo_call_kind, so the rows must keep the order of that enum. A wrong count would
// make write_line read too few or too many arguments.
constexpr CallSyntax CALL_SYNTAX[VEXLO_CALL_KIND_COUNT] = {
    {"pixel", 3}, {"circle", 4}, {"triangle", 8}, {"rectangle", 6},
    {"oval", 6},  {"line", 6},   {"text", 4},     {"logging", 1},
};

bool valid_kind(int32_t kind) {
  return kind >= 0 && kind < VEXLO_CALL_KIND_COUNT;
}

// A byte that stands for itself between the quotes.
bool plain(unsigned char c) {
  return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
}

char* write_quoted(char* out, const char* s, size_t n) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  *out++ = '"';
  size_t i = 0;
  while (i < n) {
    // Copy the plain run in one go: most texts are nothing else.
    size_t run = i;
    while (run < n && plain(static_cast<unsigned char>(s[run]))) ++run;
    std::memcpy(out, s + i, run - i);
    out += run - i;
    i = run;
    if (i == n) break;
    // Unsigned, so that a byte from 0x80 up gives a valid index into HEX: 0xE9 is written as \xE9,
    // with digits 14 and 9.
    const auto c = static_cast<unsigned char>(s[i++]);
    *out++ = '\\';
    switch (c) {
      case '"':
      case '\\':
        *out++ = static_cast<char>(c);
        break;
      case '\n':
        *out++ = 'n';
        break;
      case '\t':
        *out++ = 't';
        break;
      default:
        *out++ = 'x';
        *out++ = HEX[c >> 4];
        *out++ = HEX[c & 0xf];
    }
  }
  *out++ = '"';
  return out;
}

// The line without newline; out has room for vexlo_call_line_capacity(n) bytes.
char* write_line(char* out, int32_t kind, const int32_t* args, const char* text, size_t n) {
  // An unknown kind has an empty keyword and no arguments, so it yields an empty line.
  const char* keyword = vexlo_call_keyword(kind);
  const size_t keyword_length = std::strlen(keyword);
  std::memcpy(out, keyword, keyword_length);
  out += keyword_length;
  // Logging has one argument in the table but is written as a word, so it returns before the
  // number loop.
  if (kind == VEXLO_CALL_LOGGING) {
    const char* value = args[0] != 0 ? " on" : " off";
    const size_t length = std::strlen(value);
    std::memcpy(out, value, length);
    return out + length;
  }
  const int count = vexlo_call_arg_count(kind);
  for (int i = 0; i < count; ++i) {
    *out++ = ' ';
    // 11 characters hold every int32_t.
    out = std::to_chars(out, out + 11, args[i]).ptr;
  }
  if (kind == VEXLO_CALL_TEXT) {
    *out++ = ' ';
    out = write_quoted(out, text, n);
  }
  return out;
}

}  // namespace

const char* vexlo_call_keyword(int32_t kind) {
  return valid_kind(kind) ? CALL_SYNTAX[kind].keyword : "";
}

int vexlo_call_arg_count(int32_t kind) {
  return valid_kind(kind) ? CALL_SYNTAX[kind].arg_count : 0;
}

void vexlo_append_quoted(std::string& out, const char* s, size_t n) {
  const size_t start = out.size();
  // Grown to the worst case, two quotes and four characters a byte, then trimmed: 3 bytes reserve
  // 14. Growing may move the string's storage, so s must not point into out.
  out.resize(start + 2 + 4 * n);
  char* end = write_quoted(out.data() + start, s, n);
  out.resize(static_cast<size_t>(end - out.data()));
}

std::string vexlo_format_draw_call(const vexlo_draw_call& call) {
  std::string out(vexlo_call_line_capacity(call.text.size()), '\0');
  const char* end =
      write_line(out.data(), call.kind, call.args, call.text.data(), call.text.size());
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

size_t vexlo_write_call_line(char* out, int32_t kind, const int32_t* args, const char* text,
                             size_t text_length) {
  char* end = write_line(out, kind, args, text, text_length);
  *end++ = '\n';
  *end = '\0';
  // The pointer rests on the NUL, which is therefore not counted: "pixel 1 2 3" gives 12, newline
  // included.
  return static_cast<size_t>(end - out);
}
