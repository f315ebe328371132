// UTF-8 decoding for texts drawn in the UTF-8 mode, and the measuring of texts.
#include "kit/text_encoding.h"

#include <vexlo/vexlo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/render.h"
#include "kit/vexlo_state.h"
#include "platform/font.h"
#include "platform/utf8.h"

namespace {

// The size the drawing call would use, without its message: measuring draws nothing.
int32_t drawn_size(int32_t size) {
  // Negating INT32_MIN would overflow, so it becomes INT32_MAX and is then cut to the maximum; -12
  // simply measures as 12.
  if (size < 0) size = size == INT32_MIN ? INT32_MAX : -size;
  return std::min(size, VEXLO_MAX_TEXT_SIZE);
}

}  // namespace

std::u32string vexlo_utf8_decode(const char* bytes, size_t n) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::u32string out;
  // A code point takes at least one byte, so n entries are always room enough; utf8_next moves i
  // past what it read.
  out.reserve(n);
  for (size_t i = 0; i < n;) out.push_back(utf8_next(s, n, &i));
  return out;
}

int vexlo_measure_text(int32_t size, const char* text, int32_t* width, int32_t* height,
                       int32_t* ascent) {
  if (text == nullptr) text = "";
  size = drawn_size(size);
  const FontMetrics metrics = font_metrics(FONT_FACE_KIT, size);
  const bool utf8 = vexlo_state.input.encoding == VEXLO_TEXT_UTF8;
  const bool ready = font_available(FONT_FACE_KIT);
  int64_t widest = 0;
  int64_t lines = 0;
  const char* line = text;
  for (;;) {
    // Counted before looking for a newline, so an empty text is one line and "ab\n" is two, the
    // last one empty.
    ++lines;
    const char* end = std::strchr(line, '\n');
    const size_t n = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
    int64_t w = 0;
    if (ready && utf8) {
      w = font_utf8_width(FONT_FACE_KIT, size, line, n);
    } else if (ready) {
      w = font_text_width(FONT_FACE_KIT, size, line, n);
    }
    widest = std::max(widest, w);
    if (end == nullptr) break;
    line = end + 1;
  }
  // Widths and heights are gathered in 64 bits and cut only here, so a huge text reports INT32_MAX
  // instead of wrapping.
  const auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
  };
  if (width != nullptr) *width = clamp32(widest);
  // Without the font all three results are 0, yet the call still returns 1.
  if (height != nullptr) *height = ready ? clamp32(lines * metrics.height) : 0;
  if (ascent != nullptr) *ascent = ready ? metrics.ascent : 0;
  return 1;
}
