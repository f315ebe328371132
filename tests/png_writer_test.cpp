// PNG frames: whatever the encoding (a palette for few colours, RGB for many), the file decodes to
// the picture's pixels, also when one frame follows another with other colours.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Decoded {
  bool ok = false;
  bool palette = false;
  std::vector<uint32_t> pixels;
};

Decoded decode(const std::string& path) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return d;
  d.palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return d;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    d.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  d.ok = true;
  return d;
}

// A 40 x 30 picture of `colours` colours from `first` on, in bands and single pixels.
Surface picture_of(uint32_t first, int colours) {
  Surface s;
  surface_init(s, 40, 30);
  for (size_t i = 0; i < s.pixels.size(); ++i)
    s.pixels[i] =
        (first + static_cast<uint32_t>((i / 3) % static_cast<size_t>(colours)) * 0x010203u) &
        0xffffff;
  return s;
}

TEST(PngWriter, EveryFrameDecodesToItsPixels) {
  struct Frame {
    uint32_t first;
    int colours;
    bool palette;
  };
  // Few colours, many, few again; then 200 colours after 200 others, which together would not fit
  // one palette.
  const Frame frames[] = {{0x000000, 24, true},  {0x101010, 400, false}, {0x000000, 24, true},
                          {0x000000, 200, true}, {0x800000, 200, true},  {0x800000, 256, true},
                          {0x800000, 257, false}};
  const std::string path =
      testing::TempDir() + "png_writer_test_" + std::to_string(getpid()) + ".png";
  for (const Frame& f : frames) {
    SCOPED_TRACE("first " + std::to_string(f.first) + " colours " + std::to_string(f.colours));
    const Surface s = picture_of(f.first, f.colours);
    std::string error;
    ASSERT_TRUE(png_write(path, s, 40, 30, &error)) << error;
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.palette, f.palette);
    EXPECT_TRUE(d.pixels == s.pixels);
  }
  std::remove(path.c_str());
}

TEST(PngWriter, ThePictureAloneDecidesTheFile) {
  // The same picture after different ones: the same bytes.
  const std::string path =
      testing::TempDir() + "png_writer_same_" + std::to_string(getpid()) + ".png";
  const Surface s = picture_of(0x000000, 24);
  std::string first, again;
  for (std::string* bytes : {&first, &again}) {
    ASSERT_TRUE(png_write(path, s, 40, 30));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, n);
    std::fclose(file);
    ASSERT_TRUE(png_write(path, picture_of(0x345678, 100), 40, 30));
  }
  EXPECT_EQ(first, again);
  std::remove(path.c_str());
}

TEST(PngWriter, ARegionSmallerThanTheSurfaceDecodesToItsCorner) {
  const Surface s = picture_of(0x203040, 30);
  const std::string path =
      testing::TempDir() + "png_writer_corner_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(png_write(path, s, 17, 9));
  const Decoded d = decode(path);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.pixels.size(), 17u * 9u);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x)
      EXPECT_EQ(d.pixels[static_cast<size_t>(y * 17 + x)],
                s.pixels[static_cast<size_t>(y * 40 + x)]);
  std::remove(path.c_str());
}

}  // namespace
