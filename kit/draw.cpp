// The drawing calls: check and correct the arguments, log, and render one request into the
// picture. Also the palette.
#include <vexlo/vexlo.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "kit/draw_call.h"
#include "kit/redraw_cache.h"
#include "kit/render.h"
#include "kit/text_encoding.h"
#include "kit/vexlo_state.h"
#include "platform/font.h"
#include "platform/message_text.h"
#include "platform/raster.h"

namespace {

// Turns each public drawing call into a vexlo_draw_request and paints it. A call first offers its
// raw arguments to the trace hook, then corrects them, logs the corrected values if logging is on,
// and hands a request to vexlo_render, which makes the picture if needed, passes the request to
// the redraw cache and marks the picture dirty. vexlo_rasterize paints a request and
// vexlo_request_bounds works out which pixels it may touch; both use the same origin and an upward
// y axis, so a change to one needs its match in the other. Requests must carry a checked colour,
// because painting indexes the palette without a test.
struct PaletteEntry {
  const char* name;
  uint32_t value;
};

// Colour numbers index this table, so its order must follow the colour constants: entry 0 is
// black, entry 22 is 50% gray. Some names hold a percent sign and must reach a formatter as
// arguments, not as the format.
constexpr PaletteEntry PALETTE[VEXLO_COLOUR_COUNT] = {
    {"black", 0x000000},     {"white", 0xffffff},        {"red", 0xff0000},
    {"green", 0x00ff00},     {"blue", 0x0000ff},         {"yellow", 0xffff00},
    {"magenta", 0xff00ff},   {"cyan", 0x00ffff},         {"purple", 0x9900cc},
    {"navy blue", 0x003399}, {"dusty plum", 0x996699},   {"ice blue", 0x99ffff},
    {"turquoise", 0x99ffcc}, {"orange", 0xff6600},       {"brown", 0x996633},
    {"pink", 0xff99cc},      {"chalk", 0xffff99},        {"gold", 0xcc9933},
    {"peach", 0xff9966},     {"forest green", 0x006633}, {"sea green", 0x33cc99},
    {"olive", 0x999933},     {"50% gray", 0x808080},     {"20% gray", 0xcccccc},
};

// Reports the call to the trace hook, if one is installed, before anything is corrected. The line
// is built on the stack; only a text too long for it (never a formatted one) takes the heap.
[[gnu::noinline, gnu::cold]] void report_call(int32_t kind, const int32_t* args, const char* text) {
  const size_t text_length = text != nullptr ? std::strlen(text) : 0;
  constexpr size_t LINE_BUFFER = vexlo_call_line_capacity(VEXLO_FORMAT_BUFFER);
  char buffer[LINE_BUFFER];
  std::string long_line;
  char* line = buffer;
  // The capacity allows four characters for each text byte, so the choice between stack and heap
  // goes by the text's length, not by how much of it needs escaping.
  if (vexlo_call_line_capacity(text_length) > LINE_BUFFER) {
    long_line.resize(vexlo_call_line_capacity(text_length));
    line = long_line.data();
  }
  vexlo_write_call_line(line, kind, args, text, text_length);
  // The line lives in this function's own storage, so a hook that wants it after returning must
  // copy it.
  vexlo_state.hooks.draw_call(vexlo_state.hooks.context, line);
}

// Without a hook a call costs one test: the arguments are gathered only on the way to the hook.
[[gnu::always_inline]] inline void trace_call(int32_t kind, std::initializer_list<int32_t> args,
                                              const char* text = nullptr) {
  // Only the pointer to the list is passed on, and the line writer reads as many values as the
  // kind's table entry says. Each caller must therefore list exactly that many, in the order of
  // the call.
  if (vexlo_state.hooks.draw_call != nullptr) [[unlikely]]
    report_call(kind, args.begin(), text);
}

// -v for a negative v; the most negative value has no positive twin and becomes the largest.
int32_t negated(int32_t v) {
  return v == INT32_MIN ? INT32_MAX : -v;
}

// Zero passes unchanged and -5 becomes 5. The result is never negative, which keeps the corners of
// the box that vexlo_draw_circle builds from it in order.
int32_t check_radius(int32_t radius) {
  if (radius >= 0) return radius;
  const int32_t corrected = negated(radius);
  vexlo_message("Radius of %d not possible, using radius %d\n", radius, corrected);
  return corrected;
}

// Zero is kept because it asks for a filled shape; -3 becomes 3.
int32_t check_width(int32_t width) {
  if (width >= 0) return width;
  const int32_t corrected = negated(width);
  vexlo_message("Width of %d not possible, using width %d\n", width, corrected);
  return corrected;
}

// The sign is corrected before the limit is applied, so a large negative size gives two messages:
// one for its positive twin, then one for the limit. Zero passes through.
int32_t check_size(int32_t size) {
  if (size < 0) {
    const int32_t corrected = negated(size);
    vexlo_message("ptsize of %d not possible, using ptsize %d\n", size, corrected);
    size = corrected;
  }
  if (size > VEXLO_MAX_TEXT_SIZE) {
    vexlo_message("ptsize of %d not possible, using ptsize %d\n", size, VEXLO_MAX_TEXT_SIZE);
    size = VEXLO_MAX_TEXT_SIZE;
  }
  return size;
}

// Left before right, upper (larger y) before lower.
void order_corners(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 < y2) std::swap(y1, y2);
}

