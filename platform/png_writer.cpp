// PNG output of a picture (libpng).
#include "platform/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/user_file.h"

namespace {

void set_error(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
}

// libpng reports errors through longjmp; this keeps its message for the caller.
struct PngErrorContext {
  std::string message;
  FILE* file = nullptr;
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngErrorContext*>(png_get_error_ptr(png));
  if (context != nullptr) context->message = message != nullptr ? message : "libpng error";
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one gives the system's reason.
void on_png_write(png_structp png, png_bytep data, size_t length) {
  auto* context = static_cast<PngErrorContext*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, context->file) != length) png_error(png, std::strerror(errno));
}

// Flushed once, by the caller, when the whole file is written.
void on_png_flush(png_structp) {}

// The colours of a picture with at most 256 of them, each with its index, in the order they first
// appear: the same picture is always the same file. Its table is kept from frame to frame.
struct Palette {
  static constexpr size_t SLOTS = 1024;  // open addressing, at most a quarter full
  uint32_t keys[SLOTS];
  int16_t index[SLOTS];
  std::vector<png_color> colours;
  Palette() { clear(); }
  void clear() {
    std::fill(std::begin(index), std::end(index), int16_t{-1});
    colours.clear();
  }
  // The colour's index, added if new; -1 once a 257th colour would be needed.
  int find(uint32_t colour) {
    size_t slot = (colour * 0x9e3779b1u) >> 22;
    for (;; slot = (slot + 1) & (SLOTS - 1)) {
      if (index[slot] < 0) break;
      if (keys[slot] == colour) return index[slot];
    }
    if (colours.size() >= 256) return -1;
    keys[slot] = colour;
    index[slot] = static_cast<int16_t>(colours.size());
    colours.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                       static_cast<png_byte>(colour)});
    return index[slot];
  }
};

// The picture's pixels as palette indices, one byte each; false when it has more than 256 colours.
bool index_pixels(const Surface& surface, int width, int height, Palette& palette,
                  std::vector<png_byte>& out) {
  palette.clear();
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint32_t last = surface.pixels[0] & 0xffffff;
  int last_index = palette.find(last);
  for (int y = 0; y < height; ++y) {
    const uint32_t* pixels = surface.pixels.data() + static_cast<size_t>(y) * surface.width;
    png_byte* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = pixels[x] & 0xffffff;
      if (colour != last) {  // runs of one colour are the rule
        last = colour;
        last_index = palette.find(colour);
        if (last_index < 0) return false;
      }
      row[x] = static_cast<png_byte>(last_index);
    }
  }
  return true;
}

// Everything that must survive a longjmp lives outside the function that calls setjmp.
bool write_rows(png_structp png, png_infop info, const std::vector<png_bytep>& rows, int width,
                int height, const std::vector<png_color>* palette) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A frame of few colours is a third of the bytes as indices (bench/png_bench.cpp: two thirds of
  // the time of RGB, files a fifth smaller).
  if (palette != nullptr)
    png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
  // The game's pictures are flat areas and straight edges: the Up filter alone and the fastest
  // deflate level cost a fifth of libpng's adaptive filters and default level.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  return true;
}

}  // namespace

bool png_write_file(FILE* file, const Surface& surface, int width, int height, std::string* error) {
  width = std::min(width, surface.width);
  height = std::min(height, surface.height);
  if (width <= 0 || height <= 0) {
    set_error(error, "nothing to write: the region is empty");
    return false;
  }

  // Kept from frame to frame: the buffers and the colour table.
  thread_local Palette palette;
  thread_local std::vector<png_byte> bytes;
  thread_local std::vector<png_bytep> rows;
  rows.resize(static_cast<size_t>(height));
  const bool indexed = index_pixels(surface, width, height, palette, bytes);
  if (indexed) {
    for (int y = 0; y < height; ++y)
      rows[static_cast<size_t>(y)] = bytes.data() + static_cast<size_t>(y) * width;
  } else {
    bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
      png_bytep row = bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
      rows[static_cast<size_t>(y)] = row;
      const uint32_t* pixels = surface.pixels.data() + static_cast<size_t>(y) * surface.width;
      for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
        row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
        row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
      }
    }
  }

  PngErrorContext context;
  context.file = file;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (info != nullptr) {
    png_set_write_fn(png, &context, on_png_write, on_png_flush);
    ok = write_rows(png, info, rows, width, height, indexed ? &palette.colours : nullptr);
  } else {
    context.message = "out of memory";
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  if (ok && std::ferror(file)) {
    ok = false;
    context.message = std::strerror(errno);
  }
  if (!ok) set_error(error, context.message);
  return ok;
}

bool png_write(const std::string& path, const Surface& surface, int width, int height,
               std::string* error) {
  OutputFile out;
  std::string reason;
  if (!output_open(out, path, &reason)) {
    set_error(error, reason);
    return false;
  }
  if (!png_write_file(out.file, surface, width, height, &reason)) {
    output_abort(out);
    set_error(error, reason);
    return false;
  }
  if (!output_commit(out, &reason)) {
    set_error(error, reason);
    return false;
  }
  return true;
}
