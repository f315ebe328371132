// zk-grab-window: reads pixels off the X screen and compares pictures, for the real-window tests.
//
//   zk-grab-window grab X Y WIDTH HEIGHT OUT.png
//       the root-window rectangle at (X, Y) as an RGB PNG
//   zk-grab-window scale IN.png FACTOR OUT.png
//       IN with every pixel a FACTOR x FACTOR square, as a sharp whole-factor display shows it
//   zk-grab-window black WIDTH HEIGHT OUT.png
//       a black picture, to compare the margins of a fullscreen picture with
//   zk-grab-window fullscreen WINDOW on|off
//       asks the window manager to make the X window WINDOW fullscreen, or to end it, as its own
//       keys or menu would (the window's program does not ask)
//   zk-grab-window crop IN.png X Y WIDTH HEIGHT OUT.png
//       the rectangle at (X, Y) of a picture, such as one part of a picture drawn headless
//   zk-grab-window compare A.png B.png [DIFF.png]
//       exit 0 when both have the same size and RGB values everywhere; otherwise exit 1 with the
//       count and bounding box of the differing pixels, and DIFF.png (when given) showing them
//       in magenta over a dimmed A
//
// Exit status 2 for bad arguments, a display that cannot be opened or a file that cannot be read
// or written.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_USAGE = 2;

bool parse_int(const char* text, int* value) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < -100000 || v > 100000) return false;
  *value = static_cast<int>(v);
  return true;
}

bool save_png(GdkPixbuf* pixbuf, const char* path) {
  GError* error = nullptr;
  if (!gdk_pixbuf_save(pixbuf, path, "png", &error, nullptr)) {
    std::fprintf(stderr, "zk-grab-window: cannot write %s: %s\n", path, error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

int grab(int argc, char** argv) {
  int x = 0, y = 0, width = 0, height = 0;
  if (argc != 7 || !parse_int(argv[2], &x) || !parse_int(argv[3], &y) ||
      !parse_int(argv[4], &width) || !parse_int(argv[5], &height) || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: zk-grab-window grab X Y WIDTH HEIGHT OUT.png\n");
    return EXIT_USAGE;
  }
  if (!gdk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "zk-grab-window: cannot open the display\n");
    return EXIT_USAGE;
  }
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, x, y, width, height);
  if (pixbuf == nullptr) {
    std::fprintf(stderr, "zk-grab-window: cannot read %dx%d at (%d, %d) from the screen\n", width,
                 height, x, y);
    return EXIT_USAGE;
  }
  const bool saved = save_png(pixbuf, argv[6]);
  g_object_unref(pixbuf);
  return saved ? EXIT_SAME : EXIT_USAGE;
}

GdkPixbuf* load(const char* path) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, &error);
  if (pixbuf == nullptr) {
    std::fprintf(stderr, "zk-grab-window: cannot read %s: %s\n", path, error->message);
    g_error_free(error);
    return nullptr;
  }
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_n_channels(pixbuf) < 3) {
    std::fprintf(stderr, "zk-grab-window: %s is not an 8-bit RGB picture\n", path);
    g_object_unref(pixbuf);
    return nullptr;
  }
  return pixbuf;
}

const guchar* pixel_at(GdkPixbuf* pixbuf, int x, int y) {
  return gdk_pixbuf_read_pixels(pixbuf) +
         static_cast<size_t>(y) * static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf)) +
         static_cast<size_t>(x) * static_cast<size_t>(gdk_pixbuf_get_n_channels(pixbuf));
}

// Differing pixels in magenta; the rest of A at a quarter of its brightness, so that the scene
// stays recognisable around them.
bool write_diff(GdkPixbuf* a, GdkPixbuf* b, const char* path) {
  const int width = gdk_pixbuf_get_width(a);
  const int height = gdk_pixbuf_get_height(a);
  GdkPixbuf* diff = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  guchar* out = gdk_pixbuf_get_pixels(diff);
  const int stride = gdk_pixbuf_get_rowstride(diff);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* pa = pixel_at(a, x, y);
      const guchar* pb = pixel_at(b, x, y);
      guchar* po =
          out + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3;
      if (std::memcmp(pa, pb, 3) != 0) {
        po[0] = 255;
        po[1] = 0;
        po[2] = 255;
      } else {
        for (int c = 0; c < 3; ++c) po[c] = static_cast<guchar>(pa[c] / 4);
      }
    }
  }
  const bool saved = save_png(diff, path);
  g_object_unref(diff);
  return saved;
}

