// Pixel rules of the picture: lines, boxes, ellipses, triangles and round dots on a Surface.
//
// Everything is computed row by row in closed form (no stepping outside the surface), so the cost
// of a call is bounded by the surface, whatever its coordinates and pen width.
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// Device coordinates from the kit stay within about +-2^33. Anything further out is pulled in to
// this limit, which keeps every product below within 128 (or, for ellipses, 256) bits.
constexpr int64_t kCoordLimit = int64_t{1} << 40;

int64_t clamp_coord(int64_t v) {
  return std::clamp(v, -kCoordLimit, kCoordLimit);
}

int64_t pen_width(const Pen& pen) {
  return std::clamp<int64_t>(pen.width, 1, kCoordLimit);
}

// Paints columns x0..x1 (inclusive) of row y, clipped.
void fill_span(Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t colour) {
  if (y < 0 || y >= s.height) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, int64_t{s.width} - 1);
  if (x0 > x1) return;
  uint32_t* row = s.pixels.data() + y * int64_t{s.width};
  std::fill(row + x0, row + x1 + 1, colour);
}

// Paints the inclusive box [x0..x1] x [y0..y1], clipped.
void fill_box(Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) {
  y0 = std::max<int64_t>(y0, 0);
  y1 = std::min<int64_t>(y1, int64_t{s.height} - 1);
  for (int64_t y = y0; y <= y1; ++y) fill_span(s, y, x0, x1, colour);
}

// Rounds toward +infinity; d > 0.
i128 ceil_div(i128 n, i128 d) {
  i128 q = n / d;
  if (n % d != 0 && n > 0) ++q;
  return q;
}

// ceil(v) clamped to [lo, hi]; safe for any finite or infinite v.
int64_t ceil_clamped(long double v, int64_t lo, int64_t hi) {
  if (!(v > static_cast<long double>(lo))) return lo;
  if (v >= static_cast<long double>(hi)) return hi;
  return static_cast<int64_t>(std::ceil(v));
}

// --- 256-bit products, for the exact ellipse test of shapes far larger than the surface.

struct U256 {
  u128 hi;
  u128 lo;
};

U256 mul_wide(u128 a, u128 b) {
  const u128 mask = ~uint64_t{0};
  u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | (p00 & mask)};
}

bool wide_less_equal(const U256& x, const U256& y) {
  return x.hi < y.hi || (x.hi == y.hi && x.lo <= y.lo);
}

// --- Ellipse inscribed in a pixel box.
//
// a and b are the diameters between pixel centres (box width and height less one). Offsets from
// the centre are doubled (U, V) so that half-pixel centres stay integers: a column's U has the
// parity of a, a row's V the parity of b. The filled region holds, on each row, every pixel whose
// half-step toward the centre, across or down, lies inside the ideal ellipse: on the flat part that
// is the midpoint rule per column, on the steep part the midpoint rule per row, so the inner
// boundary of the region is the 8-connected midpoint outline, symmetric by construction.
struct Oval {
  int64_t left;
  int64_t top;
  int64_t a;
  int64_t b;
  bool box;  // 2 pixels or less across: the whole box
};

Oval make_oval(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {left, top, right - left - 1, bottom - top - 1, right - left <= 2 || bottom - top <= 2};
}

