// Pixel rules of the picture: lines, boxes, ellipses, triangles and round dots on a Surface.
//
// Everything is computed row by row in closed form (no stepping outside the surface), so the cost
// of a call is bounded by the surface, whatever its coordinates and pen width.
#include "platform/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// Device coordinates from the kit stay within about +-2^33. Anything further out is pulled in to
// this limit, which keeps every product below within 128 (or, for ellipses, 256) bits.
constexpr int64_t COORD_LIMIT = int64_t{1} << 40;

int64_t clamp_coord(int64_t v) {
  return std::clamp(v, -COORD_LIMIT, COORD_LIMIT);
}

int64_t pen_width(const Pen& pen) {
  return std::clamp<int64_t>(pen.width, 1, COORD_LIMIT);
}

// Four pixels per vector store from a register, whatever the optimisation level (a plain loop is
// vectorised only at -O3, and then with a scalar tail): the last four overlap the ones before.
typedef uint32_t PixelQuad __attribute__((vector_size(16)));

inline void fill_pixels(uint32_t* p, int64_t n, uint32_t colour) {
  if (n < 4) {
    for (int64_t i = 0; i < n; ++i) p[i] = colour;
    return;
  }
  const PixelQuad quad = {colour, colour, colour, colour};
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(p + i, &quad, sizeof quad);
    std::memcpy(p + i + 4, &quad, sizeof quad);
  }
  if (i + 4 <= n) {
    std::memcpy(p + i, &quad, sizeof quad);
    i += 4;
  }
  if (i < n) std::memcpy(p + n - 4, &quad, sizeof quad);
}

// Calls f(from, to) for each run of columns of x0..x1 (inclusive, x0 >= 0) whose tiles are marked
// in a row of a clip's tiles.
template <typename F>
void for_each_marked_run(uint64_t bits, int64_t x0, int64_t x1, F&& f) {
  constexpr int64_t T = SURFACE_CLIP_TILE;
  const int64_t last = x1 / T;
  for (int64_t tile = x0 / T; tile <= last && tile < 64;) {
    const uint64_t ahead = bits >> tile;
    if (ahead == 0) return;
    tile += std::countr_zero(ahead);
    if (tile > last) return;
    const int64_t run = std::countr_one(bits >> tile);
    f(std::max(x0, tile * T), std::min(x1, (tile + run) * T - 1));
    tile += run;
  }
}

// Paints columns x0..x1 (inclusive, within the clip's box) of row y where the clip's tiles allow.
void fill_tiles(Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t colour) {
  constexpr int64_t T = SURFACE_CLIP_TILE;
  const uint64_t bits = s.clip.tiles[y / T];
  uint32_t* row = s.pixels.data() + y * int64_t{s.width};
  if (x0 / T == x1 / T) {  // the common short run
    if (((bits >> (x1 / T)) & 1) != 0) fill_pixels(row + x0, x1 - x0 + 1, colour);
    return;
  }
  for_each_marked_run(bits, x0, x1, [&](int64_t from, int64_t to) {
    fill_pixels(row + from, to - from + 1, colour);
  });
}

// Whether the clip's tiles allow the pixel (x, y), which is within the clip's box.
inline bool tile_allows(const Surface& s, int64_t x, int64_t y) {
  return s.clip.tiles == nullptr ||
         ((s.clip.tiles[y / SURFACE_CLIP_TILE] >> (x / SURFACE_CLIP_TILE)) & 1) != 0;
}

// Paints columns x0..x1 (inclusive) of row y, within the clip.
void fill_span(Surface& s, int64_t y, int64_t x0, int64_t x1, uint32_t colour) {
  if (y < surface_clip_top(s) || y >= surface_clip_bottom(s)) return;
  x0 = std::max<int64_t>(x0, surface_clip_left(s));
  x1 = std::min<int64_t>(x1, surface_clip_right(s) - 1);
  if (x0 > x1) return;
  if (s.clip.tiles != nullptr) {
    fill_tiles(s, y, x0, x1, colour);
    return;
  }
  uint32_t* row = s.pixels.data() + y * int64_t{s.width};
  fill_pixels(row + x0, x1 - x0 + 1, colour);
}

