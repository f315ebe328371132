// Fuzz target: arbitrary drawing calls with arbitrary 32-bit arguments, colours and texts (any
// bytes, long, with newlines, up to megabytes), and formatted texts whose widths, precisions and
// arguments come from the input, on the kit's 601 x 540 picture, with logging and the call trace
// on or off. Besides what the sanitizers find, a drawing call that does not mark the picture is a
// finding. How long a call takes is no finding here: on a loaded or slow machine, under this
// build's instrumentation, any bound on time fails with no fault in the code; the cost of long and
// far-off texts is measured by bench/text_bench.cpp.
#include <vexlo/vexlo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "kit/vexlo_state.h"

namespace {

constexpr size_t MAX_TEXT = 4096;
constexpr size_t MAX_LONG_TEXT = size_t{2} << 20;
constexpr int MAX_CALLS = 64;
constexpr int CALL_KINDS = 12;

// Formats with room for hostile widths and precisions (never a conversion that takes a pointer
// the target does not give).
const char* const FORMATS[] = {
    "%*d",     "%.*s",          "%-*s|%s", "%s%s%s",    "%*.*s\n%d",
    "%0*x %s", "%s\n%*s\n%.*s", "%*c%s",   "%+*lld %s", "%%%s%%%*s",
};

// Reads the input front to back; past its end every value is zero.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  uint8_t byte() { return at < size ? data[at++] : 0; }
  int32_t int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  // A text of up to MAX_TEXT bytes, its length in the next two bytes; the kit ends it at a zero.
  std::string text() {
    const size_t wanted =
        (static_cast<size_t>(byte()) | static_cast<size_t>(byte()) << 8) % MAX_TEXT;
    const size_t n = std::min(wanted, size - std::min(at, size));
    std::string out(reinterpret_cast<const char*>(data + at), n);
    at += n;
    // A short input still reaches long texts: repeat what it gave.
    if (n > 0 && n < wanted)
      while (out.size() < wanted) out += out.substr(0, wanted - out.size());
    return out;
  }
  // A text of up to MAX_LONG_TEXT bytes: a short one repeated to a length from the next three
  // bytes, so that a small input reaches megabytes.
  std::string long_text() {
    const size_t wanted = (static_cast<size_t>(byte()) | static_cast<size_t>(byte()) << 8 |
                           static_cast<size_t>(byte()) << 16) %
                          MAX_LONG_TEXT;
    std::string unit = text();
    if (unit.empty()) unit = "W";
    std::string out;
    out.reserve(wanted);
    while (out.size() < wanted) out.append(unit, 0, std::min(unit.size(), wanted - out.size()));
    return out;
  }
};

void ignore_line(void*, const char*) {}

// A formatted text of one of FORMATS, its widths and precisions (any 32-bit value) and its
// arguments from the input; each format's conversions are given the arguments they take.
void formatted(int32_t colour, const int32_t (&v)[7], const std::string& text,
               const std::string& second) {
  const size_t which = static_cast<uint8_t>(v[6]) % std::size(FORMATS);
  const char* format = FORMATS[which];
  const char* a = text.c_str();
  const char* b = second.c_str();
  const int32_t w = v[3];
  const int32_t p = v[4];
  const auto f = [&](auto... args) {
  // The format is one of a fixed table, each entry matched to its arguments below.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
    vexlo_draw_formatted_text(colour, v[0], v[1], v[2], format, args...);
#pragma clang diagnostic pop
  };
  switch (which) {
    case 0:
      f(w, p);
      break;
    case 1:
      f(p, a);
      break;
    case 2:
      f(w, a, b);
      break;
    case 3:
      f(a, b, a);
      break;
    case 4:
      f(w, p, a, p);
      break;
    case 5:
      f(w, static_cast<unsigned>(p), a);
      break;
    case 6:
      f(a, w, b, p, a);
      break;
    case 7:
      f(w, static_cast<int>(static_cast<unsigned char>(p)), a);
      break;
    case 8:
      f(w, static_cast<long long>(p) * w, a);
      break;
    default:
      f(a, w, b);
      break;
  }
}

// One call chosen by the next byte; returns false when the input is used up.
bool run_one_call(Input& in) {
  if (in.at >= in.size) return false;
  const uint8_t op = in.byte();
  const int32_t colour = in.int32();
  int32_t v[7];
  for (int32_t& x : v) x = in.int32();
  const int kind = op % CALL_KINDS;
  std::string text;
  std::string second;
  if (kind >= 7 && kind <= 9) text = in.text();
  if (kind >= 10) {
    text = in.long_text();
    second = in.long_text();
  }
  auto call = [&] {
    switch (kind) {
      case 0:
        vexlo_draw_pixel(colour, v[0], v[1]);
        break;
      case 1:
        vexlo_draw_circle(colour, v[0], v[1], v[2]);
        break;
      case 2:
        vexlo_draw_triangle(colour, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        break;
      case 3:
        vexlo_draw_rectangle(colour, v[0], v[1], v[2], v[3], v[4]);
        break;
      case 4:
        vexlo_draw_oval(colour, v[0], v[1], v[2], v[3], v[4]);
        break;
      case 5:
        vexlo_draw_line(colour, v[0], v[1], v[2], v[3], v[4]);
        break;
      case 6:
        vexlo_set_logging(v[0] & 1);
        break;
      case 7:
        vexlo_draw_text(colour, v[0], v[1], v[2], text.c_str());
        break;
      case 8:
        vexlo_draw_formatted_text(colour, v[0], v[1], v[2], "%s", text.c_str());
        break;
      case 9:
        vexlo_draw_formatted_text(colour, v[0], v[1], v[2], "%d %s %d\n%s", v[3], text.c_str(),
                                  v[4], text.c_str());
        break;
      case 10:
        vexlo_draw_text(colour, v[0], v[1], v[2], text.c_str());
        break;
      default:
        formatted(colour, v, text, second);
        break;
    }
  };
  const bool draws = kind != 6;
  if (draws) vexlo_state.picture_dirty = 0;
  call();
  if (draws && vexlo_state.picture_dirty != 1) std::abort();  // every call marks the picture
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexlo_reset_state();
  vexlo_state.origin_x = 300;
  vexlo_state.origin_y = 250;
  surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
  Input in{data, size};
  const uint8_t mode = in.byte();
  vexlo_state.logging = mode & 1;
  if ((mode & 2) != 0) vexlo_state.hooks.draw_call = ignore_line;
  for (int i = 0; i < MAX_CALLS && run_one_call(in); ++i) {
  }
  vexlo_reset_state();
  return 0;
}
