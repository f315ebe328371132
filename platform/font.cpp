// Text for the picture and the text window: font_match_file picks the face file (fontconfig on
// the desktop, the shipped files on a page), FreeType renders it.
//
// Faces, their metrics per size and rendered glyphs (per face, size and byte) are cached for the
// process: a kit text request logically creates and releases its own font, and without the cache
// every call would reopen a font file.
#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/font.h"
#include "platform/font_match.h"
#include "platform/utf8.h"

namespace {

struct Glyph {
  bool loaded = false;
  int advance = 0;  // pixels
  int left = 0;     // bitmap's column offset from the pen
  int top = 0;      // bitmap's top row above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;  // rows x width, 0..255
};

struct SizedFace {
  FontMetrics metrics;
  std::array<Glyph, 256> glyphs;
  std::unordered_map<char32_t, Glyph> wide_glyphs;  // code points above Latin-1
};

struct LoadedFace {
  bool tried = false;
  FT_Face face = nullptr;  // null when nothing could be found or opened
  std::string family;
  std::string file;
  std::vector<std::string> unusable;  // files tried first that could not be used, not yet told
  std::unordered_map<int, std::unique_ptr<SizedFace>> sizes;
};

struct FontCache {
  bool library_tried = false;
  FT_Library library = nullptr;
  LoadedFace faces[2];
};

FontCache& cache() {
  static FontCache instance;
  return instance;
}

FT_Library library() {
  FontCache& c = cache();
  if (!c.library_tried) {
    c.library_tried = true;
    if (FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
  }
  return c.library;
}

uint32_t big_endian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// Whether the table directory read by at(offset, count, &value) lists only bytes within size.
// FreeType shortens a table cut off by the file's end without a word, and the glyphs it lost come
// out empty. Files that are not TrueType or OpenType (or collections of them) are taken as they
// are.
template <typename Read>
bool directory_complete(const Read& at, uint64_t size, int index) {
  uint32_t tag = 0;
  if (!at(0, 4, &tag)) return false;
  uint64_t directory = 0;
  if (tag == 0x74746366) {  // "ttcf": the face's own directory is listed in the header
    uint32_t faces = 0;
    uint32_t offset = 0;
    const uint32_t face = static_cast<uint32_t>(index) & 0xffff;
    if (!at(8, 4, &faces) || face >= faces || !at(12 + 4 * uint64_t{face}, 4, &offset))
      return false;
    directory = offset;
    if (!at(directory, 4, &tag)) return false;
  }
  // TrueType, OpenType with CFF, Apple's TrueType.
  if (tag != 0x00010000 && tag != 0x4F54544F && tag != 0x74727565) return true;
  uint32_t tables = 0;
  if (!at(directory + 4, 2, &tables)) return false;
  for (uint32_t i = 0; i < tables; ++i) {
    const uint64_t entry = directory + 12 + 16 * uint64_t{i};
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!at(entry + 8, 4, &offset) || !at(entry + 12, 4, &length)) return false;
    if (uint64_t{offset} + length > size) return false;
  }
  return true;
}

bool tables_complete(const std::string& path, int index) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  const uint64_t size = fstat(fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  auto at = [&](uint64_t offset, int count, uint32_t* value) {
    unsigned char bytes[4];
    if (offset + static_cast<uint64_t>(count) > size ||
        pread(fd, bytes, static_cast<size_t>(count), static_cast<off_t>(offset)) != count) {
      return false;
    }
    *value = big_endian(bytes, count);
    return true;
  };
  const bool complete = directory_complete(at, size, index);
  close(fd);
  return complete;
}

// Whether the characters a text can hold load and render, every visible ASCII character the face
// maps with some ink. A file cut short opens, as its tables' directory is at the front, but the
// glyphs its missing part held fail or come out empty, and every label drawn in the face would
// stay blank.
bool face_renders(FT_Face face) {
  const FT_Error sized = FT_IS_SCALABLE(face) ? FT_Set_Pixel_Sizes(face, 0, FONT_DEFAULT_PIXEL_SIZE)
                                              : FT_Select_Size(face, 0);
  if (sized != 0) return false;
  for (unsigned code = 32; code < 256; ++code) {
    if (code >= 127 && code < 160) continue;  // control characters: nothing to draw
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return false;
    const bool visible_ascii = code > 32 && code < 127;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (visible_ascii && FT_Get_Char_Index(face, code) != 0 &&
        (bitmap.width == 0 || bitmap.rows == 0)) {
      return false;
    }
  }
  return true;
}

// The first of the family's faces that opens and renders; the others tried before it are kept to
// be reported.
LoadedFace& loaded_face(FontFace face) {
  LoadedFace& loaded = cache().faces[face == FONT_FACE_FIXED ? 1 : 0];
  if (loaded.tried) return loaded;
  loaded.tried = true;
  FT_Library lib = library();
  if (lib == nullptr) return loaded;
  for (const FontFile& file : font_match_files(font_pattern_family(face))) {
    FT_Face opened = nullptr;
    if (FT_New_Face(lib, file.path.c_str(), file.index, &opened) != 0) {
      loaded.unusable.push_back(file.path);
      continue;
    }
    if (!tables_complete(file.path, file.index) || !face_renders(opened)) {
      FT_Done_Face(opened);
      loaded.unusable.push_back(file.path);
      continue;
    }
    loaded.face = opened;
    if (opened->family_name != nullptr) loaded.family = opened->family_name;
    loaded.file = file.path;
    break;
  }
  return loaded;
}

int effective_size(int pixel_size) {
  return pixel_size > 0 ? pixel_size : FONT_DEFAULT_PIXEL_SIZE;
}

int scaled(long font_units, int size, int units_per_em) {
  return static_cast<int>(
      std::lround(static_cast<double>(font_units) * size / static_cast<double>(units_per_em)));
}

FontMetrics face_metrics(FT_Face face, int size) {
  FontMetrics m;
  const int em = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (em > 0 && os2 != nullptr && os2->version != 0xFFFF &&
      os2->usWinAscent + os2->usWinDescent > 0) {
    m.ascent = scaled(os2->usWinAscent, size, em);
    m.descent = scaled(os2->usWinDescent, size, em);
  } else if (em > 0 && hhea != nullptr) {
    m.ascent = scaled(hhea->Ascender, size, em);
    m.descent = scaled(-hhea->Descender, size, em);
  } else {
    // Bitmap or unusual faces: what FreeType computed for the size.
    m.ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    m.descent = static_cast<int>((-face->size->metrics.descender + 32) >> 6);
  }
  if (em > 0 && hhea != nullptr && hhea->Line_Gap > 0)
    m.external_leading = scaled(hhea->Line_Gap, size, em);
  m.height = m.ascent + m.descent;
  return m;
}

// The face at a size, with its metrics; null when the face could not be loaded.
SizedFace* sized_face(FontFace face, int size, FT_Face* ft_face) {
  LoadedFace& loaded = loaded_face(face);
  *ft_face = loaded.face;
  if (loaded.face == nullptr) return nullptr;
  auto& slot = loaded.sizes[size];
  if (slot == nullptr) {
    slot = std::make_unique<SizedFace>();
    if (FT_Set_Pixel_Sizes(loaded.face, 0, static_cast<FT_UInt>(size)) == 0)
      slot->metrics = face_metrics(loaded.face, size);
  }
  return slot.get();
}

// Renders a code point's glyph into g (left empty when the face has none to render).
void render_glyph(FT_Face face, int size, char32_t code_point, Glyph& g) {
  g.loaded = true;
  // The face is shared by every size: set this one's size before loading.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return;
  if (FT_Load_Char(face, code_point, FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bitmap.width);
  g.rows = static_cast<int>(bitmap.rows);
  g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
  const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  for (int r = 0; r < g.rows; ++r) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
    for (int c = 0; c < g.width; ++c)
      g.coverage[static_cast<size_t>(r) * static_cast<size_t>(g.width) + static_cast<size_t>(c)] =
          static_cast<uint8_t>(row[c] * 255 / levels);
  }
}

// The rendered glyph of a Latin-1 byte (its code point is the byte's value).
const Glyph& glyph(FT_Face face, int size, SizedFace& sized, unsigned char byte) {
  Glyph& g = sized.glyphs[byte];
  if (!g.loaded) render_glyph(face, size, byte, g);
  return g;
}

const Glyph& glyph(FT_Face face, int size, SizedFace& sized, char32_t code_point) {
  if (code_point < 256) return glyph(face, size, sized, static_cast<unsigned char>(code_point));
  Glyph& g = sized.wide_glyphs[code_point];
  if (!g.loaded) render_glyph(face, size, code_point, g);
  return g;
}

uint32_t blend(uint32_t under, uint32_t colour, uint32_t alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = (colour >> shift) & 0xff;
    const uint32_t b = (under >> shift) & 0xff;
    out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

void draw_glyph(Surface& surface, const Glyph& g, uint32_t colour, int64_t x0, int64_t y0) {
  const int64_t c_begin = std::max<int64_t>(0, surface_clip_left(surface) - x0);
  const int64_t c_end = std::min<int64_t>(g.width, surface_clip_right(surface) - x0);
  const int64_t r_begin = std::max<int64_t>(0, surface_clip_top(surface) - y0);
  const int64_t r_end = std::min<int64_t>(g.rows, surface_clip_bottom(surface) - y0);
  for (int64_t r = r_begin; r < r_end; ++r) {
    const uint8_t* coverage = g.coverage.data() + r * g.width;
    uint32_t* row = surface.pixels.data() + (y0 + r) * surface.width + x0;
    // Only a clip with tiles (on a surface at most 64 tiles wide) is asked about a pixel's tile;
    // other surfaces, such as a wide text window, may be wider than the tile mask.
    const uint64_t* tiles = surface.clip.tiles;
    const uint64_t marked = tiles != nullptr ? tiles[(y0 + r) / SURFACE_CLIP_TILE] : 0;
    for (int64_t c = c_begin; c < c_end; ++c) {
      if (tiles != nullptr && ((marked >> ((x0 + c) / SURFACE_CLIP_TILE)) & 1) == 0) continue;
      const uint32_t alpha = coverage[c];
      if (alpha == 255)
        row[c] = colour;
      else if (alpha != 0)
        row[c] = blend(row[c], colour, alpha);
    }
  }
}

}  // namespace

FontMetrics font_metrics(FontFace face, int pixel_size) {
  const int size = effective_size(pixel_size);
  FT_Face ft_face = nullptr;
  const SizedFace* sized = sized_face(face, size, &ft_face);
  if (sized == nullptr || sized->metrics.height == 0) {
    FontMetrics fallback;
    fallback.ascent = size;
    fallback.height = size;
    return fallback;
  }
  return sized->metrics;
}

namespace {

// A text's characters: its bytes as Latin-1, or its UTF-8 decoded only as far as it is read.
struct Latin1Reader {
  const unsigned char* s;
  size_t n;
  size_t i = 0;
  unsigned char next() { return s[i++]; }
};
struct Utf8Reader {
  const unsigned char* s;
  size_t n;
  size_t i = 0;
  char32_t next() { return utf8_next(s, n, &i); }
};

// Calls f(glyph, x0, y0) for each glyph with ink of the text drawn with its cell's top-left corner
// at (x, top) that can touch the surface, (x0, y0) being the glyph bitmap's top-left pixel. The
// characters past the surface's right edge are not read, nor those left of its left edge when the
// rest of the text cannot reach it.
template <typename Reader, typename F>
void for_each_touching_glyph(const Surface& surface, FontFace face, int pixel_size, int64_t x,
                             int64_t top, Reader text, F&& f) {
  const int size = effective_size(pixel_size);
  // Glyphs stay within a few ems of their cell, and so do their advances; text further off can
  // touch nothing.
  const int64_t reach = 4 * static_cast<int64_t>(size) + 16;
  if (text.n == 0 || surface.pixels.empty() || top >= surface.height + reach || top <= -reach ||
      x >= surface.width + reach)
    return;
  FT_Face ft_face = nullptr;
  SizedFace* sized = sized_face(face, size, &ft_face);
  if (sized == nullptr) return;
  const int64_t baseline = top + sized->metrics.ascent;
  int64_t pen = x;
  // Left of the surface a glyph only moves the pen, up to the first whose ink passes column 0.
  // Every character takes at least a byte, so the bytes left bound how far the rest can go.
  for (size_t k = 0; text.i < text.n; ++k) {
    if (k % 1024 == 0 && pen + static_cast<int64_t>(text.n - text.i) * reach <= 0) return;
    const size_t at = text.i;
    const Glyph& g = glyph(ft_face, size, *sized, text.next());
    if (pen + g.left + g.width > 0) {
      text.i = at;  // the first that may touch: the loop below takes it again
      break;
    }
    pen += g.advance;
  }
  while (text.i < text.n && pen < surface.width + reach) {
    const Glyph& g = glyph(ft_face, size, *sized, text.next());
    const int64_t x0 = pen + g.left;
    const int64_t y0 = baseline - g.top;
    if (g.rows > 0 && g.width > 0 && x0 < surface.width && x0 + g.width > 0 &&
        y0 < surface.height && y0 + g.rows > 0)
      f(g, x0, y0);
    pen += g.advance;
  }
}

template <typename Reader>
int64_t text_width(FontFace face, int pixel_size, Reader text) {
  const int size = effective_size(pixel_size);
  FT_Face ft_face = nullptr;
  SizedFace* sized = sized_face(face, size, &ft_face);
  if (sized == nullptr) return 0;
  int64_t width = 0;
  while (text.i < text.n) width += glyph(ft_face, size, *sized, text.next()).advance;
  return width;
}

template <typename Reader>
void draw_text(Surface& surface, FontFace face, int pixel_size, uint32_t colour, int64_t x,
               int64_t top, Reader text) {
  for_each_touching_glyph(surface, face, pixel_size, x, top, text,
                          [&](const Glyph& g, int64_t x0, int64_t y0) {
                            draw_glyph(surface, g, colour & 0xffffff, x0, y0);
                          });
}

template <typename Reader>
FontInkBox ink_box(const Surface& surface, FontFace face, int pixel_size, int64_t x, int64_t top,
                   Reader text) {
  FontInkBox box;
  bool any = false;
  for_each_touching_glyph(surface, face, pixel_size, x, top, text,
                          [&](const Glyph& g, int64_t x0, int64_t y0) {
                            if (!any) box = {x0, y0, x0 + g.width, y0 + g.rows};
                            box.left = std::min(box.left, x0);
                            box.top = std::min(box.top, y0);
                            box.right = std::max<int64_t>(box.right, x0 + g.width);
                            box.bottom = std::max<int64_t>(box.bottom, y0 + g.rows);
                            any = true;
                          });
  return box;
}

Latin1Reader latin1(const char* s, size_t n) {
  return {reinterpret_cast<const unsigned char*>(s), n};
}

Utf8Reader utf8(const char* s, size_t n) {
  return {reinterpret_cast<const unsigned char*>(s), n};
}

}  // namespace

int64_t font_text_width(FontFace face, int pixel_size, const char* s, size_t n) {
  return text_width(face, pixel_size, latin1(s, n));
}

void font_draw_text(Surface& surface, FontFace face, int pixel_size, uint32_t colour, int64_t x,
                    int64_t top, const char* s, size_t n) {
  draw_text(surface, face, pixel_size, colour, x, top, latin1(s, n));
}

FontInkBox font_ink_box(const Surface& surface, FontFace face, int pixel_size, int64_t x,
                        int64_t top, const char* s, size_t n) {
  return ink_box(surface, face, pixel_size, x, top, latin1(s, n));
}

int64_t font_utf8_width(FontFace face, int pixel_size, const char* s, size_t n) {
  return text_width(face, pixel_size, utf8(s, n));
}

void font_draw_utf8(Surface& surface, FontFace face, int pixel_size, uint32_t colour, int64_t x,
                    int64_t top, const char* s, size_t n) {
  draw_text(surface, face, pixel_size, colour, x, top, utf8(s, n));
}

FontInkBox font_utf8_ink_box(const Surface& surface, FontFace face, int pixel_size, int64_t x,
                             int64_t top, const char* s, size_t n) {
  return ink_box(surface, face, pixel_size, x, top, utf8(s, n));
}

std::string font_family_name(FontFace face) {
  return loaded_face(face).family;
}

bool font_available(FontFace face) {
  return library() != nullptr && loaded_face(face).face != nullptr;
}

void font_load(FontFace face) {
  if (library() != nullptr) loaded_face(face);
}

const char* font_pattern_family(FontFace face) {
  return face == FONT_FACE_FIXED ? FONT_FIXED_FAMILY : FONT_KIT_FAMILY;
}

std::string font_face_file(FontFace face) {
  return loaded_face(face).file;
}

std::vector<std::string> font_take_unusable_files(FontFace face) {
  std::vector<std::string> files;
  files.swap(loaded_face(face).unusable);
  return files;
}