// Paints the inclusive box [x0..x1] x [y0..y1], within the clip.
void fill_box(Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) {
  y0 = std::max<int64_t>(y0, surface_clip_top(s));
  y1 = std::min<int64_t>(y1, surface_clip_bottom(s) - 1);
  x0 = std::max<int64_t>(x0, surface_clip_left(s));
  x1 = std::min<int64_t>(x1, surface_clip_right(s) - 1);
  if (x0 > x1) return;
  if (s.clip.tiles != nullptr) {
    // A band of tile rows at a time: its runs of marked tiles are the same on each of its rows.
    constexpr int64_t T = SURFACE_CLIP_TILE;
    for (int64_t band = y0 / T; band <= y1 / T; ++band) {
      const int64_t top = std::max(y0, band * T), bottom = std::min(y1, band * T + T - 1);
      for_each_marked_run(s.clip.tiles[band], x0, x1, [&](int64_t from, int64_t to) {
        uint32_t* row = s.pixels.data() + from;
        for (int64_t y = top; y <= bottom; ++y)
          fill_pixels(row + y * int64_t{s.width}, to - from + 1, colour);
      });
    }
    return;
  }
  uint32_t* row = s.pixels.data() + x0;
  for (int64_t y = y0; y <= y1; ++y) fill_pixels(row + y * int64_t{s.width}, x1 - x0 + 1, colour);
}