// Largest q >= 0 with (q b)^2 <= a^2 (b^2 - v^2), or -1 when v > b; v >= 0.
int64_t ellipse_root(const Oval& o, int64_t v) {
  if (v > o.b) return -1;
  const u128 across = static_cast<u128>(o.b - v) * static_cast<u128>(o.b + v);
  if (o.a < (int64_t{1} << 30) && o.b < (int64_t{1} << 30)) {
    // Every product fits in 128 bits.
    const u128 limit = static_cast<u128>(o.a) * static_cast<u128>(o.a) * across;
    auto fits = [&](int64_t q) {
      const u128 qb = static_cast<u128>(q) * static_cast<u128>(o.b);
      return qb * qb <= limit;
    };
    int64_t q = static_cast<int64_t>(static_cast<double>(o.a) / static_cast<double>(o.b) *
                                     std::sqrt(static_cast<double>(across)));
    q = std::clamp<int64_t>(q, 0, o.a);
    while (q > 0 && !fits(q)) --q;
    while (q < o.a && fits(q + 1)) ++q;
    return q;
  }
  const U256 limit = mul_wide(static_cast<u128>(o.a) * static_cast<u128>(o.a), across);
  auto fits = [&](int64_t q) {
    const u128 qb = static_cast<u128>(q) * static_cast<u128>(o.b);
    return wide_less_equal(mul_wide(qb, qb), limit);
  };
  const long double estimate = static_cast<long double>(o.a) / static_cast<long double>(o.b) *
                               std::sqrt(static_cast<long double>(across));
  int64_t q = ceil_clamped(estimate, 0, o.a);
  // The estimate is within a unit or two; these settle it exactly.
  while (q > 0 && !fits(q)) --q;
  while (q < o.a && fits(q + 1)) ++q;
  return q;
}

// Largest m <= n with the parity of a column offset.
int64_t column_lattice_floor(const Oval& o, int64_t n) {
  return ((n - o.a) & 1) != 0 ? n - 1 : n;
}

// Doubled half-width of the region on the row with doubled offset v, or -1 outside.
int64_t half_width(const Oval& o, int64_t v) {
  v = v < 0 ? -v : v;
  int64_t best = -1;
  const int64_t across = ellipse_root(o, v);
  if (across >= 0) best = column_lattice_floor(o, across + 1);
  const int64_t down = ellipse_root(o, std::max<int64_t>(v - 1, 0));
  if (down >= 0) best = std::max(best, column_lattice_floor(o, down));
  return best;
}

int64_t row_offset(const Oval& o, int64_t y) {
  return 2 * (y - o.top) - o.b;
}
int64_t column_of(const Oval& o, int64_t u) {
  return o.left + (u + o.a) / 2;
}

// The region's columns on row y; false outside the box rows.
bool oval_row(const Oval& o, int64_t y, int64_t& x0, int64_t& x1, int64_t* half_out = nullptr) {
  if (y < o.top || y > o.top + o.b) return false;
  if (o.box) {
    x0 = o.left;
    x1 = o.left + o.a;
    return true;
  }
  const int64_t half = half_width(o, row_offset(o, y));
  x0 = column_of(o, -half);
  x1 = column_of(o, half);
  if (half_out != nullptr) *half_out = half;
  return true;
}

// Outline pixels of row y: a left and a right run (equal when the run crosses the centre).
struct OutlineRuns {
  int64_t left0, left1, right0, right1;
};

bool outline_row(const Oval& o, int64_t y, OutlineRuns& runs) {
  int64_t x0 = 0, x1 = 0, half = 0;
  if (!oval_row(o, y, x0, x1, &half)) return false;
  runs = {x0, x1, x0, x1};
  if (o.box) return true;
  const int64_t v = row_offset(o, y);
  const int64_t outer = half_width(o, (v < 0 ? -v : v) + 2);
  if (outer < 0) return true;  // top or bottom row: all of it is outline
  // Pixels with the outer neighbour outside the region, plus the row's own ends.
  const int64_t inner = std::min(outer + 2, half);
  runs = {x0, column_of(o, -inner), column_of(o, inner), x1};
  return true;
}

void fill_oval(Surface& s, const Oval& o, uint32_t colour) {
  const int64_t y0 = std::max<int64_t>(o.top, 0);
  const int64_t y1 = std::min<int64_t>(o.top + o.b, int64_t{s.height} - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    int64_t x0 = 0, x1 = 0;
    if (oval_row(o, y, x0, x1)) fill_span(s, y, x0, x1, colour);
  }
}

// The round dot of width w centred on (x, y): its box starts floor(w/2) left and up.
Oval dot_oval(int64_t x, int64_t y, int64_t w) {
  const int64_t h = w / 2;
  return make_oval(x - h, y - h, x - h + w, y - h + w);
}

