// The longest wall time of each kind of kit call a program makes, for bench/compare. Linked into a
// copy of zanto-replay with -Wl,--wrap for each call below, so that every revision is measured
// alike and no build of the project itself changes. The calls' own nesting (a kit call made from
// inside another) is not counted twice. At exit, writes "NAME CALLS LONGEST_US AT FIRST_US" lines
// to the file named by ZK_CALL_TIMES; the first call of a kind is shown apart, as it may load what
// later calls use.
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

enum Kind {
  NEXT_EVENT,
  PIXEL,
  CIRCLE,
  TRIANGLE,
  RECTANGLE,
  OVAL,
  LINE,
  TEXT,
  TONE,
  SWEEP,
  NOISE,
  KINDS
};
constexpr const char* NAMES[KINDS] = {
    "vexlo_next_event",     "vexlo_draw_pixel", "vexlo_draw_circle", "vexlo_draw_triangle",
    "vexlo_draw_rectangle", "vexlo_draw_oval",  "vexlo_draw_line",   "vexlo_draw_text",
    "vexlo_play_tone",      "vexlo_play_sweep", "vexlo_play_noise"};

struct Times {
  int64_t calls = 0;
  int64_t longest_ns = 0;
  int64_t longest_at = 0;  // which call, from 1
  int64_t first_ns = 0;
};
Times times[KINDS];
int depth = 0;

void write_times() {
  const char* path = std::getenv("ZK_CALL_TIMES");
  if (path == nullptr) return;
  FILE* out = std::fopen(path, "w");
  if (out == nullptr) return;
  for (int k = 0; k < KINDS; ++k) {
    const Times& t = times[k];
    std::fprintf(out, "%s %lld %.1f %lld %.1f\n", NAMES[k], static_cast<long long>(t.calls),
                 static_cast<double>(t.longest_ns) / 1e3, static_cast<long long>(t.longest_at),
                 static_cast<double>(t.first_ns) / 1e3);
  }
  std::fclose(out);
}

template <class Call>
int timed(Kind kind, Call call) {
  if (depth++ > 0) {
    const int result = call();
    --depth;
    return result;
  }
  static const bool registered = std::atexit(write_times) == 0;
  (void)registered;
  const auto start = std::chrono::steady_clock::now();
  const int result = call();
  const int64_t ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  --depth;
  Times& t = times[kind];
  if (++t.calls == 1) t.first_ns = ns;
  if (ns > t.longest_ns) {
    t.longest_ns = ns;
    t.longest_at = t.calls;
  }
  return result;
}

}  // namespace

// Weak, so that a revision without one of these calls still links (its wrapper is then unused).
#define REAL extern "C" __attribute__((weak))
REAL int __real_vexlo_next_event(int32_t*, int32_t*, char*);
REAL int __real_vexlo_draw_pixel(int32_t, int32_t, int32_t);
REAL int __real_vexlo_draw_circle(int32_t, int32_t, int32_t, int32_t);
REAL int __real_vexlo_draw_triangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t);
REAL int __real_vexlo_draw_rectangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
REAL int __real_vexlo_draw_oval(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
REAL int __real_vexlo_draw_line(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
REAL int __real_vexlo_draw_text(int32_t, int32_t, int32_t, int32_t, const char*);
REAL int __real_vexlo_draw_formatted_text(int32_t, int32_t, int32_t, int32_t, const char*, ...);
REAL int __real_vexlo_play_tone(int32_t, int32_t, int32_t, int32_t);
REAL int __real_vexlo_play_sweep(int32_t, int32_t, int32_t, int32_t, int32_t);
REAL int __real_vexlo_play_noise(int32_t, int32_t, int32_t, int32_t);

extern "C" {
int __wrap_vexlo_next_event(int32_t* x, int32_t* y, char* key) {
  return timed(NEXT_EVENT, [&] { return __real_vexlo_next_event(x, y, key); });
}
int __wrap_vexlo_draw_pixel(int32_t c, int32_t x, int32_t y) {
  return timed(PIXEL, [&] { return __real_vexlo_draw_pixel(c, x, y); });
}
int __wrap_vexlo_draw_circle(int32_t c, int32_t x, int32_t y, int32_t r) {
  return timed(CIRCLE, [&] { return __real_vexlo_draw_circle(c, x, y, r); });
}
int __wrap_vexlo_draw_triangle(int32_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t x3, int32_t y3, int32_t w) {
  return timed(TRIANGLE, [&] { return __real_vexlo_draw_triangle(c, x1, y1, x2, y2, x3, y3, w); });
}
int __wrap_vexlo_draw_rectangle(int32_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t w) {
  return timed(RECTANGLE, [&] { return __real_vexlo_draw_rectangle(c, x1, y1, x2, y2, w); });
}
int __wrap_vexlo_draw_oval(int32_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
  return timed(OVAL, [&] { return __real_vexlo_draw_oval(c, x1, y1, x2, y2, w); });
}
int __wrap_vexlo_draw_line(int32_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
  return timed(LINE, [&] { return __real_vexlo_draw_line(c, x1, y1, x2, y2, w); });
}
int __wrap_vexlo_draw_text(int32_t c, int32_t x, int32_t y, int32_t size, const char* text) {
  return timed(TEXT, [&] { return __real_vexlo_draw_text(c, x, y, size, text); });
}
// Formatted here (as the kit does, into as many bytes as its buffer holds) and drawn as "%s", so
// that the text drawn is the same; counted as a text call.
int __wrap_vexlo_draw_formatted_text(int32_t c, int32_t x, int32_t y, int32_t size,
                                     const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  const int count = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  timed(TEXT, [&] { return __real_vexlo_draw_formatted_text(c, x, y, size, "%s", buffer); });
  return count;
}
int __wrap_vexlo_play_tone(int32_t w, int32_t f, int32_t d, int32_t v) {
  return timed(TONE, [&] { return __real_vexlo_play_tone(w, f, d, v); });
}
int __wrap_vexlo_play_sweep(int32_t w, int32_t f1, int32_t f2, int32_t d, int32_t v) {
  return timed(SWEEP, [&] { return __real_vexlo_play_sweep(w, f1, f2, d, v); });
}
int __wrap_vexlo_play_noise(int32_t f, int32_t d, int32_t decay, int32_t v) {
  return timed(NOISE, [&] { return __real_vexlo_play_noise(f, d, decay, v); });
}
}
