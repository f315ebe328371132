// The redraw cache. A pass of a game clears the picture and draws nearly the same requests as the
// pass before, in the same order. After a full clear the cache records the run's requests instead
// of drawing them, lines them up with the previous run's, and gathers the boxes of the requests
// that were added, removed or changed into a damaged region. A pixel outside that region is
// touched by the same requests in the same order in both runs, so it already shows the new
// picture; when the picture is read (vexlo_settle_picture) the new run is drawn again clipped to
// the damaged region only. Calls, corrections, log lines and the trace are untouched: only
// rasterizing is saved, and the pixels are those of drawing everything.
//
// A full clear is a filled rectangle over the whole width of the picture from its top row. The
// rows below it start each run as the run before left them; they are compared with those below
// the previous clear, and what differs there is damaged too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/render.h"
#include "platform/surface.h"

// Everything that decides a request's pixels, compared as a whole.
struct vexlo_request_key {
  int32_t kind;
  int32_t colour;
  int32_t width;
  int32_t x1, y1, x2, y2, x3, y3;
  int32_t origin_x, origin_y;
  int32_t text_length;  // a text request: its bytes, in its run's text store
};

// The picture's pixels a request can touch: columns left..right-1, rows top..bottom-1 (empty when
// left >= right); `known` is false until it has been worked out.
struct vexlo_request_box {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  bool known = false;
};

struct vexlo_cached_request {
  vexlo_request_key key;
  uint32_t text_offset = 0;  // a text request's bytes (and a terminating zero) in the text store
  vexlo_request_box box;
};

// The damaged region: tiles of the picture, one bit each.
enum { VEXLO_DAMAGE_TILE = SURFACE_CLIP_TILE, VEXLO_DAMAGE_ROWS = 64 };
struct vexlo_damage {
  uint64_t rows[VEXLO_DAMAGE_ROWS] = {};  // bit x of row y: tile (x, y) is damaged
  uint64_t columns = 0;                   // the columns with a damaged tile
  uint64_t row_bits = 0;                  // the rows with a damaged tile
  int tiles = 0;                          // how many are
  bool any = false;
};

// A box of the picture (right and bottom exclusive).
struct vexlo_picture_box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct vexlo_redraw_cache {
  bool enabled = false;    // hosts that read the picture only through vexlo_settle_picture
  bool in_run = false;     // a full clear has been drawn
  bool deferred = false;   // this run is recorded, not drawn: the picture shows the previous run
  bool recording = false;  // this run's requests are kept for the next run to compare
  size_t matched = 0;      // previous[0..matched) are lined up with this run so far
  std::vector<vexlo_cached_request> previous;  // the previous run, from its clear
  std::vector<vexlo_cached_request> current;   // this run so far
  std::string previous_texts;  // the texts of each run's text requests, one after the other
  std::string current_texts;
  // Where previous[index_from..index_end) are, by their key's hash: built when the runs part.
  std::vector<uint32_t> index_heads;
  std::vector<uint32_t> index_next;
  size_t index_from = 0;
  size_t index_end = 0;
  vexlo_damage damage;
  int64_t below_from_row = -1;  // the rows the last clear did not cover, as they were then
  std::vector<uint32_t> below;
  // What changed in the picture since the host last took it (vexlo_take_picture_change).
  vexlo_picture_box changed;
  bool changed_any = false;
  int64_t rasterized = 0;  // requests drawn, each clipped piece counted, for tests and benchmarks
  int64_t restored = 0;    // requests of deferred runs that were never drawn again
};

// Renders the request through the cache (or directly while it is off); sets nothing else.
void vexlo_cached_render(const vexlo_draw_request& request);
// Draws what the cache holds back, so that the picture is complete. Every reader of the picture
// calls this first while the cache is on.
void vexlo_settle_picture();
// Turns the cache on or off (off settles the picture and forgets the runs).
void vexlo_set_redraw_cache(bool on);
// Settles the picture and returns the box of what may have changed in it since the last call
// (false: nothing did).
bool vexlo_take_picture_change(vexlo_picture_box* box);

// The box of the picture's pixels that the request can touch at the given origin, on the picture
// (kit/draw.cpp).
vexlo_picture_box vexlo_request_bounds(const vexlo_draw_request& request, int32_t origin_x,
                                       int32_t origin_y, const Surface& picture);
// Rasterizes one request into the picture at the given origin (kit/draw.cpp).
void vexlo_rasterize(const vexlo_draw_request& request, int32_t origin_x, int32_t origin_y);
