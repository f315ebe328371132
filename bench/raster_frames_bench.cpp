// Real frames of the game (one pass's drawing calls each, traced from recorded games, in
// bench/frames) replayed three ways onto a 601 x 540 picture:
//   ours   - the kit's raster operations;
//   floor  - the pixels ours paints, call by call, written as spans with std::fill (what any
//            rasterizer must at least write: no shape arithmetic, every pixel of a call once);
//   cairo  - cairo's image surface with anti-aliasing off, the same shapes as paths.
// Text is left out of all three (glyphs come from FreeType either way). Compare the three rows of a
// frame within one run: the machine's load moves every figure.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <vexlo/vexlo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/draw_call.h"
#include "platform/raster.h"
#include "tools/draw_call_line.h"

namespace {

// Also the row stride: pixels are addressed as y * WIDTH + x, so the surfaces must be created with
// this width.
constexpr int WIDTH = 601;
constexpr int HEIGHT = 540;
// The kit's (0, 0) is device pixel (300, 250), so the picture shows x from -300 to 300 and y from
// 250 down to -289.
constexpr int64_t ORIGIN_X = 300;
constexpr int64_t ORIGIN_Y = 250;

// Filled or outlined is not part of the kind; a width of 0 tells it. Circles become ovals.
enum ShapeKind { SHAPE_TRIANGLE, SHAPE_RECTANGLE, SHAPE_OVAL, SHAPE_LINE, SHAPE_PIXEL };

// A call after the kit's corrections, in device coordinates, as the kit hands it to the rasterizer.
struct Shape {
  ShapeKind kind;
  uint32_t colour;
  int64_t width;         // 0: filled (triangle, box, oval)
  int64_t xs[3], ys[3];  // triangle corners; box (left, top, right + 1, bottom + 1); line ends
};

struct Span {
  int32_t y, x0, x1;  // inclusive
  uint32_t colour;
};

// Shapes and spans are both kept in call order, so later calls cover earlier ones in the same way
// in each replay.
struct Frame {
  std::vector<Shape> shapes;
  std::vector<Span> spans;
  // Sum of the span lengths: a pixel painted by three shapes counts three times.
  int64_t pixels = 0;
};

// Widened before the sign changes, because -INT32_MIN does not fit 32 bits.
int64_t abs64(int32_t v) {
  return v < 0 ? -int64_t{v} : int64_t{v};
}

// Indices outside 0 to 23 fall back to red, so -1 and 24 both give VEXLO_RED.
uint32_t palette(int32_t colour) {
  return vexlo_colour_value(colour >= 0 && colour <= 23 ? colour : VEXLO_RED);
}

// Returns false, with *shape untouched, for calls that have no shape here.
bool to_shape(const vexlo_draw_call& call, Shape* shape) {
  const int32_t* a = call.args;
  // The 64-bit parameters keep the sums from overflowing, whatever 32-bit value the trace holds.
  auto px = [](int64_t x) { return ORIGIN_X + x; };
  auto py = [](int64_t y) { return ORIGIN_Y - y; };
  // Takes corners in any order. (10, 20) and (5, -5) give xs 305, 311 and ys 230, 256: 6 columns
  // and 26 rows, both corners included.
  auto box = [&](ShapeKind kind, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width) {
    *shape = {kind, palette(a[0]), width, {}, {}};
    shape->xs[0] = px(std::min(x1, x2));
    shape->ys[0] = py(std::max(y1, y2));
    shape->xs[1] = px(std::max(x1, x2)) + 1;
    shape->ys[1] = py(std::min(y1, y2)) + 1;
  };
  switch (call.kind) {
    case VEXLO_CALL_PIXEL:
      *shape = {SHAPE_PIXEL, palette(a[0]), 0, {px(a[1])}, {py(a[2])}};
      return true;
    case VEXLO_CALL_CIRCLE: {
      // A negative radius draws like a positive one, and 0 still gives a box of one pixel.
      const int64_t r = abs64(a[3]);
      box(SHAPE_OVAL, a[1] - r, a[2] + r, a[1] + r, a[2] - r, 0);
      return true;
    }
    case VEXLO_CALL_TRIANGLE:
      *shape = {SHAPE_TRIANGLE,
                palette(a[0]),
                abs64(a[7]),
                {px(a[1]), px(a[3]), px(a[5])},
                {py(a[2]), py(a[4]), py(a[6])}};
      return true;
    case VEXLO_CALL_RECTANGLE:
      box(SHAPE_RECTANGLE, a[1], a[2], a[3], a[4], abs64(a[5]));
      return true;
    case VEXLO_CALL_OVAL:
      box(SHAPE_OVAL, a[1], a[2], a[3], a[4], abs64(a[5]));
      return true;
    // At least 1 wide, because 0 would mean filled, which a line cannot be.
    case VEXLO_CALL_LINE:
      *shape = {SHAPE_LINE,
                palette(a[0]),
                std::max<int64_t>(abs64(a[5]), 1),
                {px(a[1]), px(a[3])},
                {py(a[2]), py(a[4])}};
      return true;
    default:
      return false;  // text, logging
  }
}

void draw_ours(Surface& s, const Shape& sh) {
  const Pen pen{sh.width, sh.colour};
  // An outline gets a hollow brush, so the pen alone paints; width 0 gets a solid brush in the
  // pen's colour.
  const Brush brush{sh.width != 0, sh.colour};
  switch (sh.kind) {
    case SHAPE_TRIANGLE:
      raster_triangle(s, pen, brush, sh.xs, sh.ys);
      break;
    case SHAPE_RECTANGLE:
      raster_rectangle(s, pen, brush, sh.xs[0], sh.ys[0], sh.xs[1], sh.ys[1]);
      break;
    case SHAPE_OVAL:
      raster_ellipse(s, pen, brush, sh.xs[0], sh.ys[0], sh.xs[1], sh.ys[1]);
      break;
    case SHAPE_LINE:
      raster_line(s, pen, sh.xs[0], sh.ys[0], sh.xs[1], sh.ys[1]);
      break;
    case SHAPE_PIXEL:
      raster_pixel(s, sh.xs[0], sh.ys[0], sh.colour);
      break;
  }
}

// The pixels one shape paints, as runs of one colour per row: drawn alone on a picture marked
// with a value no colour has.
void record_spans(const Shape& sh, Surface& scratch, Frame& frame) {
  // Works only while palette colours differ from it: a shape in this very value would leave no
  // spans.
  constexpr uint32_t UNPAINTED = 0xff000000;
  // Only a triangle uses the third slot. Elsewhere it is 0 and would stretch the area to the
  // picture's edge.
  int64_t x0 = *std::min_element(sh.xs, sh.xs + (sh.kind == SHAPE_TRIANGLE ? 3 : 2));
  int64_t x1 = *std::max_element(sh.xs, sh.xs + (sh.kind == SHAPE_TRIANGLE ? 3 : 2));
  int64_t y0 = *std::min_element(sh.ys, sh.ys + (sh.kind == SHAPE_TRIANGLE ? 3 : 2));
  int64_t y1 = *std::max_element(sh.ys, sh.ys + (sh.kind == SHAPE_TRIANGLE ? 3 : 2));
  // A pixel fills only the first slot, so the second must not count either.
  if (sh.kind == SHAPE_PIXEL) x1 = x0, y1 = y0;
  // The whole width rather than half of it, plus 2, as a generous margin: paint outside this area
  // would not be recorded.
  const int64_t reach = sh.width + 2;
  x0 = std::max<int64_t>(x0 - reach, 0);
  y0 = std::max<int64_t>(y0 - reach, 0);
  x1 = std::min<int64_t>(x1 + reach, WIDTH - 1);
  y1 = std::min<int64_t>(y1 + reach, HEIGHT - 1);
  // The shape lies wholly off the picture. This also keeps the fill below from getting a reversed
  // range.
  if (x0 > x1 || y0 > y1) return;
  // Only this area is marked again. The rest of scratch keeps earlier shapes but is not read for
  // this one.
  for (int64_t y = y0; y <= y1; ++y)
    std::fill(&scratch.pixels[y * WIDTH + x0], &scratch.pixels[y * WIDTH + x1] + 1, UNPAINTED);
  draw_ours(scratch, sh);
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1;) {
      const uint32_t c = scratch.pixels[y * WIDTH + x];
      int64_t end = x;
      while (end + 1 <= x1 && scratch.pixels[y * WIDTH + end + 1] == c) ++end;
      // With an area of columns 7 to 23 and paint on 10 to 20, the runs are 7-9, 10-20 and 21-23;
      // only the middle one is kept and adds 11 pixels.
      if (c != UNPAINTED) {
        frame.spans.push_back(
            {static_cast<int32_t>(y), static_cast<int32_t>(x), static_cast<int32_t>(end), c});
        frame.pixels += end - x + 1;
      }
      // Steps past the run, painted or not; the loop header has no step of its own.
      x = end + 1;
    }
}

