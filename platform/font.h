// Text: fontconfig (in the web build, the page's own files) gives the face, FreeType renders it.
// Faces and glyphs are cached here, so a text call costs microseconds even though each kit request
// logically creates its own font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

// The family names the kit's faces ask for; the kit's own fontconfig rules (or in the web build
// the page's face list) resolve them.
#define FONT_KIT_FAMILY "VEXLO-font"
#define FONT_FIXED_FAMILY "VEXLO-fixed"

enum FontFace {
  FONT_FACE_KIT,    // the kit's FONT_KIT_FAMILY: Liberation Sans Narrow, else the system's default
  FONT_FACE_FIXED,  // the text window's FONT_FIXED_FAMILY: DejaVu Sans Mono, else Liberation Mono
};

// Pixel size used when a text request asks for size 0.
constexpr int FONT_DEFAULT_PIXEL_SIZE = 16;
// Pixel size of the text window's fixed-pitch font.
constexpr int FONT_FIXED_PIXEL_SIZE = 13;

struct FontMetrics {
  int ascent = 0;            // rows from the cell's top to the baseline
  int descent = 0;           // rows from the baseline to the cell's bottom
  int height = 0;            // ascent + descent: the cell and line height
  int external_leading = 0;  // extra space the face asks for between lines
};

// Metrics of a face at a character height (em size) in pixels; 0 means the default size.
FontMetrics font_metrics(FontFace face, int pixel_size);

// Advance width in pixels of the bytes s[0..n), as Latin-1 characters.
int64_t font_text_width(FontFace face, int pixel_size, const char* s, size_t n);

// Draws the bytes s[0..n) with the top-left corner of their character cell at (x, top), blending
// anti-aliased coverage in the colour; the background is left as it is. Clipped to the surface.
void font_draw_text(Surface& surface, FontFace face, int pixel_size, uint32_t colour, int64_t x,
                    int64_t top, const char* s, size_t n);

// The same for UTF-8 bytes, decoded only as far as they are used (platform/utf8.h; a face
// without a glyph for a code point draws its missing-glyph box).
int64_t font_utf8_width(FontFace face, int pixel_size, const char* s, size_t n);
void font_draw_utf8(Surface& surface, FontFace face, int pixel_size, uint32_t colour, int64_t x,
                    int64_t top, const char* s, size_t n);

// The box of the glyphs that font_draw_text (font_draw_utf8) of the same arguments draws
// into the surface: columns left..right-1, rows top..bottom-1, which may reach past the surface's
// edges. Empty (left == right) when it draws none. Glyphs that cannot touch the surface are not
// read, as drawing does not read them.
struct FontInkBox {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
};
FontInkBox font_ink_box(const Surface& surface, FontFace face, int pixel_size, int64_t x,
                        int64_t top, const char* s, size_t n);
FontInkBox font_utf8_ink_box(const Surface& surface, FontFace face, int pixel_size, int64_t x,
                             int64_t top, const char* s, size_t n);

// Family name of the face that a FontFace resolved to (for diagnostics and documentation).
std::string font_family_name(FontFace face);

// Whether a face could be loaded for the FontFace; without one, text draws nothing.
bool font_available(FontFace face);
// Looks up and opens the face now (tens of milliseconds of fontconfig and FreeType), so that the
// first text drawn in it need not; the files passed over are still kept for
// font_take_unusable_files.
void font_load(FontFace face);

// The family name a FontFace asks for.
const char* font_pattern_family(FontFace face);
// File of the face that a FontFace resolved to; empty when none could be loaded. The web build
// ships these files.
std::string font_face_file(FontFace face);
// The face files that the FontFace's lookup gave before the one it uses (or before it found none)
// and that could not be opened or rendered: damaged files. Each is returned once for the process,
// for the caller to report.
std::vector<std::string> font_take_unusable_files(FontFace face);