// Rounds toward +infinity; d > 0.
i128 ceil_div(i128 n, i128 d) {
  constexpr i128 FITS = i128{1} << 62;
  if (n > -FITS && n < FITS && d < FITS) {  // the common case, at a fraction of the cost
    const int64_t n64 = static_cast<int64_t>(n), d64 = static_cast<int64_t>(d);
    return n64 / d64 + (n64 % d64 != 0 && n64 > 0 ? 1 : 0);
  }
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
  // The estimate is within a unit or two (double carries 53 bits, q at most 41); the steps below
  // settle it exactly.
  const double estimate =
      static_cast<double>(o.a) / static_cast<double>(o.b) * std::sqrt(static_cast<double>(across));
  int64_t q = static_cast<int64_t>(std::clamp(estimate, 0.0, static_cast<double>(o.a)));
  if (o.a < (int64_t{1} << 30) && o.b < (int64_t{1} << 30)) {
    // Every product fits in 128 bits.
    const u128 limit = static_cast<u128>(o.a) * static_cast<u128>(o.a) * across;
    auto fits = [&](int64_t q) {
      const u128 qb = static_cast<u128>(q) * static_cast<u128>(o.b);
      return qb * qb <= limit;
    };
    while (q > 0 && !fits(q)) --q;
    while (q < o.a && fits(q + 1)) ++q;
    return q;
  }
  const U256 limit = mul_wide(static_cast<u128>(o.a) * static_cast<u128>(o.a), across);
  auto fits = [&](int64_t q) {
    const u128 qb = static_cast<u128>(q) * static_cast<u128>(o.b);
    return wide_less_equal(mul_wide(qb, qb), limit);
  };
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
  const int64_t y0 = std::max<int64_t>(o.top, surface_clip_top(s));
  const int64_t y1 = std::min<int64_t>(o.top + o.b, surface_clip_bottom(s) - 1);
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

// Below this reach (pen width or ellipse rows, whichever is smaller) the stroke is the exact union
// of the dots stamped on every outline pixel; above it, the stroke is the band within w/2 of the
// ideal ellipse, bounded by its two parallel curves. The two agree to a pixel or so; the exact
// union costs reach x rows.
constexpr int64_t EXACT_STROKE_REACH = 64;

// Up to eight column intervals of one row, each pixel painted once where they overlap.
struct RowSpans {
  int64_t lo[8], hi[8];
  int count = 0;
  void add(int64_t l, int64_t h) {
    if (l > h) return;
    int i = count++;
    for (; i > 0 && lo[i - 1] > l; --i) {
      lo[i] = lo[i - 1];
      hi[i] = hi[i - 1];
    }
    lo[i] = l;
    hi[i] = h;
  }
  void fill(Surface& s, int64_t y, uint32_t colour) const {
    for (int i = 0; i < count;) {
      int64_t end = hi[i];
      int j = i + 1;
      for (; j < count && lo[j] <= end + 1; ++j) end = std::max(end, hi[j]);
      fill_span(s, y, lo[i], end, colour);
      i = j;
    }
  }
};

// One outline row and the dot rows, kept for every surface row that they reach.
struct StrokeRow {
  int64_t left0, left1, right0, right1;
};

// Every outline pixel stamped with the dot of width w, per surface row. The outline rows within the
// dot's reach of a row form, per quadrant, one connected piece of the chain, and each dot row
// contains its centre column, so each quadrant contributes one interval: the least left end and
// the greatest right end over those outline rows.
void exact_oval_stroke(Surface& s, const Oval& o, int64_t w, int64_t y0, int64_t y1,
                       uint32_t colour) {
  const int64_t h = w / 2;
  const int64_t down = w - 1 - h;  // dot rows below its centre row; h above
  const int64_t bottom = o.top + o.b;
  const Oval dot = dot_oval(0, 0, w);
  // Outline rows yo and dot rows k = y - yo that meet a surface row y in [y0, y1].
  const int64_t r0 = std::max(o.top, y0 - down), r1 = std::min(bottom, y1 + h);
  const int64_t k0 = std::max(-h, y0 - r1), k1 = std::min(down, y1 - r0);
  if (r0 > r1 || k0 > k1) return;
  thread_local std::vector<StrokeRow> outline;
  thread_local std::vector<int64_t> dot_left, dot_right;
  outline.resize(static_cast<size_t>(r1 - r0 + 1));
  dot_left.resize(static_cast<size_t>(k1 - k0 + 1));
  dot_right.resize(dot_left.size());
  // The outline runs of a row come from its own half width and that of the row one step further
  // from the centre (as in outline_row): each half width is computed once.
  thread_local std::vector<int64_t> halves;
  halves.resize(outline.size() + 2);
  for (int64_t yo = r0 - 1; yo <= r1 + 1; ++yo) {
    const int64_t v = row_offset(o, yo);
    halves[static_cast<size_t>(yo - r0 + 1)] = half_width(o, v < 0 ? -v : v);
  }
  for (int64_t yo = r0; yo <= r1; ++yo) {
    const int64_t v = row_offset(o, yo);
    const int64_t half = halves[static_cast<size_t>(yo - r0 + 1)];
    const int64_t outer = halves[static_cast<size_t>(yo - r0 + 1 + (v < 0 ? -1 : 1))];
    const int64_t x0 = column_of(o, -half), x1 = column_of(o, half);
    StrokeRow& row = outline[static_cast<size_t>(yo - r0)];
    if (outer < 0) {  // top or bottom row: all of it is outline
      row = {x0, x1, x0, x1};
    } else {
      const int64_t inner = std::min(outer + 2, half);
      row = {x0, column_of(o, -inner), column_of(o, inner), x1};
    }
  }
  for (int64_t k = k0; k <= k1; ++k) {
    int64_t d0 = 0, d1 = 0;
    oval_row(dot, k, d0, d1);
    dot_left[static_cast<size_t>(k - k0)] = d0;
    dot_right[static_cast<size_t>(k - k0)] = d1;
  }
  // Rows with a doubled offset v <= 0 belong to the upper arcs, v >= 0 to the lower ones.
  const int64_t upper_last = o.top + o.b / 2, lower_first = o.top + (o.b + 1) / 2;
  for (int64_t y = y0; y <= y1; ++y) {
    const int64_t first = std::max(r0, y - down), last = std::min(r1, y + h);
    RowSpans spans;
    for (int arc = 0; arc < 2; ++arc) {
      const int64_t a0 = arc == 0 ? first : std::max(first, lower_first);
      const int64_t a1 = arc == 0 ? std::min(last, upper_last) : last;
      if (a0 > a1) continue;
      int64_t lo0 = std::numeric_limits<int64_t>::max(), lo1 = lo0;
      int64_t hi0 = std::numeric_limits<int64_t>::min(), hi1 = hi0;
      const StrokeRow* rows = outline.data() - r0;
      const int64_t* left = dot_left.data() + (y - k0);
      const int64_t* right = dot_right.data() + (y - k0);
      for (int64_t yo = a0; yo <= a1; ++yo) {
        const StrokeRow& r = rows[yo];
        const int64_t d0 = left[-yo], d1 = right[-yo];
        lo0 = std::min(lo0, r.left0 + d0);
        hi0 = std::max(hi0, r.left1 + d1);
        lo1 = std::min(lo1, r.right0 + d0);
        hi1 = std::max(hi1, r.right1 + d1);
      }
      spans.add(lo0, hi0);
      spans.add(lo1, hi1);
    }
    spans.fill(s, y, colour);
  }
}

// Solves f(t) = target for t in [lo, hi], f increasing, by Newton steps kept inside a shrinking
// bracket, starting from a guess (the neighbouring row's answer); f_and_slope(t, &slope) returns
// f(t).
template <typename F>
double solve_increasing(F f_and_slope, double target, double lo, double hi, double guess) {
  double t = guess > lo && guess < hi ? guess : 0.5 * (lo + hi);
  for (int i = 0; i < 100 && hi - lo > 1e-15; ++i) {
    double slope = 0;
    const double d = f_and_slope(t, &slope) - target;
    if (d == 0) return t;
    if (d < 0)
      lo = t;
    else
      hi = t;
    double next = slope > 0 ? t - d / slope : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::abs(next - t) < 1e-13) return next;
    t = next;
  }
  return t;
}