Frame load_frame(const std::string& name) {
  const std::string path = std::string(ZK_BENCH_FRAMES_DIR) + "/" + name + ".trace";
  std::ifstream in(path);
  // Stops the whole program, since an empty frame would otherwise be timed as a very fast one.
  if (!in) {
    std::fprintf(stderr, "raster_frames_bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  Frame frame;
  Surface scratch;
  surface_init(scratch, WIDTH, HEIGHT, 0);
  std::string line, error;
  while (std::getline(in, line)) {
    vexlo_draw_call call;
    // Lines that do not parse as a call are skipped and their error text is dropped.
    if (parse_draw_call_line(line, &call, &error) != DRAW_CALL_PARSED) continue;
    Shape shape{};
    if (!to_shape(call, &shape)) continue;
    frame.shapes.push_back(shape);
    record_spans(shape, scratch, frame);
  }
  return frame;
}

// Loads a frame once, as the library may call a benchmark several times to settle its iteration
// count. Adding a frame can move the stored ones, so do not keep a reference across a call with
// another name.
const Frame& frame(const std::string& name) {
  static std::vector<std::pair<std::string, Frame>> frames;
  for (const auto& [n, f] : frames)
    if (n == name) return f;
  frames.emplace_back(name, load_frame(name));
  return frames.back().second;
}

void add_counters(benchmark::State& state, const Frame& f) {
  state.counters["calls"] = static_cast<double>(f.shapes.size());
  state.counters["spans"] = static_cast<double>(f.spans.size());
  state.counters["pixels"] = static_cast<double>(f.pixels);
}

// The surface is not cleared between iterations: each replay draws over the last one. Loading and
// set-up stay outside the loop.
void BM_Ours(benchmark::State& state, const std::string& name) {
  const Frame& f = frame(name);
  Surface s;
  surface_init(s, WIDTH, HEIGHT, 0);
  for (auto _ : state) {
    for (const Shape& sh : f.shapes) draw_ours(s, sh);
    benchmark::DoNotOptimize(s.pixels.data());
    // Makes the compiler treat the pixels as read here, so the writes of each iteration must
    // really happen.
    benchmark::ClobberMemory();
  }
  add_counters(state, f);
}

// Needs no clipping, as record_spans kept only pixels inside the picture.
void BM_Floor(benchmark::State& state, const std::string& name) {
  const Frame& f = frame(name);
  Surface s;
  surface_init(s, WIDTH, HEIGHT, 0);
  for (auto _ : state) {
    uint32_t* pixels = s.pixels.data();
    for (const Span& sp : f.spans) {
      uint32_t* row = pixels + static_cast<int64_t>(sp.y) * WIDTH;
      std::fill(row + sp.x0, row + sp.x1 + 1, sp.colour);
    }
    benchmark::DoNotOptimize(s.pixels.data());
    benchmark::ClobberMemory();
  }
  add_counters(state, f);
}

// Takes 0xRRGGBB apart into parts from 0 to 1: 0xcc9933 becomes 0.8, 0.6, 0.2.
void cairo_colour(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                       (c & 0xff) / 255.0);
}

// The same shape as a cairo path: fills for filled shapes, strokes centred on the outline's pixel
// centres (round joins and caps, as the wide pen) for outlines and lines.
void draw_cairo(cairo_t* cr, const Shape& sh) {
  cairo_colour(cr, sh.colour);
  // Used by the strokes only; the fills test sh.width itself, which keeps its 0.
  const double w = static_cast<double>(std::max<int64_t>(sh.width, 1));
  switch (sh.kind) {
    case SHAPE_TRIANGLE:
      if (sh.width == 0) {
        cairo_move_to(cr, sh.xs[0], sh.ys[0]);
        cairo_line_to(cr, sh.xs[1], sh.ys[1]);
        cairo_line_to(cr, sh.xs[2], sh.ys[2]);
        cairo_close_path(cr);
        cairo_fill(cr);
      } else {
        cairo_move_to(cr, sh.xs[0] + 0.5, sh.ys[0] + 0.5);
        cairo_line_to(cr, sh.xs[1] + 0.5, sh.ys[1] + 0.5);
        cairo_line_to(cr, sh.xs[2] + 0.5, sh.ys[2] + 0.5);
        // Closing joins the last side to the first corner; left open, the stroke would end in two
        // caps there and lack a side.
        cairo_close_path(cr);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
      }
      break;
    case SHAPE_RECTANGLE: {
      const double l = sh.xs[0], t = sh.ys[0], r = sh.xs[1], b = sh.ys[1];
      if (sh.width == 0) {
        cairo_rectangle(cr, l, t, r - l, b - t);
        cairo_fill(cr);
      } else {
        // Runs through the centres of the edge pixels: for l = 305 and r = 311 from 305.5 to
        // 310.5, a width of 311 - 305 - 1 = 5.
        cairo_rectangle(cr, l + 0.5, t + 0.5, r - l - 1, b - t - 1);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
      }
      break;
    }
    case SHAPE_OVAL: {
      const double l = sh.xs[0], t = sh.ys[0], r = sh.xs[1], b = sh.ys[1];
      // Boxes are at least one pixel wide, so half is at least 0.5; a scale of 0 would give cairo
      // a matrix it cannot invert.
      const double rx = std::max((r - l) / 2, 0.5), ry = std::max((b - t) / 2, 0.5);
      cairo_save(cr);
      cairo_translate(cr, (l + r) / 2, (t + b) / 2);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      // Restored before the stroke: the path keeps its oval form, but the pen would be stretched
      // by the scale if it were still set.
      cairo_restore(cr);
      if (sh.width == 0) {
        cairo_fill(cr);
      } else {
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
      }
      break;
    }
    case SHAPE_LINE:
      cairo_move_to(cr, sh.xs[0] + 0.5, sh.ys[0] + 0.5);
      cairo_line_to(cr, sh.xs[1] + 0.5, sh.ys[1] + 0.5);
      cairo_set_line_width(cr, w);
      cairo_stroke(cr);
      break;
    case SHAPE_PIXEL:
      cairo_rectangle(cr, sh.xs[0], sh.ys[0], 1, 1);
      cairo_fill(cr);
      break;
  }
}

void BM_Cairo(benchmark::State& state, const std::string& name) {
  const Frame& f = frame(name);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
  cairo_t* cr = cairo_create(surface);
  // Set once for the whole run: draw_cairo changes only the colour, the line width and the path,
  // and undoes its scaling.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (auto _ : state) {
    for (const Shape& sh : f.shapes) draw_cairo(cr, sh);
    // Cairo asks for a flush before the image data is read directly, so that pending drawing is
    // finished.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  add_counters(state, f);
}

}  // namespace

// Each frame's three rows side by side.
#define ZK_FRAME(name)                                                                  \
  BENCHMARK_CAPTURE(BM_Ours, name, std::string(#name))->Unit(benchmark::kMicrosecond);  \
  BENCHMARK_CAPTURE(BM_Floor, name, std::string(#name))->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(BM_Cairo, name, std::string(#name))->Unit(benchmark::kMicrosecond)

// The name is both the row's label and the file's: title reads title.trace in the frames
// directory.
ZK_FRAME(title);
ZK_FRAME(day);
ZK_FRAME(night);
ZK_FRAME(help);
ZK_FRAME(high_scores);
