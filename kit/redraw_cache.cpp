// The redraw cache (kit/redraw_cache.h).
#include "kit/redraw_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "kit/vexlo_state.h"

namespace {

// Far more than a pass of the game draws (about 12,000 requests at night with lit windows).
constexpr size_t MAX_RUN_REQUESTS = 1 << 16;
// How far ahead in the previous run a request is first looked for one by one, and how many
// entries of a hash chain are looked at after that.
constexpr size_t LOOK_AHEAD = 8;
constexpr int MAX_CHAIN_STEPS = 64;
// A request missing from the previous run is looked for among so many requests after the point
// reached (hashed into so many buckets).
constexpr size_t INDEX_WINDOW = 2048;
constexpr size_t INDEX_BUCKETS = 4096;
// A run that has damaged more tiles than this is drawn at once, and the rest of it as it comes:
// re-drawing nearly all of the picture clipped costs more than drawing it.
constexpr int MAX_DAMAGED_TILES_PERCENT = 70;
constexpr uint32_t NO_ENTRY = 0xffffffffu;

int tile_columns(const Surface& picture) {
  return (picture.width + VEXLO_DAMAGE_TILE - 1) / VEXLO_DAMAGE_TILE;
}
int tile_rows(const Surface& picture) {
  return (picture.height + VEXLO_DAMAGE_TILE - 1) / VEXLO_DAMAGE_TILE;
}

// Whether the damage tiles can cover the picture; a larger picture is always drawn directly.
bool picture_fits_tiles(const Surface& picture) {
  return picture.width > 0 && picture.height > 0 && tile_columns(picture) <= 64 &&
         tile_rows(picture) <= VEXLO_DAMAGE_ROWS;
}

// Bits first..last (0 <= first <= last <= 63); 2 << 63 wraps to 0, which leaves all bits up to 63.
inline uint64_t tile_span(int first, int last) {
  return ((uint64_t{2} << last) - 1) & ~((uint64_t{1} << first) - 1);
}

bool box_empty(const vexlo_request_box& box) {
  return box.left >= box.right || box.top >= box.bottom;
}

// Marks the box's tiles; returns how many were not marked before.
int add_damage(vexlo_damage& damage, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left >= right || top >= bottom) return 0;
  const int tx0 = left / VEXLO_DAMAGE_TILE, tx1 = (right - 1) / VEXLO_DAMAGE_TILE;
  const int ty0 = top / VEXLO_DAMAGE_TILE, ty1 = (bottom - 1) / VEXLO_DAMAGE_TILE;
  const uint64_t span = tile_span(tx0, tx1);
  int added = 0;
  for (int ty = ty0; ty <= ty1; ++ty) {
    added += std::popcount(span & ~damage.rows[ty]);
    damage.rows[ty] |= span;
  }
  damage.columns |= span;
  damage.row_bits |= tile_span(ty0, ty1);
  damage.any = true;
  damage.tiles += added;
  return added;
}

// The damaged tiles that the box meets, as a box of the picture (tile-aligned, on the picture);
// empty when it meets none.
SurfaceClip damage_within(const vexlo_damage& damage, const vexlo_request_box& box,
                          const Surface& picture) {
  // The box is on the picture: unsigned division is a shift.
  constexpr unsigned T = VEXLO_DAMAGE_TILE;
  const uint64_t span = tile_span(static_cast<int>(static_cast<unsigned>(box.left) / T),
                                  static_cast<int>(static_cast<unsigned>(box.right - 1) / T));
  const int ty0 = static_cast<int>(static_cast<unsigned>(box.top) / T);
  const int ty1 = static_cast<int>(static_cast<unsigned>(box.bottom - 1) / T);
  SurfaceClip clip;
  clip.right = clip.bottom = 0;
  // Most requests are small and nowhere near the damage.
  if (ty0 == ty1 && (damage.rows[ty0] & span) == 0) return clip;
  if ((damage.columns & span) == 0 || (damage.row_bits & tile_span(ty0, ty1)) == 0) return clip;
  uint64_t columns = 0;
  int first_row = -1, last_row = -1;
  for (int ty = ty0; ty <= ty1; ++ty) {
    const uint64_t met = damage.rows[ty] & span;
    if (met == 0) continue;
    if (first_row < 0) first_row = ty;
    last_row = ty;
    columns |= met;
  }
  if (first_row < 0) return clip;
  clip.left = std::countr_zero(columns) * VEXLO_DAMAGE_TILE;
  clip.right = std::min((64 - std::countl_zero(columns)) * VEXLO_DAMAGE_TILE, picture.width);
  clip.top = first_row * VEXLO_DAMAGE_TILE;
  clip.bottom = std::min((last_row + 1) * VEXLO_DAMAGE_TILE, picture.height);
  clip.tiles = damage.rows;
  return clip;
}