// The band of points within rho of the ideal ellipse with semi-axes A, B, row by row. On a row at
// height Y >= 0 above the centre its right half runs from the inner parallel curve (if the row
// crosses the band's hole) to the outer one; both curves are traced by the ellipse's angle
// parameter t, x = cos t (A +- rho B / N), y = sin t (B +- rho A / N), N = |(B cos t, A sin t)|, on
// which y increases with t. Where rho exceeds the least radius of curvature the inner curve
// crosses itself; the hole's boundary is then the part beyond the crossing point on the axis.
void parallel_curve_stroke(Surface& s, const Oval& o, int64_t w, int64_t y0, int64_t y1,
                           uint32_t colour) {
  const double A = static_cast<double>(o.a) / 2, B = static_cast<double>(o.b) / 2;
  const double rho = static_cast<double>(w) / 2;
  const double shift =
      static_cast<double>((w - 1) - 2 * (w / 2)) / 2;  // the dot's centre: 0 or -1/2
  const double cx = static_cast<double>(o.left) + A + shift;
  const double cy = static_cast<double>(o.top) + B + shift;
  constexpr double HALF_PI = 1.5707963267948966;
  auto norm = [&](double c, double sn) { return std::sqrt(B * B * c * c + A * A * sn * sn); };
  // y on the outer (sign +1) or inner (-1) curve, and its slope in t.
  auto curve_y = [&](double sign) {
    return [&, sign](double t, double* slope) {
      const double c = std::cos(t), sn = std::sin(t), n = norm(c, sn);
      *slope = c * (B + sign * rho * A * B * B / (n * n * n));
      return sn * (B + sign * rho * A / n);
    };
  };
  auto curve_x = [&](double t, double sign) {
    const double c = std::cos(t), sn = std::sin(t);
    return c * (A + sign * rho * B / norm(c, sn));
  };
  // The inner curve's usable parameter range: from or up to its crossing point, where N = rho A / B
  // (or rho B / A).
  const bool hole = rho < std::min(A, B);
  auto asin_root = [](double q) { return std::asin(std::sqrt(std::clamp(q, 0.0, 1.0))); };
  double inner_lo = 0, inner_hi = HALF_PI;
  if (hole && A >= B && rho * A > B * B)
    inner_lo = asin_root((rho * rho * A * A / (B * B) - B * B) / (A * A - B * B));
  else if (hole && B > A && rho * B > A * A)
    inner_hi = asin_root((B * B - rho * rho * B * B / (A * A)) / (B * B - A * A));
  const double far = static_cast<double>(int64_t{1} << 62);
  auto column = [&](double v, bool up) {
    v = std::clamp(v, -far, far);
    return static_cast<int64_t>(up ? std::ceil(v) : std::floor(v));
  };
  double t_out = -1, t_in = -1;
  for (int64_t y = y0; y <= y1; ++y) {
    const double Y = std::abs(static_cast<double>(y) - cy);
    if (Y > B + rho) continue;
    t_out = solve_increasing(curve_y(1), Y, 0, HALF_PI, t_out);
    const double x_out = curve_x(t_out, 1);
    double x_in = -1;
    if (hole) {
      double slope = 0;
      const double top = curve_y(-1)(inner_hi, &slope);
      if (Y < top) {
        t_in = solve_increasing(curve_y(-1), Y, inner_lo, inner_hi, t_in);
        x_in = curve_x(t_in, -1);
      }
    }
    if (x_in <= 0) {
      fill_span(s, y, column(cx - x_out, true), column(cx + x_out, false), colour);
    } else {
      fill_span(s, y, column(cx - x_out, true), column(cx - x_in, false), colour);
      fill_span(s, y, column(cx + x_in, true), column(cx + x_out, false), colour);
    }
  }
}