int compare(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: zk-grab-window compare A.png B.png [DIFF.png]\n");
    return EXIT_USAGE;
  }
  GdkPixbuf* a = load(argv[2]);
  GdkPixbuf* b = a != nullptr ? load(argv[3]) : nullptr;
  if (b == nullptr) {
    if (a != nullptr) g_object_unref(a);
    return EXIT_USAGE;
  }
  int status = EXIT_SAME;
  const int width = gdk_pixbuf_get_width(a);
  const int height = gdk_pixbuf_get_height(a);
  if (width != gdk_pixbuf_get_width(b) || height != gdk_pixbuf_get_height(b)) {
    std::printf("sizes differ: %dx%d and %dx%d\n", width, height, gdk_pixbuf_get_width(b),
                gdk_pixbuf_get_height(b));
    status = EXIT_DIFFERENT;
  } else {
    long count = 0;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const guchar* pa = pixel_at(a, x, y);
        const guchar* pb = pixel_at(b, x, y);
        if (std::memcmp(pa, pb, 3) == 0) continue;
        if (count == 0) {
          std::printf("first differing pixel (%d, %d): %02x%02x%02x and %02x%02x%02x\n", x, y,
                      pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]);
        }
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (count > 0) {
      std::printf("%ld of %d pixels differ, within columns %d..%d and rows %d..%d\n", count,
                  width * height, left, right, top, bottom);
      status = EXIT_DIFFERENT;
      if (argc == 5 && !write_diff(a, b, argv[4])) status = EXIT_USAGE;
    }
  }
  g_object_unref(a);
  g_object_unref(b);
  return status;
}

int scale(int argc, char** argv) {
  int factor = 0;
  if (argc != 5 || !parse_int(argv[3], &factor) || factor < 1 || factor > 16) {
    std::fprintf(stderr, "usage: zk-grab-window scale IN.png FACTOR OUT.png\n");
    return EXIT_USAGE;
  }
  GdkPixbuf* in = load(argv[2]);
  if (in == nullptr) return EXIT_USAGE;
  GdkPixbuf* out = gdk_pixbuf_scale_simple(in, gdk_pixbuf_get_width(in) * factor,
                                           gdk_pixbuf_get_height(in) * factor, GDK_INTERP_NEAREST);
  g_object_unref(in);
  if (out == nullptr) return EXIT_USAGE;
  const bool saved = save_png(out, argv[4]);
  g_object_unref(out);
  return saved ? EXIT_SAME : EXIT_USAGE;
}

int black(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc != 5 || !parse_int(argv[2], &width) || !parse_int(argv[3], &height) || width <= 0 ||
      height <= 0) {
    std::fprintf(stderr, "usage: zk-grab-window black WIDTH HEIGHT OUT.png\n");
    return EXIT_USAGE;
  }
  GdkPixbuf* out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(out, 0x000000ff);
  const bool saved = save_png(out, argv[4]);
  g_object_unref(out);
  return saved ? EXIT_SAME : EXIT_USAGE;
}

int fullscreen(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long id = argc == 4 ? std::strtoul(argv[2], &end, 0) : 0;
  const bool on = argc == 4 && std::strcmp(argv[3], "on") == 0;
  if (id == 0 || end == nullptr || *end != '\0' || (!on && std::strcmp(argv[3], "off") != 0)) {
    std::fprintf(stderr, "usage: zk-grab-window fullscreen WINDOW on|off\n");
    return EXIT_USAGE;
  }
  if (!gdk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "zk-grab-window: cannot open the display\n");
    return EXIT_USAGE;
  }
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* window = gdk_x11_window_foreign_new_for_display(display, id);
  if (window == nullptr) {
    std::fprintf(stderr, "zk-grab-window: no window %lu\n", id);
    return EXIT_USAGE;
  }
  // For a mapped window GDK sends the window manager the standard _NET_WM_STATE request.
  if (on) {
    gdk_window_fullscreen(window);
  } else {
    gdk_window_unfullscreen(window);
  }
  gdk_display_flush(display);
  g_object_unref(window);
  return EXIT_SAME;
}

int crop(int argc, char** argv) {
  int x = 0, y = 0, width = 0, height = 0;
  if (argc != 8 || !parse_int(argv[3], &x) || !parse_int(argv[4], &y) ||
      !parse_int(argv[5], &width) || !parse_int(argv[6], &height) || width <= 0 || height <= 0 ||
      x < 0 || y < 0) {
    std::fprintf(stderr, "usage: zk-grab-window crop IN.png X Y WIDTH HEIGHT OUT.png\n");
    return EXIT_USAGE;
  }
  GdkPixbuf* picture = load(argv[2]);
  if (picture == nullptr) return EXIT_USAGE;
  if (x + width > gdk_pixbuf_get_width(picture) || y + height > gdk_pixbuf_get_height(picture)) {
    std::fprintf(stderr, "zk-grab-window: %dx%d at (%d, %d) is not inside %s\n", width, height, x,
                 y, argv[2]);
    g_object_unref(picture);
    return EXIT_USAGE;
  }
  GdkPixbuf* part = gdk_pixbuf_new_subpixbuf(picture, x, y, width, height);
  const bool saved = save_png(part, argv[7]);
  g_object_unref(part);
  g_object_unref(picture);
  return saved ? EXIT_SAME : EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "grab") == 0) return grab(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "compare") == 0) return compare(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "scale") == 0) return scale(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "black") == 0) return black(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "fullscreen") == 0) return fullscreen(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "crop") == 0) return crop(argc, argv);
  std::fprintf(stderr,
               "usage: zk-grab-window grab X Y WIDTH HEIGHT OUT.png\n"
               "       zk-grab-window scale IN.png FACTOR OUT.png\n"
               "       zk-grab-window black WIDTH HEIGHT OUT.png\n"
               "       zk-grab-window fullscreen WINDOW on|off\n"
               "       zk-grab-window crop IN.png X Y WIDTH HEIGHT OUT.png\n"
               "       zk-grab-window compare A.png B.png [DIFF.png]\n");
  return EXIT_USAGE;
}
