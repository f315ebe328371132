// The one-line text form of a drawing call.
#include "kit/draw_call.h"

#include <cstdio>

namespace {

struct CallSyntax {
  const char* keyword;
  int arg_count;
};

constexpr CallSyntax kCallSyntax[VEXLO_CALL_KIND_COUNT] = {
    {"pixel", 3}, {"circle", 4}, {"triangle", 8}, {"rectangle", 6},
    {"oval", 6},  {"line", 6},   {"text", 4},     {"logging", 1},
};

bool valid_kind(int32_t kind) {
  return kind >= 0 && kind < VEXLO_CALL_KIND_COUNT;
}

}  // namespace

const char* vexlo_call_keyword(int32_t kind) {
  return valid_kind(kind) ? kCallSyntax[kind].keyword : "";
}

int vexlo_call_arg_count(int32_t kind) {
  return valid_kind(kind) ? kCallSyntax[kind].arg_count : 0;
}

void vexlo_append_quoted(std::string& out, const char* s, size_t n) {
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string vexlo_format_draw_call(const vexlo_draw_call& call) {
  std::string out = vexlo_call_keyword(call.kind);
  if (call.kind == VEXLO_CALL_LOGGING) {
    out += call.args[0] != 0 ? " on" : " off";
    return out;
  }
  const int n = vexlo_call_arg_count(call.kind);
  for (int i = 0; i < n; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, " %d", call.args[i]);
    out += number;
  }
  if (call.kind == VEXLO_CALL_TEXT) {
    out += ' ';
    vexlo_append_quoted(out, call.text.data(), call.text.size());
  }
  return out;
}