// Of the fields that tell requests apart most often; equal keys always hash alike.
uint64_t key_hash(const vexlo_request_key& key) {
  const uint64_t a =
      (uint64_t{static_cast<uint32_t>(key.x1)} << 32) | static_cast<uint32_t>(key.y1);
  const uint64_t b =
      (uint64_t{static_cast<uint32_t>(key.x2)} << 32) | static_cast<uint32_t>(key.y2);
  const uint64_t h =
      (a ^ (b * 0x9e3779b97f4a7c15ull) ^ static_cast<uint32_t>(key.colour << 8 | key.kind)) *
      0xff51afd7ed558ccdull;
  return h ^ (h >> 32);
}

bool same(const vexlo_cached_request& a, const std::string& a_texts, const vexlo_cached_request& b,
          const std::string& b_texts) {
  if (std::memcmp(&a.key, &b.key, sizeof a.key) != 0) return false;
  return a.key.kind != VEXLO_SHAPE_TEXT ||
         std::memcmp(a_texts.data() + a.text_offset, b_texts.data() + b.text_offset,
                     static_cast<size_t>(a.key.text_length)) == 0;
}

vexlo_draw_request request_of(const vexlo_cached_request& entry, const std::string& texts) {
  vexlo_draw_request request{};
  request.kind = entry.key.kind;
  request.colour = entry.key.colour;
  request.width = entry.key.width;
  request.x1 = entry.key.x1;
  request.y1 = entry.key.y1;
  request.x2 = entry.key.x2;
  if (entry.key.kind == VEXLO_SHAPE_TEXT)
    request.text = texts.data() + entry.text_offset;
  else
    request.y2 = entry.key.y2;
  request.x3 = entry.key.x3;
  request.y3 = entry.key.y3;
  return request;
}

[[gnu::noinline]] void work_out_box(vexlo_cached_request& entry, const std::string& texts) {
  const vexlo_picture_box b = vexlo_request_bounds(request_of(entry, texts), entry.key.origin_x,
                                                   entry.key.origin_y, vexlo_state.picture);
  entry.box = {static_cast<int16_t>(b.left), static_cast<int16_t>(b.top),
               static_cast<int16_t>(b.right), static_cast<int16_t>(b.bottom), true};
}

inline const vexlo_request_box& known_box(vexlo_cached_request& entry, const std::string& texts) {
  if (!entry.box.known) [[unlikely]]
    work_out_box(entry, texts);
  return entry.box;
}

void note_change(vexlo_redraw_cache& cache, const vexlo_picture_box& box) {
  if (box.left >= box.right || box.top >= box.bottom) return;
  if (!cache.changed_any) {
    cache.changed = box;
    cache.changed_any = true;
    return;
  }
  cache.changed.left = std::min(cache.changed.left, box.left);
  cache.changed.top = std::min(cache.changed.top, box.top);
  cache.changed.right = std::max(cache.changed.right, box.right);
  cache.changed.bottom = std::max(cache.changed.bottom, box.bottom);
}