void draw_dot(Surface& s, int64_t x, int64_t y, int64_t w, uint32_t colour) {
  fill_oval(s, dot_oval(x, y, w), colour);
}

// Every outline pixel stamped with the dot of width w, computed per surface row: the outline rows
// within the dot's reach of a row form, per quadrant, one connected piece of the chain, and each
// dot row contains its centre column, so each quadrant contributes one interval.
void wide_oval_outline(Surface& s, const Oval& o, int64_t w, uint32_t colour) {
  const int64_t h = w / 2;
  const Oval dot = dot_oval(0, 0, w);
  const int64_t bottom = o.top + o.b;
  const int64_t y0 = std::max<int64_t>(o.top - (w - 1 - h), 0);
  const int64_t y1 = std::min<int64_t>(bottom + h, int64_t{s.height} - 1);
  // Beyond this many outline rows per surface row (a pen and an ellipse both hundreds of pixels
  // across), the rows are sampled evenly: the stroke is then approximate but the cost bounded.
  constexpr int64_t kMaxRowsPerRow = 256;
  for (int64_t y = y0; y <= y1; ++y) {
    const int64_t first = std::max(o.top, y - (w - 1 - h));
    const int64_t last = std::min(bottom, y + h);
    if (first > last) continue;
    int64_t lo[4], hi[4];
    std::fill(lo, lo + 4, std::numeric_limits<int64_t>::max());
    std::fill(hi, hi + 4, std::numeric_limits<int64_t>::min());
    auto add = [&](int64_t yo) {
      OutlineRuns runs{};
      int64_t d0 = 0, d1 = 0;
      if (!outline_row(o, yo, runs) || !oval_row(dot, y - yo, d0, d1)) return;
      const int64_t v = row_offset(o, yo);
      for (int half = 0; half < 2; ++half) {
        if (half == 0 ? v > 0 : v < 0) continue;  // upper arcs, then lower; the middle row is both
        int64_t* l = lo + 2 * half;
        int64_t* r = hi + 2 * half;
        l[0] = std::min(l[0], runs.left0 + d0);
        r[0] = std::max(r[0], runs.left1 + d1);
        l[1] = std::min(l[1], runs.right0 + d0);
        r[1] = std::max(r[1], runs.right1 + d1);
      }
    };
    const int64_t count = last - first + 1;
    if (count <= kMaxRowsPerRow) {
      for (int64_t yo = first; yo <= last; ++yo) add(yo);
    } else {
      for (int64_t i = 0; i < kMaxRowsPerRow; ++i)
        add(first + static_cast<int64_t>(static_cast<i128>(count - 1) * i / (kMaxRowsPerRow - 1)));
      for (int64_t yo : {y, o.top + o.b / 2, o.top + (o.b + 1) / 2})
        if (yo >= first && yo <= last) add(yo);
    }
    for (int k = 0; k < 4; ++k)
      if (lo[k] <= hi[k]) fill_span(s, y, lo[k], hi[k], colour);
  }
}

// --- Lines and polygons.