void wide_oval_outline(Surface& s, const Oval& o, int64_t w, uint32_t colour) {
  // The dot reaches floor(w/2) rows up and the rest down.
  const int64_t h = w / 2;
  const int64_t top = o.top - h, bottom = o.top + o.b + (w - 1 - h);
  if (std::min(w, o.b + 1) <= EXACT_STROKE_REACH) {
    const int64_t y0 = std::max<int64_t>(top, surface_clip_top(s));
    const int64_t y1 = std::min<int64_t>(bottom, surface_clip_bottom(s) - 1);
    if (y0 <= y1) exact_oval_stroke(s, o, w, y0, y1, colour);
    return;
  }
  // Each row's solution starts from the row above's, so the rows start at the surface's top
  // whatever the clip: a clipped stroke paints the same pixels as a whole one.
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t y1 = std::min<int64_t>(bottom, surface_clip_bottom(s) - 1);
  if (y0 <= y1) parallel_curve_stroke(s, o, w, y0, y1, colour);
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
  const int64_t major_min = x_major ? surface_clip_left(s) : surface_clip_top(s);
  const int64_t major_end = x_major ? surface_clip_right(s) : surface_clip_bottom(s);
  const int64_t minor_min = x_major ? surface_clip_top(s) : surface_clip_left(s);
  const int64_t minor_max = (x_major ? surface_clip_bottom(s) : surface_clip_right(s)) - 1;
  lo = std::max<int64_t>(lo, major_min);
  hi = std::min<int64_t>(hi, major_end - 1);
  if (lo > hi || minor_max < minor_min) return;

  const int64_t step = 2 * dm;
  auto minor_at = [&](int64_t m) {
    return n1 + static_cast<int64_t>(ceil_div(static_cast<i128>(2) * (m - m1) * dn - dm, step));
  };
  // First m in [a, b] where pred holds (pred monotone false -> true), or b + 1: from a guess where
  // the line reaches the minor coordinate `target`, settled by a few steps, else by bisection.
  auto first_true = [&](int64_t a, int64_t b, int64_t target, auto pred) {
    if (dn != 0) {
      const long double at = static_cast<long double>(m1) +
                             (static_cast<long double>(target) - static_cast<long double>(n1)) *
                                 static_cast<long double>(dm) / static_cast<long double>(dn);
      int64_t m = static_cast<int64_t>(std::clamp<long double>(at, static_cast<long double>(a),
                                                               static_cast<long double>(b) + 1));
      for (int steps = 0; steps < 4; ++steps) {
        if (m <= b && !pred(m)) {
          ++m;
        } else if (m > a && pred(m - 1)) {
          --m;
        } else {
          return m;
        }
      }
      // Still moving: bisect the side of the guess where the answer lies.
      if (m <= b && !pred(m))
        a = m + 1;
      else
        b = m - 1;
    }
    while (a <= b) {
      const int64_t mid = a + (b - a) / 2;
      if (pred(mid))
        b = mid - 1;
      else
        a = mid + 1;
    }
    return a;
  };
  // Every chosen minor coordinate lies between the two ends' own; only a line leaving the surface
  // across the minor axis needs its run narrowed.
  if (std::max(n1, n1 + dn) < minor_min || std::min(n1, n1 + dn) > minor_max) return;
  if (std::min(n1, n1 + dn) < minor_min || std::max(n1, n1 + dn) > minor_max) {
    const int64_t l = lo, h = hi;
    if (dn >= 0) {
      lo = first_true(l, h, minor_min, [&](int64_t m) { return minor_at(m) >= minor_min; });
      hi = first_true(l, h, minor_max + 1, [&](int64_t m) { return minor_at(m) > minor_max; }) - 1;
    } else {
      lo = first_true(l, h, minor_max, [&](int64_t m) { return minor_at(m) <= minor_max; });
      hi = first_true(l, h, minor_min - 1, [&](int64_t m) { return minor_at(m) < minor_min; }) - 1;
    }
    if (lo > hi) return;
  }

  // Walk with an exact remainder: minor = n1 + q, 2 (m - m1) dn - dm = q step - r, 0 <= r < step.
  // Every pixel of [lo, hi] is on the surface now; an x-major line paints its runs along a row.
  const i128 numerator = static_cast<i128>(2) * (lo - m1) * dn - dm;
  int64_t q = static_cast<int64_t>(ceil_div(numerator, step));
  int64_t r = static_cast<int64_t>(static_cast<i128>(q) * step - numerator);
  uint32_t* pixels = s.pixels.data();
  const int64_t width = s.width;
  int64_t run_start = lo;
  for (int64_t m = lo; m <= hi; ++m) {
    const int64_t n = n1 + q;
    r -= 2 * dn;
    if (r < 0) {
      ++q;
      r += step;
    } else if (r >= step) {
      --q;
      r -= step;
    }
    if (!x_major) {
      if (tile_allows(s, n, m)) pixels[m * width + n] = colour;
    } else if (n1 + q != n || m == hi) {
      if (s.clip.tiles != nullptr)
        fill_tiles(s, n, run_start, m, colour);
      else
        fill_pixels(pixels + n * width + run_start, m - run_start + 1, colour);
      run_start = m + 1;
    }
  }
}