void note_whole_change(vexlo_redraw_cache& cache) {
  const Surface& picture = vexlo_state.picture;
  note_change(cache, {0, 0, picture.width, picture.height});
}

void draw_now(const vexlo_draw_request& request) {
  vexlo_rasterize(request, vexlo_state.origin_x, vexlo_state.origin_y);
  ++vexlo_state.redraw_cache.rasterized;
  note_whole_change(vexlo_state.redraw_cache);
}

// The first row below a full clear, or -1 if the request is none.
int64_t rows_cleared(const vexlo_draw_request& request) {
  if (request.kind != VEXLO_SHAPE_RECTANGLE || request.width != 0) return -1;
  const Surface& picture = vexlo_state.picture;
  if (int64_t{vexlo_state.origin_x} + request.x1 > 0) return -1;  // most requests stop here
  const int64_t right = int64_t{vexlo_state.origin_x} + request.x2 + 1;
  const int64_t top = int64_t{vexlo_state.origin_y} - request.y1;
  const int64_t bottom = int64_t{vexlo_state.origin_y} - request.y2 + 1;
  if (right < picture.width || top > 0 || bottom <= 0) return -1;
  return std::min<int64_t>(bottom, picture.height);
}

// Indexes the previous run's requests from `from` on, as far as INDEX_WINDOW of them.
void build_index(vexlo_redraw_cache& cache, size_t from) {
  const size_t end = std::min(cache.previous.size(), from + INDEX_WINDOW);
  cache.index_heads.assign(INDEX_BUCKETS, NO_ENTRY);
  cache.index_next.resize(INDEX_WINDOW);
  // From the back, so that each chain runs forward through the run.
  for (size_t i = end; i-- > from;) {
    const size_t b = key_hash(cache.previous[i].key) & (INDEX_BUCKETS - 1);
    cache.index_next[i - from] = cache.index_heads[b];
    cache.index_heads[b] = static_cast<uint32_t>(i);
  }
  cache.index_from = from;
  cache.index_end = end;
}

// The first request of the previous run from `from` on that equals the entry, or NO_ENTRY. Past
// the few next ones, only the requests of a window ahead are looked at.
uint32_t find_ahead(vexlo_redraw_cache& cache, const vexlo_cached_request& entry, size_t from) {
  const size_t n = cache.previous.size();
  const size_t near_end = std::min(n, from + LOOK_AHEAD);
  for (size_t i = from; i < near_end; ++i)
    if (same(cache.previous[i], cache.previous_texts, entry, cache.current_texts))
      return static_cast<uint32_t>(i);
  if (near_end >= n) return NO_ENTRY;
  // The window is made again once the run has gone past half of it.
  if (cache.index_end <= cache.index_from || from < cache.index_from ||
      from > cache.index_from + INDEX_WINDOW / 2)
    build_index(cache, from);
  uint32_t i = cache.index_heads[key_hash(entry.key) & (INDEX_BUCKETS - 1)];
  for (int steps = 0; i != NO_ENTRY && steps < MAX_CHAIN_STEPS;
       ++steps, i = cache.index_next[i - cache.index_from])
    if (i >= near_end && same(cache.previous[i], cache.previous_texts, entry, cache.current_texts))
      return i;
  return NO_ENTRY;
}