// One-pixel line: on each major-axis step from the start (included) to the end (excluded) the
// pixel nearest the exact line, ties to the smaller minor coordinate. The chosen minor coordinate
// depends on the line alone, not its direction, so the clipped run is found by binary search and
// walked only where it is on the surface.
void thin_line(Surface& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour) {
  if (x1 == x2 && y1 == y2) return;
  const bool x_major = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
  int64_t m1 = x_major ? x1 : y1, n1 = x_major ? y1 : x1;
  int64_t dm = x_major ? x2 - x1 : y2 - y1, dn = x_major ? y2 - y1 : x2 - x1;
  int64_t lo = dm > 0 ? m1 : m1 + dm + 1;
  int64_t hi = dm > 0 ? m1 + dm - 1 : m1;
  if (dm < 0) {  // measure from the endpoint with the smaller major coordinate
    m1 += dm;
    n1 += dn;
    dm = -dm;
    dn = -dn;
  }
  const int64_t major_size = x_major ? s.width : s.height;
  const int64_t minor_max = int64_t{x_major ? s.height : s.width} - 1;
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, major_size - 1);
  if (lo > hi || minor_max < 0) return;

  const int64_t step = 2 * dm;
  auto minor_at = [&](int64_t m) {
    return n1 + static_cast<int64_t>(ceil_div(static_cast<i128>(2) * (m - m1) * dn - dm, step));
  };
  // First m in [a, b] where pred holds (pred monotone false -> true), or b + 1.
  auto first_true = [](int64_t a, int64_t b, auto pred) {
    while (a <= b) {
      const int64_t mid = a + (b - a) / 2;
      if (pred(mid))
        b = mid - 1;
      else
        a = mid + 1;
    }
    return a;
  };
  const int64_t l = lo, h = hi;
  if (dn >= 0) {
    lo = first_true(l, h, [&](int64_t m) { return minor_at(m) >= 0; });
    hi = first_true(l, h, [&](int64_t m) { return minor_at(m) > minor_max; }) - 1;
  } else {
    lo = first_true(l, h, [&](int64_t m) { return minor_at(m) <= minor_max; });
    hi = first_true(l, h, [&](int64_t m) { return minor_at(m) < 0; }) - 1;
  }
  if (lo > hi) return;

  // Walk with an exact remainder: minor = n1 + q, 2 (m - m1) dn - dm = q step - r, 0 <= r < step.
  const i128 numerator = static_cast<i128>(2) * (lo - m1) * dn - dm;
  int64_t q = static_cast<int64_t>(ceil_div(numerator, step));
  int64_t r = static_cast<int64_t>(static_cast<i128>(q) * step - numerator);
  for (int64_t m = lo; m <= hi; ++m) {
    const int64_t n = n1 + q;
    if (x_major)
      fill_span(s, n, m, m, colour);
    else
      fill_span(s, m, n, n, colour);
    r -= 2 * dn;
    if (r < 0) {
      ++q;
      r += step;
    } else if (r >= step) {
      --q;
      r -= step;
    }
  }
}

// Narrows [x0, x1] to the pixel columns x with k x + c within [lo, hi]: the bound met first from
// the left counts inside, the other outside (the top-left rule along a row); k != 0.
int64_t clamp_column(i128 v) {
  constexpr i128 kFar = i128{1} << 62;
  return static_cast<int64_t>(std::clamp(v, -kFar, kFar));
}

void narrow_exact(i128 k, i128 c, i128 lo, i128 hi, int64_t& x0, int64_t& x1) {
  const i128 first = k > 0 ? ceil_div(lo - c, k) : ceil_div(c - hi, -k);
  const i128 end = k > 0 ? ceil_div(hi - c, k) : ceil_div(c - lo, -k);
  x0 = std::max(x0, clamp_column(first));
  x1 = std::min(x1, clamp_column(end) - 1);
}

void narrow_float(long double k, long double c, long double lo, long double hi, int64_t& x0,
                  int64_t& x1) {
  const long double first = k > 0 ? (lo - c) / k : (c - hi) / -k;
  const long double end = k > 0 ? (hi - c) / k : (c - lo) / -k;
  constexpr int64_t kFar = int64_t{1} << 62;
  x0 = std::max(x0, ceil_clamped(first, -kFar, kFar));
  x1 = std::min(x1, ceil_clamped(end, -kFar, kFar) - 1);
}

// A bound that does not depend on x decides the whole row: g grows downward by ky, so the top
// bound counts inside and the bottom one outside.
bool row_within(i128 g, i128 ky, i128 lo, i128 hi) {
  return ky > 0 ? (lo <= g && g < hi) : (lo < g && g <= hi);
}

// Largest r with r^2 <= n.
int64_t isqrt(u128 n) {
  int64_t r = static_cast<int64_t>(std::sqrt(static_cast<long double>(n)));
  while (r > 0 && static_cast<u128>(r) * static_cast<u128>(r) > n) --r;
  while (static_cast<u128>(r + 1) * static_cast<u128>(r + 1) <= n) ++r;
  return r;
}