// Narrows [x0, x1] to the pixel columns x with k x + c within [lo, hi]: the bound met first from
// the left counts inside, the other outside (the top-left rule along a row); k != 0.
int64_t clamp_column(i128 v) {
  constexpr i128 FAR = i128{1} << 62;
  return static_cast<int64_t>(std::clamp(v, -FAR, FAR));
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
  constexpr int64_t FAR = int64_t{1} << 62;
  x0 = std::max(x0, ceil_clamped(first, -FAR, FAR));
  x1 = std::min(x1, ceil_clamped(end, -FAR, FAR) - 1);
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
struct Strip {
  int64_t x1, y1, dx, dy, w, root;
  i128 length2;
  bool whole_length;
  long double length;
  int64_t top, bottom;  // rows it can reach
};

Strip make_strip(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w) {
  Strip st{};
  st.x1 = x1;
  st.y1 = y1;
  st.dx = x2 - x1;
  st.dy = y2 - y1;
  st.w = w;
  st.length2 = static_cast<i128>(st.dx) * st.dx + static_cast<i128>(st.dy) * st.dy;
  st.root = isqrt(static_cast<u128>(st.length2));
  st.whole_length = static_cast<i128>(st.root) * st.root == st.length2;
  st.length = std::sqrt(static_cast<long double>(st.length2));
  const int64_t reach = w / 2 + 1;
  st.top = std::min(y1, y2) - reach;
  st.bottom = std::max(y1, y2) + reach;
  if (st.length2 == 0) st.top = st.bottom + 1;  // a point has no strip
  return st;
}

// The strip's columns on row y; false when it misses the row.
bool strip_row(const Strip& st, int64_t y, int64_t& x0, int64_t& xe) {
  if (y < st.top || y > st.bottom) return false;
  const int64_t dx = st.dx, dy = st.dy, x1 = st.x1, y1 = st.y1, w = st.w;
  // Level and upright strips are bands: columns (or rows) min .. max - 1, and w rows (or columns)
  // from floor(w/2) before the segment.
  if (dy == 0) {
    if (y < y1 - w / 2 || y > y1 - w / 2 + w - 1) return false;
    x0 = std::min(x1, x1 + dx);
    xe = std::max(x1, x1 + dx) - 1;
    return true;
  }
  if (dx == 0) {
    if (y < std::min(y1, y1 + dy) || y > std::max(y1, y1 + dy) - 1) return false;
    x0 = x1 - w / 2;
    xe = x1 - w / 2 + w - 1;
    return true;
  }
  x0 = std::numeric_limits<int64_t>::min() / 2;
  xe = std::numeric_limits<int64_t>::max() / 2;
  // Along: dx (x - x1) + dy (y - y1) within [0, length^2].
  const i128 along_c = static_cast<i128>(dy) * (y - y1) - static_cast<i128>(dx) * x1;
  if (dx != 0)
    narrow_exact(dx, along_c, 0, st.length2, x0, xe);
  else if (!row_within(static_cast<i128>(dy) * (y - y1), dy, 0, st.length2))
    return false;
  // Across: 2 (dx (y - y1) - dy (x - x1)) within [-w length, w length].
  const i128 across_c = 2 * (static_cast<i128>(dx) * (y - y1) + static_cast<i128>(dy) * x1);
  if (st.whole_length || dy == 0) {
    const i128 bound = static_cast<i128>(w) * st.root;
    if (dy != 0)
      narrow_exact(-2 * static_cast<i128>(dy), across_c, -bound, bound, x0, xe);
    else if (!row_within(across_c, 2 * static_cast<i128>(dx), -bound, bound))
      return false;
  } else {
    const long double bound = static_cast<long double>(w) * st.length;
    narrow_float(-2.0L * static_cast<long double>(dy), static_cast<long double>(across_c), -bound,
                 bound, x0, xe);
  }
  return x0 <= xe;
}

// A wide pen's path: strips along its segments and dots on its points, painted row by row with
// every pixel once however much the pieces overlap.
void wide_path(Surface& s, const Strip* strips, int strip_count, const Oval* dots, int dot_count,
               uint32_t colour) {
  int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
  for (int i = 0; i < strip_count; ++i) {
    top = std::min(top, strips[i].top);
    bottom = std::max(bottom, strips[i].bottom);
  }
  for (int i = 0; i < dot_count; ++i) {
    top = std::min(top, dots[i].top);
    bottom = std::max(bottom, dots[i].top + dots[i].b);
  }
  const int64_t y0 = std::max<int64_t>(top, surface_clip_top(s));
  const int64_t y1 = std::min<int64_t>(bottom, surface_clip_bottom(s) - 1);
  int64_t dot_x0[4] = {}, dot_x1[4] = {};
  bool dot_found[4] = {};
  for (int64_t y = y0; y <= y1; ++y) {
    RowSpans spans;
    int64_t x0 = 0, x1 = 0;
    for (int i = 0; i < strip_count; ++i)
      if (strip_row(strips[i], y, x0, x1)) spans.add(x0, x1);
    // Every dot has the same shape: dots on one row share its columns, shifted.
    for (int i = 0; i < dot_count; ++i) {
      int same = 0;
      while (same < i && dots[same].top != dots[i].top) ++same;
      if (same < i) {
        if (dot_found[same])
          spans.add(dot_x0[same] + dots[i].left - dots[same].left,
                    dot_x1[same] + dots[i].left - dots[same].left);
        dot_found[i] = dot_found[same];
        dot_x0[i] = dot_x0[same];
        dot_x1[i] = dot_x1[same];
        continue;
      }
      dot_found[i] = oval_row(dots[i], y, dot_x0[i], dot_x1[i]);
      if (dot_found[i]) spans.add(dot_x0[i], dot_x1[i]);
    }
    spans.fill(s, y, colour);
  }
}

// Closed outline through the corners with a pen of width w: a strip per edge, a dot per corner.
void wide_closed_outline(Surface& s, const int64_t* xs, const int64_t* ys, int count, int64_t w,
                         uint32_t colour) {
  Strip strips[4];
  Oval dots[4];
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    strips[i] = make_strip(xs[i], ys[i], xs[j], ys[j], w);
    dots[i] = dot_oval(xs[i], ys[i], w);
  }
  wide_path(s, strips, count, dots, count, colour);
}