// Draws this run so far where it is damaged; the picture is then complete, and the rest of the
// run is drawn as it comes.
void redraw_damage(vexlo_redraw_cache& cache) {
  cache.deferred = false;
  Surface& picture = vexlo_state.picture;
  // What the previous run drew beyond the point reached may differ from what this run draws.
  for (size_t i = cache.matched; i < cache.previous.size(); ++i) {
    const vexlo_request_box& b = known_box(cache.previous[i], cache.previous_texts);
    if (!box_empty(b)) add_damage(cache.damage, b.left, b.top, b.right, b.bottom);
  }
  cache.matched = cache.previous.size();
  if (!cache.damage.any) {
    cache.restored += static_cast<int64_t>(cache.current.size());
    return;
  }
  {
    vexlo_request_box whole;
    whole.right = static_cast<int16_t>(picture.width);
    whole.bottom = static_cast<int16_t>(picture.height);
    const SurfaceClip all = damage_within(cache.damage, whole, picture);
    note_change(cache, {all.left, all.top, all.right, all.bottom});
  }
  for (vexlo_cached_request& entry : cache.current) {
    const vexlo_request_box& b = known_box(entry, cache.current_texts);
    if (box_empty(b)) {
      ++cache.restored;
      continue;
    }
    // Most requests are small and far from the damage: one tile row, none of it damaged.
    const unsigned ty = static_cast<unsigned>(b.top) / VEXLO_DAMAGE_TILE;
    if (ty == static_cast<unsigned>(b.bottom - 1) / VEXLO_DAMAGE_TILE &&
        (cache.damage.rows[ty] &
         tile_span(static_cast<int>(static_cast<unsigned>(b.left) / VEXLO_DAMAGE_TILE),
                   static_cast<int>(static_cast<unsigned>(b.right - 1) / VEXLO_DAMAGE_TILE))) ==
            0) {
      ++cache.restored;
      continue;
    }
    // Each request once, clipped to the damaged tiles it meets.
    picture.clip = damage_within(cache.damage, b, picture);
    if (picture.clip.left >= picture.clip.right) {
      ++cache.restored;
      continue;
    }
    vexlo_rasterize(request_of(entry, cache.current_texts), entry.key.origin_x, entry.key.origin_y);
    ++cache.rasterized;
  }
  picture.clip = SurfaceClip{};
  cache.damage = vexlo_damage{};
}

// A full clear starts a new run, to be compared with the one it ends.
void start_run(vexlo_redraw_cache& cache, int64_t cleared_to) {
  const Surface& picture = vexlo_state.picture;
  const bool comparable = cache.recording && picture_fits_tiles(picture);
  cache.previous.swap(cache.current);
  cache.current.clear();
  cache.previous_texts.swap(cache.current_texts);
  cache.current_texts.clear();
  if (!comparable) cache.previous.clear();
  cache.index_from = cache.index_end = 0;
  cache.matched = 0;
  cache.damage = vexlo_damage{};
  cache.in_run = true;
  cache.recording = picture_fits_tiles(picture);
  cache.deferred = !cache.previous.empty();
  const auto below_begin = picture.pixels.begin() + cleared_to * picture.width;
  const bool below_same =
      cleared_to == cache.below_from_row &&
      std::equal(below_begin, picture.pixels.end(), cache.below.begin(), cache.below.end());
  if (!below_same) {
    // These rows start this run otherwise than they started the previous one.
    if (cache.deferred)
      add_damage(cache.damage, 0, static_cast<int32_t>(cleared_to), picture.width, picture.height);
    cache.below_from_row = cleared_to;
    cache.below.assign(below_begin, picture.pixels.end());
  }
}

// Records the request at the end of this run, with its text.
vexlo_cached_request& record(vexlo_redraw_cache& cache, const vexlo_draw_request& request) {
  vexlo_cached_request& entry = cache.current.emplace_back();
  vexlo_request_key& key = entry.key;
  key.kind = request.kind;
  key.colour = request.colour;
  key.width = request.width;
  key.x1 = request.x1;
  key.y1 = request.y1;
  key.x2 = request.x2;
  key.y2 = request.kind == VEXLO_SHAPE_TEXT ? 0 : request.y2;
  key.x3 = request.x3;
  key.y3 = request.y3;
  key.origin_x = vexlo_state.origin_x;
  key.origin_y = vexlo_state.origin_y;
  key.text_length = 0;
  if (request.kind == VEXLO_SHAPE_TEXT) {
    const size_t length = request.text != nullptr ? std::strlen(request.text) : 0;
    entry.text_offset = static_cast<uint32_t>(cache.current_texts.size());
    key.text_length = static_cast<int32_t>(length);
    cache.current_texts.append(request.text != nullptr ? request.text : "", length);
    cache.current_texts.push_back('\0');
  }
  return entry;
}

