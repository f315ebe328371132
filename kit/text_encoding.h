// Texts a program draws: Latin-1 bytes (the classic reading) or, when it asked, UTF-8.
#pragma once

#include <cstddef>
#include <string>

// The code points of UTF-8 bytes; every byte sequence that is not well-formed UTF-8 (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF) becomes one
// U+FFFD per maximal bad subpart, as Unicode recommends.
std::u32string vexlo_utf8_decode(const char* bytes, size_t n);
