// The redraw cache. A pass of a game typically clears the picture and then draws its background
// (sky, mountains, buildings) exactly as the pass before did. After a full clear the cache holds
// back every request that repeats the previous pass's request at the same place in the run; at
// the first one that differs, or when the picture is read, it restores the picture as it stood
// after the repeated run (one copy) and draws only the rest. Calls, corrections, log lines and the
// trace are untouched: only rasterizing is saved, and the pixels are the same.
//
// A full clear is a filled rectangle over the whole width of the picture from its top row. The
// rows below it are compared with those below the previous clear, so that what was drawn there
// in between counts as a change too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/render.h"
#include "platform/surface.h"

struct vexlo_cached_request {
  vexlo_draw_request request{};  // a text request's text is in its run's text store
  size_t text_offset = 0;
  size_t text_length = 0;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
};

struct vexlo_redraw_cache {
  bool enabled = false;     // hosts that read the picture only through vexlo_settle_picture
  bool in_run = false;      // a full clear has been drawn
  bool holding = false;     // requests of this run are held back, all equal to the previous run's
  size_t held = 0;          // how many
  size_t record_limit = 0;  // this run records only so many requests (kit/redraw_cache.cpp)
  std::vector<vexlo_cached_request> previous;  // the previous run, from its clear
  std::vector<vexlo_cached_request> current;   // this run so far
  std::string previous_texts;  // the texts of each run's text requests, one after the other
  std::string current_texts;
  Surface snapshot;  // the picture after previous[0..snapshot_requests)
  size_t snapshot_requests = 0;
  int64_t below_from_row = -1;  // the rows the last clear did not cover, as they were then
  std::vector<uint32_t> below;
  int64_t rasterized = 0;  // requests drawn, for tests and benchmarks
  int64_t restored = 0;    // requests replaced by restoring the snapshot
};

// Renders the request through the cache (or directly while it is off); sets nothing else.
void vexlo_cached_render(const vexlo_draw_request& request);
// Draws what the cache holds back, so that the picture is complete. Every reader of the picture
// calls this first while the cache is on.
void vexlo_settle_picture();
// Turns the cache on or off (off settles the picture and forgets the runs).
void vexlo_set_redraw_cache(bool on);

// Rasterizes one request into the picture at the given origin (kit/draw.cpp).
void vexlo_rasterize(const vexlo_draw_request& request, int32_t origin_x, int32_t origin_y);
