// The redraw cache (kit/redraw_cache.h).
#include "kit/redraw_cache.h"

#include <algorithm>
#include <cstring>

#include "kit/vexlo_state.h"

namespace {

// Far more than a pass of the game draws (about 12,000 requests at night with lit windows).
constexpr size_t MAX_RUN_REQUESTS = 1 << 16;

// A snapshot costs a copy of the picture to take and another to restore: not worth it for the
// few requests before something that changes on every pass (the twinkling stars at night).
constexpr size_t MIN_SNAPSHOT_REQUESTS = 16;
// After a run that matched too little for a snapshot, the next one records only its start: enough
// to see whether the passes have begun to repeat, without copying every request of a scene that
// changes early on each pass.
constexpr size_t PROBE_REQUESTS = 64;

bool same(const vexlo_redraw_cache& cache, const vexlo_cached_request& a,
          const vexlo_cached_request& b) {
  const vexlo_draw_request& p = a.request;
  const vexlo_draw_request& q = b.request;
  if (p.kind != q.kind || p.colour != q.colour || p.width != q.width || p.x1 != q.x1 ||
      p.y1 != q.y1 || p.x2 != q.x2 || p.x3 != q.x3 || p.y3 != q.y3 || a.origin_x != b.origin_x ||
      a.origin_y != b.origin_y)
    return false;
  if (p.kind != VEXLO_SHAPE_TEXT) return p.y2 == q.y2;
  return a.text_length == b.text_length &&
         cache.previous_texts.compare(a.text_offset, a.text_length, cache.current_texts,
                                      b.text_offset, b.text_length) == 0;
}

void record(vexlo_redraw_cache& cache, vexlo_cached_request& entry,
            const vexlo_draw_request& request) {
  entry.request = request;
  entry.text_offset = cache.current_texts.size();
  entry.text_length = 0;
  if (request.kind == VEXLO_SHAPE_TEXT) {
    if (request.text != nullptr) cache.current_texts += request.text;
    entry.text_length = cache.current_texts.size() - entry.text_offset;
    entry.request.text = nullptr;
  }
  entry.origin_x = vexlo_state.origin_x;
  entry.origin_y = vexlo_state.origin_y;
}

void rasterize(vexlo_redraw_cache& cache, const vexlo_cached_request& entry) {
  vexlo_draw_request request = entry.request;
  std::string text;
  if (request.kind == VEXLO_SHAPE_TEXT) {
    text.assign(cache.current_texts, entry.text_offset, entry.text_length);
    request.text = text.c_str();
  }
  vexlo_rasterize(request, entry.origin_x, entry.origin_y);
  ++cache.rasterized;
}

// The first row below a full clear, or -1 if the request is none.
int64_t rows_cleared(const vexlo_draw_request& request) {
  if (request.kind != VEXLO_SHAPE_RECTANGLE || request.width != 0) return -1;
  const Surface& picture = vexlo_state.picture;
  const int64_t left = int64_t{vexlo_state.origin_x} + request.x1;
  const int64_t right = int64_t{vexlo_state.origin_x} + request.x2 + 1;
  const int64_t top = int64_t{vexlo_state.origin_y} - request.y1;
  const int64_t bottom = int64_t{vexlo_state.origin_y} - request.y2 + 1;
  if (left > 0 || right < picture.width || top > 0 || bottom <= 0) return -1;
  return std::min<int64_t>(bottom, picture.height);
}

// Draws the `held` requests at the start of this run: from the snapshot if it covers no more of
// them, else all from the clear on. Then the snapshot is made to cover exactly these.
void release_held(vexlo_redraw_cache& cache) {
  const size_t held = cache.held;
  Surface& picture = vexlo_state.picture;
  // The snapshot must show this run's start: one made from more requests than matched now
  // shows requests this run does not make.
  if (held < cache.snapshot_requests || cache.snapshot.pixels.size() != picture.pixels.size())
    cache.snapshot_requests = 0;
  size_t from = 0;
  if (cache.snapshot_requests > 0) {
    std::copy(cache.snapshot.pixels.begin(), cache.snapshot.pixels.end(), picture.pixels.begin());
    from = cache.snapshot_requests;
    cache.restored += static_cast<int64_t>(from);
  }
  for (size_t i = from; i < held; ++i) rasterize(cache, cache.current[i]);
  cache.record_limit = held >= MIN_SNAPSHOT_REQUESTS ? MAX_RUN_REQUESTS : PROBE_REQUESTS;
  if (held >= MIN_SNAPSHOT_REQUESTS && held != cache.snapshot_requests) {
    cache.snapshot = picture;
    cache.snapshot_requests = held;
  }
  cache.holding = false;
  cache.held = 0;
}

// A full clear starts a new run, to be compared with the one it ends.
void start_run(vexlo_redraw_cache& cache, int64_t cleared_to) {
  cache.previous.swap(cache.current);
  cache.current.clear();
  cache.previous_texts.swap(cache.current_texts);
  cache.current_texts.clear();
  const Surface& picture = vexlo_state.picture;
  const auto below_begin = picture.pixels.begin() + cleared_to * picture.width;
  const bool below_same =
      cleared_to == cache.below_from_row &&
      std::equal(below_begin, picture.pixels.end(), cache.below.begin(), cache.below.end());
  if (!below_same) {
    cache.below_from_row = cleared_to;
    cache.below.assign(below_begin, picture.pixels.end());
    // The snapshot holds the old rows below the clear: it no longer shows what these calls draw.
    cache.snapshot_requests = 0;
  }
  cache.in_run = true;
  cache.holding = true;
  cache.held = 0;
  if (cache.record_limit == 0) cache.record_limit = MAX_RUN_REQUESTS;
}

}  // namespace

void vexlo_cached_render(const vexlo_draw_request& request) {
  vexlo_redraw_cache& cache = vexlo_state.redraw_cache;
  if (!cache.enabled) {
    vexlo_rasterize(request, vexlo_state.origin_x, vexlo_state.origin_y);
    ++cache.rasterized;
    return;
  }
  const int64_t cleared_to = rows_cleared(request);
  if (cleared_to >= 0) {
    vexlo_settle_picture();
    start_run(cache, cleared_to);
  }
  if (!cache.in_run) {
    vexlo_rasterize(request, vexlo_state.origin_x, vexlo_state.origin_y);
    ++cache.rasterized;
    return;
  }
  const size_t index = cache.current.size();
  if (index >= cache.record_limit && !cache.holding) {
    vexlo_rasterize(request, vexlo_state.origin_x, vexlo_state.origin_y);
    ++cache.rasterized;
    return;
  }
  cache.current.emplace_back();
  record(cache, cache.current.back(), request);
  if (cache.holding) {
    if (index < cache.previous.size() && same(cache, cache.previous[index], cache.current[index])) {
      ++cache.held;
      return;
    }
    release_held(cache);
  }
  rasterize(cache, cache.current[index]);
}

void vexlo_settle_picture() {
  vexlo_redraw_cache& cache = vexlo_state.redraw_cache;
  if (cache.holding) release_held(cache);
}

void vexlo_set_redraw_cache(bool on) {
  vexlo_settle_picture();
  vexlo_redraw_cache fresh;
  fresh.enabled = on;
  fresh.rasterized = vexlo_state.redraw_cache.rasterized;
  fresh.restored = vexlo_state.redraw_cache.restored;
  vexlo_state.redraw_cache = std::move(fresh);
}
