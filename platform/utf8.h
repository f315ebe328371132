// Reading UTF-8 one code point at a time, so that a text is decoded only as far as it is used.
#pragma once

#include <cstddef>

constexpr char32_t UTF8_REPLACEMENT = 0xFFFD;

// The code point at s[*i] (of the bytes s[0..n), *i < n), moving *i past it. A byte sequence that
// is not well-formed UTF-8 (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, beyond U+10FFFF) gives one U+FFFD per maximal bad subpart, as Unicode recommends.
inline char32_t utf8_next(const unsigned char* s, size_t n, size_t* i) {
  const unsigned char b = s[*i];
  ++*i;
  if (b < 0x80) return b;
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
    return UTF8_REPLACEMENT;
  }
  for (int k = 0; k < follow; ++k, ++*i) {
    if (*i >= n) return UTF8_REPLACEMENT;
    const unsigned char c = s[*i];
    if (c < (k == 0 ? low : 0x80) || c > (k == 0 ? high : 0xBF)) return UTF8_REPLACEMENT;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}