// A circle's box edge; saturates where the centre plus the radius leaves the 32-bit range.
int32_t saturated_sum(int32_t a, int64_t b) {
  // Added in 64 bits so that the sum itself cannot wrap: 2147483647 plus 5 is cut back to
  // 2147483647 instead of turning negative.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

// Takes two points and the style; a triangle's third corner and a text's string and encoding are
// added by the caller. A text request has no second corner and carries its size in x2.
vexlo_draw_request make_request(int32_t kind, int32_t colour, int32_t width, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2) {
  vexlo_draw_request request{};
  request.kind = kind;
  request.colour = colour;
  request.width = width;
  request.x1 = x1;
  request.y1 = y1;
  request.x2 = x2;
  request.y2 = y2;
  return request;
}

// The text call after tracing: shared by the plain and the formatted form.
void draw_text(int32_t colour, int32_t x, int32_t y, int32_t size, const char* text) {
  size = check_size(size);
  colour = vexlo_check_colour(colour);
  if (vexlo_state.logging)
    vexlo_message("%s text at (%d,%d), \"%s\"\n", vexlo_colour_name(colour), x, y, text);

  // The request lives only for this call; the redraw cache keeps its own copy of the text.
  vexlo_draw_request request = make_request(VEXLO_SHAPE_TEXT, colour, 0, x, y, size, 0);
  request.text = text;
  // The encoding in force at the call travels with the request, so drawing and measuring read the
  // same value even if the setting changes later.
  request.x3 = vexlo_state.input.encoding;
  vexlo_render(&request);
}

// The first drawing call creates the picture, filled with black; later calls find its pixels and
// leave them alone.
void ensure_picture() {
  Surface& picture = vexlo_state.picture;
  if (picture.pixels.empty())
    surface_init(picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, PALETTE[VEXLO_BLACK].value);
}

// Calls f(top, bytes, n) for each line of a text request, split at each newline (which belongs to
// no line), with line k's cell top at row py + (k - 1) * h for the line height h. Past the
// picture's bottom no further line can touch it: the rest of a long text is not read.
template <typename F>
void for_each_placed_line(const Surface& picture, const vexlo_draw_request& request, int64_t py,
                          F&& f) {
  const int32_t size = request.x2;
  const int64_t h = font_metrics(FONT_FACE_KIT, size).height;
  // The margin still lets through lines whose cell starts a little below the bottom edge. For size
  // 11 and a 500-row picture the limit is 500 + 4 * 16 + 16 = 580.
  const int64_t below = picture.height + 4 * static_cast<int64_t>(std::max(size, 16)) + 16;
  const char* line = request.text;
  for (int64_t k = 0;; ++k) {
    // The first line sits above the given point: with py 250 and h 12 the tops are 238, 250 and
    // 262.
    const int64_t top = py + (k - 1) * h;
    // Stopping early is right only while the tops grow, hence the test of h; otherwise the loop
    // runs to the end of the text.
    if (h > 0 && top >= below) break;
    const char* end = std::strchr(line, '\n');
    const size_t n = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
    // An empty line is not passed to f but still advances k, so a double newline leaves a blank
    // row.
    if (n > 0) f(top, line, n);
    if (end == nullptr) break;
    line = end + 1;
  }
}

void render_text(Surface& picture, const vexlo_draw_request& request, int64_t px, int64_t py) {
  // Goes through vexlo_font_ready, not font_available, so that drawing is what reports a missing
  // or damaged font.
  if (!vexlo_font_ready(FONT_FACE_KIT)) return;
  const uint32_t colour = PALETTE[request.colour].value;
  const int32_t size = request.x2;
  for_each_placed_line(picture, request, py, [&](int64_t top, const char* line, size_t n) {
    if (request.x3 == VEXLO_TEXT_UTF8) {
      font_draw_utf8(picture, FONT_FACE_KIT, size, colour, px, top, line, n);
    } else {
      font_draw_text(picture, FONT_FACE_KIT, size, colour, px, top, line, n);
    }
  });
}

// Grows a box of device pixels to hold the given one.
struct DeviceBox {
  // Starts inside out, so the first add sets all four edges. If nothing is added, left stays above
  // right, which vexlo_request_bounds takes as empty.
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  void add(int64_t l, int64_t t, int64_t r, int64_t b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
};

}  // namespace

// Gives the box in picture pixels, right and bottom exclusive, clipped to the picture. An unknown
// kind, a text without a font or a shape wholly outside gives a default box.
vexlo_picture_box vexlo_request_bounds(const vexlo_draw_request& request, int32_t origin_x,
                                       int32_t origin_y, const Surface& picture) {
  // Widened first, because origin plus coordinate may leave the 32-bit range.
  const int64_t ox = origin_x;
  const int64_t oy = origin_y;
  // A pen reaches at most its width beyond the points it is drawn through, whatever its shape.
  const int64_t reach = std::max<int64_t>(request.width, 1) + 1;
  DeviceBox box;
  switch (request.kind) {
    case VEXLO_SHAPE_TRIANGLE:
      for (const auto& [x, y] :
           {std::pair{request.x1, request.y1}, std::pair{request.x2, request.y2},
            std::pair{request.x3, request.y3}})
        box.add(ox + x - reach, oy - y - reach, ox + x + reach + 1, oy - y + reach + 1);
      break;
    case VEXLO_SHAPE_RECTANGLE:
    case VEXLO_SHAPE_OVAL:
    case VEXLO_SHAPE_LINE:
      // Each end is added as a box of its own, so a line may run in any direction; its ends are
      // not put in order as a rectangle's corners are.
      box.add(ox + request.x1 - reach, oy - request.y1 - reach, ox + request.x1 + reach + 1,
              oy - request.y1 + reach + 1);
      box.add(ox + request.x2 - reach, oy - request.y2 - reach, ox + request.x2 + reach + 1,
              oy - request.y2 + reach + 1);
      break;
    case VEXLO_SHAPE_PIXEL:
      box.add(ox + request.x1, oy - request.y1, ox + request.x1 + 1, oy - request.y1 + 1);
      break;
    case VEXLO_SHAPE_TEXT: {
      // Measuring asks for the font without reporting; the message is left to render_text.
      if (!font_available(FONT_FACE_KIT)) break;
      const int32_t size = request.x2;
      const int64_t px = ox + request.x1;
      for_each_placed_line(
          picture, request, oy - request.y1, [&](int64_t top, const char* line, size_t n) {
            FontInkBox ink;
            // Must choose between the two forms just as render_text does, or the box would not fit
            // the drawn text.
            if (request.x3 == VEXLO_TEXT_UTF8) {
              ink = font_utf8_ink_box(picture, FONT_FACE_KIT, size, px, top, line, n);
            } else {
              ink = font_ink_box(picture, FONT_FACE_KIT, size, px, top, line, n);
            }
            // A line without ink is left out, since its edges could stretch the box for nothing.
            if (ink.left < ink.right) box.add(ink.left, ink.top, ink.right, ink.bottom);
          });
      break;
    }
    default:
      break;
  }
  vexlo_picture_box out;
  if (box.left >= box.right || box.top >= box.bottom) return out;
  // Clamped while still 64-bit, so narrowing cannot change the value. A box from -50 to -10
  // becomes 0 to 0 and is caught as empty below.
  out.left = static_cast<int32_t>(std::clamp<int64_t>(box.left, 0, picture.width));
  out.right = static_cast<int32_t>(std::clamp<int64_t>(box.right, 0, picture.width));
  out.top = static_cast<int32_t>(std::clamp<int64_t>(box.top, 0, picture.height));
  out.bottom = static_cast<int32_t>(std::clamp<int64_t>(box.bottom, 0, picture.height));
  if (out.left >= out.right || out.top >= out.bottom) return {};
  return out;
}

bool vexlo_font_ready(FontFace face) {
  // Damaged files are reported even when another face can serve, so the answer is held until the
  // loop below is done.
  const bool available = font_available(face);
  // A damaged face file is passed over for the next face; each is told once.
  for (const std::string& file : font_take_unusable_files(face))
    vexlo_report(nullptr, "Font file %s cannot be used; the next face is tried\n",
                 escaped_for_message(file).c_str());
  if (available) return true;
  // Each text drawn without a font comes through here; the flag in the shared state keeps this to
  // one message while it stays set.
  if (!vexlo_state.font_missing_reported) {
    vexlo_state.font_missing_reported = true;
    vexlo_report(nullptr, "No font can be loaded; text is not drawn\n");
  }
  return false;
}

// An out-of-range colour gives an empty string, never null, so the result can go straight to a %s.
const char* vexlo_colour_name(int32_t colour) {
  if (colour < 0 || colour >= VEXLO_COLOUR_COUNT) return "";
  return PALETTE[colour].name;
}

// An out-of-range colour gives 0, the same value as black, so a caller cannot tell the two apart.
uint32_t vexlo_colour_value(int32_t colour) {
  if (colour < 0 || colour >= VEXLO_COLOUR_COUNT) return 0;
  return PALETTE[colour].value;
}

// Keeps the rule that a request's colour is a valid palette index; the drawing calls run it before
// logging or building the request.
int32_t vexlo_check_colour(int32_t colour) {
  if (colour >= 0 && colour < VEXLO_COLOUR_COUNT) return colour;
  vexlo_message("Illegal color %d; using RED.\n", colour);
  return VEXLO_RED;
}

void vexlo_rasterize(const vexlo_draw_request& request, int32_t origin_x, int32_t origin_y) {
  Surface& picture = vexlo_state.picture;
  const int64_t ox = origin_x;
  const int64_t oy = origin_y;
  const auto px = [ox](int32_t x) { return ox + x; };
  // Kit y grows upward and picture rows grow downward: with origin (300,250) the point (10,20)
  // lands at column 310, row 230.
  const auto py = [oy](int32_t y) { return oy - y; };
  const uint32_t colour = PALETTE[request.colour].value;
  const Pen pen{request.width, colour};
  // Width 0 means filled, so the brush's flag is set only for outlined shapes.
  const Brush brush{request.width != 0, colour};

  switch (request.kind) {
    case VEXLO_SHAPE_TRIANGLE: {
      const int64_t xs[3] = {px(request.x1), px(request.x2), px(request.x3)};
      const int64_t ys[3] = {py(request.y1), py(request.y2), py(request.y3)};
      raster_triangle(picture, pen, brush, xs, ys);
      break;
    }
    case VEXLO_SHAPE_RECTANGLE:
      // The far edges are passed one past the corner, which relies on ordered corners. From (0,10)
      // to (10,0) with origin (300,250) the box runs from (300,240) to (311,251).
      raster_rectangle(picture, pen, brush, px(request.x1), py(request.y1), px(request.x2) + 1,
                       py(request.y2) + 1);
      break;
    case VEXLO_SHAPE_OVAL:
      raster_ellipse(picture, pen, brush, px(request.x1), py(request.y1), px(request.x2) + 1,
                     py(request.y2) + 1);
      break;
    case VEXLO_SHAPE_LINE:
      // The end points go over as given, with nothing added, unlike the box shapes.
      raster_line(picture, pen, px(request.x1), py(request.y1), px(request.x2), py(request.y2));
      break;
    case VEXLO_SHAPE_PIXEL:
      raster_pixel(picture, px(request.x1), py(request.y1), colour);
      break;
    case VEXLO_SHAPE_TEXT:
      render_text(picture, request, px(request.x1), py(request.y1));
      break;
    default:
      break;
  }
}

void vexlo_render(const vexlo_draw_request* request) {
  // Must come first: the picture has no pixels until it is initialised.
  ensure_picture();
  vexlo_cached_render(*request);
  // Set for every request, even one that falls wholly outside the picture.
  vexlo_state.picture_dirty = 1;
}

int vexlo_draw_pixel(int32_t colour, int32_t x, int32_t y) {
  trace_call(VEXLO_CALL_PIXEL, {colour, x, y});
  colour = vexlo_check_colour(colour);
  if (vexlo_state.logging) vexlo_message("%s pixel at (%d,%d)\n", vexlo_colour_name(colour), x, y);
  const vexlo_draw_request request = make_request(VEXLO_SHAPE_PIXEL, colour, 0, x, y, 0, 0);
  vexlo_render(&request);
  return 1;
}

int vexlo_draw_circle(int32_t colour, int32_t x, int32_t y, int32_t radius) {
  trace_call(VEXLO_CALL_CIRCLE, {colour, x, y, radius});
  colour = vexlo_check_colour(colour);
  radius = check_radius(radius);
  if (vexlo_state.logging)
    vexlo_message("%s circle at (%d,%d), radius %d\n", vexlo_colour_name(colour), x, y, radius);
  // A circle is a filled oval, width 0, in the box around it. Centre (10,20) with radius 5 gives
  // (5,25) to (15,15), already in the order that order_corners would produce.
  const vexlo_draw_request request = make_request(
      VEXLO_SHAPE_OVAL, colour, 0, saturated_sum(x, -int64_t{radius}), saturated_sum(y, radius),
      saturated_sum(x, radius), saturated_sum(y, -int64_t{radius}));
  vexlo_render(&request);
  return 1;
}

int vexlo_draw_triangle(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                        int32_t y3, int32_t width) {
  trace_call(VEXLO_CALL_TRIANGLE, {colour, x1, y1, x2, y2, x3, y3, width});
  colour = vexlo_check_colour(colour);
  width = check_width(width);
  if (vexlo_state.logging)
    vexlo_message("%s triangle at (%d,%d), (%d,%d), (%d,%d)\n", vexlo_colour_name(colour), x1, y1,
                  x2, y2, x3, y3);
  vexlo_draw_request request = make_request(VEXLO_SHAPE_TRIANGLE, colour, width, x1, y1, x2, y2);
  request.x3 = x3;
  request.y3 = y3;
  vexlo_render(&request);
  return 1;
}

int vexlo_draw_rectangle(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t width) {
  trace_call(VEXLO_CALL_RECTANGLE, {colour, x1, y1, x2, y2, width});
  // Done after tracing and before logging: the trace keeps the corners as given, while the log
  // shows them ordered. (10,-5) to (-10,5) becomes (-10,5) to (10,-5).
  order_corners(x1, y1, x2, y2);
  colour = vexlo_check_colour(colour);
  width = check_width(width);
  if (vexlo_state.logging) {
    const char* name = vexlo_colour_name(colour);
    if (width == 0)
      vexlo_message("%s rectangle with bounding box (%d,%d) to (%d,%d), filled\n", name, x1, y1, x2,
                    y2);
    else
      vexlo_message("%s rectangle with bounding box (%d,%d) to (%d,%d) with line width %d\n", name,
                    x1, y1, x2, y2, width);
  }
  const vexlo_draw_request request =
      make_request(VEXLO_SHAPE_RECTANGLE, colour, width, x1, y1, x2, y2);
  vexlo_render(&request);
  return 1;
}

int vexlo_draw_oval(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
  trace_call(VEXLO_CALL_OVAL, {colour, x1, y1, x2, y2, width});
  order_corners(x1, y1, x2, y2);
  // Width is checked before colour here and in vexlo_draw_line, but after it for rectangles and
  // triangles. When both are wrong, this order decides which message comes first.
  width = check_width(width);
  colour = vexlo_check_colour(colour);
  if (vexlo_state.logging) {
    const char* name = vexlo_colour_name(colour);
    if (width == 0)
      vexlo_message("%s oval with bounding box (%d,%d) to (%d,%d), filled\n", name, x1, y1, x2, y2);
    else
      vexlo_message("%s oval with bounding box (%d,%d) to (%d,%d), line width %d\n", name, x1, y1,
                    x2, y2, width);
  }
  const vexlo_draw_request request = make_request(VEXLO_SHAPE_OVAL, colour, width, x1, y1, x2, y2);
  vexlo_render(&request);
  return 1;
}

int vexlo_draw_line(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
  trace_call(VEXLO_CALL_LINE, {colour, x1, y1, x2, y2, width});
  width = check_width(width);
  colour = vexlo_check_colour(colour);
  if (vexlo_state.logging)
    vexlo_message("%s line from (%d,%d) to (%d,%d), width %d\n", vexlo_colour_name(colour), x1, y1,
                  x2, y2, width);
  // A line has no filled form, so width 0 is drawn one wide; the log above still shows the 0.
  const int32_t pen_width = width > 1 ? width : 1;
  const vexlo_draw_request request =
      make_request(VEXLO_SHAPE_LINE, colour, pen_width, x1, y1, x2, y2);
  vexlo_render(&request);
  return 1;
}

int vexlo_draw_text(int32_t colour, int32_t x, int32_t y, int32_t size, const char* text) {
  trace_call(VEXLO_CALL_TEXT, {colour, x, y, size}, text);
  draw_text(colour, x, y, size, text);
  return 1;
}

int vexlo_draw_formatted_text(int32_t colour, int32_t x, int32_t y, int32_t size,
                              const char* format, ...) {
  char buffer[VEXLO_FORMAT_BUFFER];
  va_list args;
  va_start(args, format);
  const int count = vexlo_vformat(buffer, format, args);
  va_end(args);
  // Traced as a plain text call with the finished string, so the trace line holds neither the
  // format nor its arguments.
  trace_call(VEXLO_CALL_TEXT, {colour, x, y, size}, buffer);
  draw_text(colour, x, y, size, buffer);
  // Returns the formatter's count, where the other drawing calls return 1.
  return count;
}