// The ring through the corner pixels (x0, y0) and (x1, y1) with a pen of width w: the four edges'
// strips are bands, and the corners' dots matter only on the rows above and below the upright
// bands, where each extends its level band outward. The same pixels as strips and dots.
void wide_box_outline(Surface& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t w,
                      uint32_t colour) {
  const int64_t h = w / 2;
  const Oval dot = dot_oval(0, 0, w);
  const bool level = x1 > x0, upright = y1 > y0;  // edges of nonzero length
  const int64_t top = std::max<int64_t>(y0 - h, surface_clip_top(s));
  const int64_t bottom = std::min<int64_t>(y1 - h + w - 1, surface_clip_bottom(s) - 1);
  for (int64_t y = top; y <= bottom; ++y) {
    RowSpans spans;
    const bool in_top = y >= y0 - h && y <= y0 - h + w - 1;
    const bool in_bottom = y >= y1 - h && y <= y1 - h + w - 1;
    if (level && (in_top || in_bottom)) spans.add(x0, x1 - 1);
    if (upright && y >= y0 && y <= y1 - 1) {
      spans.add(x0 - h, x0 - h + w - 1);
      spans.add(x1 - h, x1 - h + w - 1);
    } else {
      int64_t d0 = 0, d1 = 0;
      for (const int64_t corner_row : {y0, y1}) {
        if (!oval_row(dot, y - corner_row, d0, d1)) continue;
        spans.add(x0 + d0, x0 + d1);
        spans.add(x1 + d0, x1 + d1);
      }
    }
    spans.fill(s, y, colour);
  }
}

void thin_closed_outline(Surface& s, const int64_t* xs, const int64_t* ys, int count,
                         uint32_t colour) {
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    thin_line(s, xs[i], ys[i], xs[j], ys[j], colour);
  }
}

// Corners within this reach keep every product of the edge stepping below 2^60.
constexpr int64_t SMALL_COORD = int64_t{1} << 29;

// An edge's crossing column ceil((xa (yb - ya) + (y - ya) (xb - xa)) / (yb - ya)) from row to row:
// the quotient and remainder advance by the slope's floor quotient and remainder, in 64 bits.
struct EdgeStep {
  int64_t column, remainder, step, step_remainder, rows;

