// UTF-8 decoding for texts drawn in the UTF-8 mode, and the measuring of texts.
#include "kit/text_encoding.h"

#include <vexlo/vexlo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/render.h"
#include "kit/vexlo_state.h"
#include "platform/font.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The size the drawing call would use, without its message: measuring draws nothing.
int32_t drawn_size(int32_t size) {
  if (size < 0) size = size == INT32_MIN ? INT32_MAX : -size;
  return std::min(size, VEXLO_MAX_TEXT_SIZE);
}

}  // namespace

std::u32string vexlo_utf8_decode(const char* bytes, size_t n) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::u32string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int follow = 0;
    char32_t cp = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      follow = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      follow = 2;
      cp = b & 0x0F;
      if (b == 0xE0) low = 0xA0;   // overlong
      if (b == 0xED) high = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      follow = 3;
      cp = b & 0x07;
      if (b == 0xF0) low = 0x90;   // overlong
      if (b == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
      out.push_back(REPLACEMENT);
      ++i;
      continue;
    }
    size_t j = i + 1;
    int k = 0;
    for (; k < follow && j < n; ++k, ++j) {
      const unsigned char c = s[j];
      const unsigned char lo = k == 0 ? low : 0x80;
      const unsigned char hi = k == 0 ? high : 0xBF;
      if (c < lo || c > hi) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(k == follow ? cp : REPLACEMENT);
    i = j;
  }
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
    ++lines;
    const char* end = std::strchr(line, '\n');
    const size_t n = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
    int64_t w = 0;
    if (ready && utf8) {
      const std::u32string points = vexlo_utf8_decode(line, n);
      w = font_code_points_width(FONT_FACE_KIT, size, points.data(), points.size());
    } else if (ready) {
      w = font_text_width(FONT_FACE_KIT, size, line, n);
    }
    widest = std::max(widest, w);
    if (end == nullptr) break;
    line = end + 1;
  }
  const auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
  };
  if (width != nullptr) *width = clamp32(widest);
  if (height != nullptr) *height = ready ? clamp32(lines * metrics.height) : 0;
  if (ascent != nullptr) *ascent = ready ? metrics.ascent : 0;
  return 1;
}