// Lines the run's newest request up with the previous run, damaging what does not match.
void align(vexlo_redraw_cache& cache, vexlo_cached_request& entry) {
  const size_t j = cache.matched;
  if (j < cache.previous.size() &&
      same(cache.previous[j], cache.previous_texts, entry, cache.current_texts)) {
    entry.box = cache.previous[j].box;
    cache.matched = j + 1;
    return;
  }
  int added = 0;
  const uint32_t p = find_ahead(cache, entry, j);
  if (p != NO_ENTRY) {
    // The previous run's requests in between are gone.
    for (size_t i = j; i < p; ++i) {
      const vexlo_request_box& b = known_box(cache.previous[i], cache.previous_texts);
      if (!box_empty(b)) added += add_damage(cache.damage, b.left, b.top, b.right, b.bottom);
    }
    entry.box = cache.previous[p].box;
    cache.matched = p + 1;
  } else {
    // A new request: a text one says now, as drawing it would, when no font can be had.
    if (entry.key.kind == VEXLO_SHAPE_TEXT) vexlo_font_ready(FONT_FACE_KIT);
    const vexlo_request_box& b = known_box(entry, cache.current_texts);
    if (!box_empty(b)) added += add_damage(cache.damage, b.left, b.top, b.right, b.bottom);
  }
  if (added == 0) return;
  const Surface& picture = vexlo_state.picture;
  if (cache.damage.tiles * 100 >
      MAX_DAMAGED_TILES_PERCENT * tile_rows(picture) * tile_columns(picture))
    redraw_damage(cache);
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
  if (cache.recording && cache.current.size() >= MAX_RUN_REQUESTS) {
    // Too long to keep: drawn as it comes, and the next run has nothing to compare with.
    vexlo_settle_picture();
    cache.recording = false;
  }
  if (!cache.recording) {
    draw_now(request);
    return;
  }
  vexlo_cached_request& entry = record(cache, request);
  if (cache.deferred) {
    align(cache, entry);
    return;
  }
  draw_now(request);
}

void vexlo_settle_picture() {
  vexlo_redraw_cache& cache = vexlo_state.redraw_cache;
  if (cache.deferred) redraw_damage(cache);
}

void vexlo_set_redraw_cache(bool on) {
  vexlo_settle_picture();
  vexlo_redraw_cache fresh;
  fresh.enabled = on;
  // Nothing is known of what a window shows yet.
  fresh.changed = {0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
  fresh.changed_any = true;
  fresh.rasterized = vexlo_state.redraw_cache.rasterized;
  fresh.restored = vexlo_state.redraw_cache.restored;
  vexlo_state.redraw_cache = std::move(fresh);
}

bool vexlo_take_picture_change(vexlo_picture_box* box) {
  vexlo_settle_picture();
  vexlo_redraw_cache& cache = vexlo_state.redraw_cache;
  // Without the cache nobody keeps count: all of it may have changed.
  if (!cache.enabled) note_whole_change(cache);
  const Surface& picture = vexlo_state.picture;
  vexlo_picture_box out;
  if (cache.changed_any) {
    out.left = std::clamp(cache.changed.left, 0, picture.width);
    out.top = std::clamp(cache.changed.top, 0, picture.height);
    out.right = std::clamp(cache.changed.right, out.left, picture.width);
    out.bottom = std::clamp(cache.changed.bottom, out.top, picture.height);
  }
  cache.changed_any = false;
  if (box != nullptr) *box = out;
  return out.left < out.right && out.top < out.bottom;
}