  EdgeStep(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int64_t y) {
    rows = yb - ya;
    const int64_t dx = xb - xa;
    const int64_t n = xa * rows + (y - ya) * dx;
    column = n / rows + (n % rows != 0 && n > 0 ? 1 : 0);
    remainder = column * rows - n;  // in [0, rows)
    step = dx / rows - (dx % rows < 0 ? 1 : 0);
    step_remainder = dx - step * rows;  // in [0, rows)
  }
  void next() {
    column += step;
    remainder -= step_remainder;
    if (remainder < 0) {
      ++column;
      remainder += rows;
    }
  }
};

// The triangle's interior for corners within SMALL_COORD: rows from the top corner down to the
// bottom one (exclusive) run between the long edge and one of the two short ones, each taken top
// inclusive, as in the general case below.
void small_triangle_fill(Surface& s, uint32_t colour, const int64_t* xs, const int64_t* ys) {
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return ys[a] < ys[b]; });
  const int64_t x0 = xs[order[0]], y0 = ys[order[0]], x1 = xs[order[1]], y1 = ys[order[1]],
                x2 = xs[order[2]], y2 = ys[order[2]];
  const int64_t first = std::max<int64_t>(y0, surface_clip_top(s));
  const int64_t end = std::min<int64_t>(y2, surface_clip_bottom(s));
  if (first >= end) return;
  EdgeStep long_edge(x0, y0, x2, y2, first);
  auto fill_between = [&](EdgeStep& a, EdgeStep& b, int64_t from, int64_t to) {
    for (int64_t y = from; y < to; ++y) {
      fill_span(s, y, std::min(a.column, b.column), std::max(a.column, b.column) - 1, colour);
      a.next();
      b.next();
    }
  };
  if (first < y1) {
    EdgeStep upper(x0, y0, x1, y1, first);
    fill_between(long_edge, upper, first, std::min(y1, end));
  }
  if (y1 < y2 && std::max(first, y1) < end) {
    EdgeStep lower(x1, y1, x2, y2, std::max(first, y1));
    fill_between(long_edge, lower, std::max(first, y1), end);
  }
}

}  // namespace

void raster_triangle_fill(Surface& surface, uint32_t colour, const int64_t xs_in[3],
                          const int64_t ys_in[3]) {
  int64_t xs[3], ys[3];
  bool small = true;
  for (int i = 0; i < 3; ++i) {
    xs[i] = clamp_coord(xs_in[i]);
    ys[i] = clamp_coord(ys_in[i]);
    small = small && std::abs(xs[i]) <= SMALL_COORD && std::abs(ys[i]) <= SMALL_COORD;
  }
  if (small) {
    small_triangle_fill(surface, colour, xs, ys);
    return;
  }
  const int64_t y0 = std::max<int64_t>(*std::min_element(ys, ys + 3), surface_clip_top(surface));
  const int64_t y1 = std::min<int64_t>(*std::max_element(ys, ys + 3), surface_clip_bottom(surface));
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
  const int64_t w = pen_width(pen);
  if (w <= 1 && !brush.hollow && brush.colour == pen.colour) {
    fill_box(surface, l, t, r - 1, b - 1, pen.colour);  // ring and inside in one colour
    return;
  }
  if (!brush.hollow) fill_box(surface, l + 1, t + 1, r - 2, b - 2, brush.colour);
  if (w <= 1) {
    fill_box(surface, l, t, r - 1, t, pen.colour);
    fill_box(surface, l, b - 1, r - 1, b - 1, pen.colour);
    fill_box(surface, l, t, l, b - 1, pen.colour);
    fill_box(surface, r - 1, t, r - 1, b - 1, pen.colour);
    return;
  }
  wide_box_outline(surface, l, t, r - 1, b - 1, w, pen.colour);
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
  if (w <= 1 && !brush.hollow && brush.colour == pen.colour) return;  // the outline is in the fill
  if (w > 1) {
    wide_oval_outline(surface, o, w, pen.colour);
    return;
  }
  const int64_t y0 = std::max<int64_t>(t, surface_clip_top(surface));
  const int64_t y1 = std::min<int64_t>(b - 1, surface_clip_bottom(surface) - 1);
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
  const Strip strip = make_strip(x1, y1, x2, y2, w);
  const Oval dots[2] = {dot_oval(x1, y1, w), dot_oval(x2, y2, w)};
  wide_path(surface, &strip, 1, dots, x1 != x2 || y1 != y2 ? 2 : 1, pen.colour);
}

void raster_pixel(Surface& surface, int64_t x, int64_t y, uint32_t colour) {
  fill_span(surface, y, x, x, colour);
}