// The strip of width w centred on the segment, without its ends: pixel centres whose projection
// falls on the segment and whose distance from its line is at most w/2, sampled by the top-left
// rule. Along the segment the bounds are exact; across it too whenever the length is a whole
// number, which is the only case where a centre can lie exactly on a side.
void strip(Surface& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w, uint32_t colour) {
  if (x1 == x2 && y1 == y2) return;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const i128 length2 = static_cast<i128>(dx) * dx + static_cast<i128>(dy) * dy;
  const int64_t root = isqrt(static_cast<u128>(length2));
  const bool whole_length = static_cast<i128>(root) * root == length2;
  const long double length = std::sqrt(static_cast<long double>(length2));
  const int64_t reach = w / 2 + 1;
  const int64_t y0 = std::max<int64_t>(std::min(y1, y2) - reach, 0);
  const int64_t ylast = std::min<int64_t>(std::max(y1, y2) + reach, int64_t{s.height} - 1);
  for (int64_t y = y0; y <= ylast; ++y) {
    int64_t x0 = std::numeric_limits<int64_t>::min() / 2,
            xe = std::numeric_limits<int64_t>::max() / 2;
    // Along: dx (x - x1) + dy (y - y1) within [0, length^2].
    const i128 along_c = static_cast<i128>(dy) * (y - y1) - static_cast<i128>(dx) * x1;
    if (dx != 0)
      narrow_exact(dx, along_c, 0, length2, x0, xe);
    else if (!row_within(static_cast<i128>(dy) * (y - y1), dy, 0, length2))
      continue;
    // Across: 2 (dx (y - y1) - dy (x - x1)) within [-w length, w length].
    const i128 across_c = 2 * (static_cast<i128>(dx) * (y - y1) + static_cast<i128>(dy) * x1);
    if (whole_length || dy == 0) {
      const i128 bound = static_cast<i128>(w) * root;
      if (dy != 0)
        narrow_exact(-2 * static_cast<i128>(dy), across_c, -bound, bound, x0, xe);
      else if (!row_within(across_c, 2 * static_cast<i128>(dx), -bound, bound))
        continue;
    } else {
      const long double bound = static_cast<long double>(w) * length;
      narrow_float(-2.0L * static_cast<long double>(dy), static_cast<long double>(across_c), -bound,
                   bound, x0, xe);
    }
    if (x0 <= xe) fill_span(s, y, x0, xe, colour);
  }
}

// Closed outline through the corners with a pen of width w: a strip per edge, a dot per corner.
void wide_closed_outline(Surface& s, const int64_t* xs, const int64_t* ys, int count, int64_t w,
                         uint32_t colour) {
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    strip(s, xs[i], ys[i], xs[j], ys[j], w, colour);
    draw_dot(s, xs[i], ys[i], w, colour);
  }
}

void thin_closed_outline(Surface& s, const int64_t* xs, const int64_t* ys, int count,
                         uint32_t colour) {
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    thin_line(s, xs[i], ys[i], xs[j], ys[j], colour);
  }
}

}  // namespace

void raster_triangle_fill(Surface& surface, uint32_t colour, const int64_t xs_in[3],
                          const int64_t ys_in[3]) {
  int64_t xs[3], ys[3];
  for (int i = 0; i < 3; ++i) {
    xs[i] = clamp_coord(xs_in[i]);
    ys[i] = clamp_coord(ys_in[i]);
  }
  const int64_t y0 = std::max<int64_t>(*std::min_element(ys, ys + 3), 0);
  const int64_t y1 = std::min<int64_t>(*std::max_element(ys, ys + 3), surface.height);
  for (int64_t y = y0; y < y1; ++y) {
    // Each row in [ymin, ymax) crosses exactly two edges, each taken top-inclusive; a pixel is
    // filled when left crossing <= x < right crossing.
    int64_t starts[2] = {0, 0};
    int found = 0;
    for (int i = 0; i < 3 && found < 2; ++i) {
      const int j = (i + 1) % 3;
      int64_t xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
      if (ya == yb) continue;
      if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      if (y < ya || y >= yb) continue;
      const i128 n = static_cast<i128>(xa) * (yb - ya) + static_cast<i128>(y - ya) * (xb - xa);
      starts[found++] = static_cast<int64_t>(ceil_div(n, yb - ya));
    }
    if (found == 2)
      fill_span(surface, y, std::min(starts[0], starts[1]), std::max(starts[0], starts[1]) - 1,
                colour);
  }
}

