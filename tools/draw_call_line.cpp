// Parsing one drawing-call line, and making the call.
#include "tools/draw_call_line.h"

#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/message_text.h"

namespace {

// Turns one line of text into a vexlo_draw_call and carries such a call out. The parser moves a
// single position through the line: the scanning helpers share it and leave it just past what they
// have read, so they must run in the order the line is written. The keyword picks the kind, the
// kind decides what has to follow, and anything left over refuses the line. Running a call is a
// separate step that reads the stored integers by position.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

void skip_blanks(const std::string& s, size_t* at) {
  while (*at < s.size() && is_blank(s[*at])) ++*at;
}

// The next run of non-blank characters.
std::string next_word(const std::string& s, size_t* at) {
  skip_blanks(s, at);
  const size_t begin = *at;
  while (*at < s.size() && !is_blank(s[*at])) ++*at;
  // Empty at the end of the line, which is how the caller notices a missing integer. Only a blank
  // ends a word, so in 12"hi" the quote stays part of it, and a text needs a blank before its
  // opening quote.
  return s.substr(begin, *at - begin);
}

bool parse_int32(const std::string& word, int32_t* value) {
  size_t i = 0;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  if (i == word.size()) return false;
  // strtoll alone would stop quietly at the first odd character and read 12x as 12, so the digits
  // are checked first.
  for (size_t j = i; j < word.size(); ++j)
    if (word[j] < '0' || word[j] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  // ERANGE catches numbers too big for long long, the comparisons the rest, such as 2147483648,
  // one past the int32_t maximum. *value is left alone on refusal.
  if (errno == ERANGE || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return false;
  *value = static_cast<int32_t>(v);
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A double-quoted text starting at *at, with its escapes resolved.
bool parse_quoted(const std::string& s, size_t* at, std::string* text, std::string* error) {
  skip_blanks(s, at);
  if (*at >= s.size() || s[*at] != '"') {
    *error = "expected a double-quoted text";
    return false;
  }
  ++*at;
  text->clear();
  while (*at < s.size()) {
    const char c = s[(*at)++];
    if (c == '"') return true;
    if (c != '\\') {
      *text += c;
      continue;
    }
    // A backslash at the very end of the line is reported as a missing closing quote.
    if (*at >= s.size()) break;
    const char e = s[(*at)++];
    switch (e) {
      case 'n':
        *text += '\n';
        break;
      case 't':
        *text += '\t';
        break;
      case '\\':
        *text += '\\';
        break;
      case '"':
        *text += '"';
        break;
      case 'x': {
        // Exactly two digits are taken: \x41 gives 4 * 16 + 1 = 65, and in \x414 the last 4 is an
        // ordinary character. The size checks keep both lookups inside the line.
        const int hi = *at < s.size() ? hex_digit(s[*at]) : -1;
        const int lo = *at + 1 < s.size() ? hex_digit(s[*at + 1]) : -1;
        if (hi < 0 || lo < 0) {
          *error = "\\x needs two hexadecimal digits";
          return false;
        }
        // run_draw_call hands the text on as a C string, which a zero byte would cut short.
        if (hi == 0 && lo == 0) {
          *error = "\\x00 cannot appear in a text (texts end at a zero byte)";
          return false;
        }
        *text += static_cast<char>(hi * 16 + lo);
        *at += 2;
        break;
      }
      default:
        *error = "unknown escape \\";
        *error += escaped_for_message(std::string_view(&e, 1));
        return false;
    }
  }
  *error = "the text's closing double quote is missing";
  return false;
}

// The keyword must match exactly, case included; -1 means no kind has it.
int32_t call_kind(const std::string& keyword) {
  for (int32_t kind = 0; kind < VEXLO_CALL_KIND_COUNT; ++kind)
    if (keyword == vexlo_call_keyword(kind)) return kind;
  return -1;
}

}  // namespace

// *call is replaced once the keyword is known and then filled in place, so after DRAW_CALL_INVALID
// it may hold half a call. Use it only after DRAW_CALL_PARSED.
DrawCallParse parse_draw_call_line(const std::string& line, vexlo_draw_call* call,
                                   std::string* error) {
  size_t at = 0;
  skip_blanks(line, &at);
  if (at == line.size() || line[at] == '#') return DRAW_CALL_NOTHING;

  const std::string keyword = next_word(line, &at);
  const int32_t kind = call_kind(keyword);
  if (kind < 0) {
    *error = "unknown call ";
    *error += quoted_for_message(keyword);
    return DRAW_CALL_INVALID;
  }
  *call = vexlo_draw_call();
  call->kind = kind;

  if (kind == VEXLO_CALL_LOGGING) {
    const std::string word = next_word(line, &at);
    if (word != "on" && word != "off") {
      *error = "logging takes on or off";
      return DRAW_CALL_INVALID;
    }
    call->args[0] = word == "on" ? 1 : 0;
  } else {
    const int count = vexlo_call_arg_count(kind);
    for (int i = 0; i < count; ++i) {
      const std::string word = next_word(line, &at);
      if (word.empty()) {
        *error =
            keyword + " takes " + std::to_string(count) + " integers, got " + std::to_string(i);
        return DRAW_CALL_INVALID;
      }
      if (!parse_int32(word, &call->args[i])) {
        *error = quoted_for_message(word);
        *error += " is not a 32-bit decimal integer";
        return DRAW_CALL_INVALID;
      }
    }
    if (kind == VEXLO_CALL_TEXT && !parse_quoted(line, &at, &call->text, error))
      return DRAW_CALL_INVALID;
  }

  skip_blanks(line, &at);
  // Not even a comment may follow a call: # counts only as the first non-blank character, so pixel
  // 1 2 3 # dot is refused.
  if (at != line.size()) {
    *error = "unexpected ";
    *error += quoted_for_message(std::string_view(line).substr(at));
    *error += " after the call";
    return DRAW_CALL_INVALID;
  }
  return DRAW_CALL_PARSED;
}

void run_draw_call(const vexlo_draw_call& call) {
  const int32_t* a = call.args;
  switch (call.kind) {
    case VEXLO_CALL_PIXEL:
      vexlo_draw_pixel(a[0], a[1], a[2]);
      break;
    case VEXLO_CALL_CIRCLE:
      vexlo_draw_circle(a[0], a[1], a[2], a[3]);
      break;
    case VEXLO_CALL_TRIANGLE:
      vexlo_draw_triangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      break;
    case VEXLO_CALL_RECTANGLE:
      vexlo_draw_rectangle(a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case VEXLO_CALL_OVAL:
      vexlo_draw_oval(a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case VEXLO_CALL_LINE:
      vexlo_draw_line(a[0], a[1], a[2], a[3], a[4], a[5]);
      break;
    case VEXLO_CALL_TEXT:
      vexlo_draw_text(a[0], a[1], a[2], a[3], call.text.c_str());
      break;
    case VEXLO_CALL_LOGGING:
      vexlo_set_logging(a[0]);
      break;
    // A kind not listed makes no call and reports nothing.
    default:
      break;
  }
}