void raster_triangle(Surface& surface, const Pen& pen, const Brush& brush, const int64_t xs_in[3],
                     const int64_t ys_in[3]) {
  if (!brush.hollow) raster_triangle_fill(surface, brush.colour, xs_in, ys_in);
  int64_t xs[3], ys[3];
  for (int i = 0; i < 3; ++i) {
    xs[i] = clamp_coord(xs_in[i]);
    ys[i] = clamp_coord(ys_in[i]);
  }
  const int64_t w = pen_width(pen);
  if (w <= 1)
    thin_closed_outline(surface, xs, ys, 3, pen.colour);
  else
    wide_closed_outline(surface, xs, ys, 3, w, pen.colour);
}

void raster_rectangle(Surface& surface, const Pen& pen, const Brush& brush, int64_t left,
                      int64_t top, int64_t right, int64_t bottom) {
  int64_t l = clamp_coord(left), t = clamp_coord(top), r = clamp_coord(right),
          b = clamp_coord(bottom);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (l == r || t == b) return;
  if (!brush.hollow) fill_box(surface, l + 1, t + 1, r - 2, b - 2, brush.colour);
  const int64_t w = pen_width(pen);
  if (w <= 1) {
    fill_box(surface, l, t, r - 1, t, pen.colour);
    fill_box(surface, l, b - 1, r - 1, b - 1, pen.colour);
    fill_box(surface, l, t, l, b - 1, pen.colour);
    fill_box(surface, r - 1, t, r - 1, b - 1, pen.colour);
    return;
  }
  const int64_t xs[4] = {l, r - 1, r - 1, l};
  const int64_t ys[4] = {t, t, b - 1, b - 1};
  wide_closed_outline(surface, xs, ys, 4, w, pen.colour);
}

void raster_ellipse(Surface& surface, const Pen& pen, const Brush& brush, int64_t left, int64_t top,
                    int64_t right, int64_t bottom) {
  int64_t l = clamp_coord(left), t = clamp_coord(top), r = clamp_coord(right),
          b = clamp_coord(bottom);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (r - l <= 2 || b - t <= 2) {
    raster_rectangle(surface, pen, brush, l, t, r, b);
    return;
  }
  const Oval o = make_oval(l, t, r, b);
  if (!brush.hollow) fill_oval(surface, o, brush.colour);
  const int64_t w = pen_width(pen);
  if (w > 1) {
    wide_oval_outline(surface, o, w, pen.colour);
    return;
  }
  const int64_t y0 = std::max<int64_t>(t, 0);
  const int64_t y1 = std::min<int64_t>(b - 1, int64_t{surface.height} - 1);
  for (int64_t y = y0; y <= y1; ++y) {
    OutlineRuns runs{};
    if (!outline_row(o, y, runs)) continue;
    fill_span(surface, y, runs.left0, runs.left1, pen.colour);
    fill_span(surface, y, runs.right0, runs.right1, pen.colour);
  }
}

void raster_line(Surface& surface, const Pen& pen, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  x1 = clamp_coord(x1);
  y1 = clamp_coord(y1);
  x2 = clamp_coord(x2);
  y2 = clamp_coord(y2);
  const int64_t w = pen_width(pen);
  if (w <= 1) {
    thin_line(surface, x1, y1, x2, y2, pen.colour);
    return;
  }
  strip(surface, x1, y1, x2, y2, w, pen.colour);
  draw_dot(surface, x1, y1, w, pen.colour);
  if (x1 != x2 || y1 != y2) draw_dot(surface, x2, y2, w, pen.colour);
}

void raster_pixel(Surface& surface, int64_t x, int64_t y, uint32_t colour) {
  fill_span(surface, y, x, x, colour);
}
