// The proof being watched and its events, played one per tick.
#include "game/watch.h"

#include <vexlo/vexlo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/kept_file.h"
#include "game/score_proof_file.h"

namespace {

struct WatchedEvent {
  int32_t kind = VEXLO_PERIODIC;
  int32_t x = 0;
  int32_t y = 0;
  char key = 0;
  int32_t count = 1;  // periodic events in a row
};

struct Watch {
  bool active = false;
  int64_t start_time = 0;
  std::vector<WatchedEvent> events;
  size_t position = 0;
  // Stays below the run's count: watch_next_event sets it back to 0 as it moves to the next event.
  int32_t periodic_taken = 0;  // of the current periodic run
};

Watch& watch() {
  static Watch w;
  return w;
}

// The lines the game's session record writes: ticks, clicks and keys.
bool parse_events(const std::string& text, std::vector<WatchedEvent>* events) {
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = text.find('\n', position);
    // Without a final newline end is npos; the count is then huge and substr cuts it to the rest
    // of the text.
    const std::string line = text.substr(position, end - position);
    position = end == std::string::npos ? text.size() : end + 1;
    WatchedEvent e;
    int x = 0;
    int y = 0;
    int n = 0;
    char after = 0;
    // The closing %c raises the count when anything follows the semicolon, so such a line matches
    // no form and the whole proof is refused.
    if (std::sscanf(line.c_str(), "VEXLO_PERIODIC(%d);%c", &n, &after) == 1 && n > 0) {
      e.count = n;
    } else if (std::sscanf(line.c_str(), "VEXLO_MOUSE(%d, %d);%c", &x, &y, &after) == 2) {
      e.kind = VEXLO_MOUSE;
      e.x = x;
      e.y = y;
    } else if (std::sscanf(line.c_str(), "VEXLO_KBD(%d);%c", &n, &after) == 1 && n >= -128 &&
               n <= 127) {
      e.kind = VEXLO_KBD;
      e.key = static_cast<char>(n);
    } else {
      return false;
    }
    events->push_back(e);
  }
  return true;
}

}  // namespace

bool watch_load(const std::string& path, std::string* reason) {
  std::string text;
  std::string why;
  switch (kept_file_read(path, SCORE_PROOF_BYTES_MAX, &text, &why)) {
    case KEPT_FILE_MISSING:
      *reason = "No such file or directory";
      return false;
    case KEPT_FILE_UNREADABLE:
      *reason = why;
      return false;
    case KEPT_FILE_READ:
      break;
  }
  ScoreProof proof;
  if (!score_proof_from_text(text, &proof, reason)) return false;
  // The events give the same game only under the rules they were recorded with.
  if (proof.rules != score_proof_rules_identity()) {
    *reason = "made by other rules than this build's (version " + proof.version + ")";
    return false;
  }
  Watch& w = watch();
  // Starts afresh with active false, so a proof whose events fail to parse is not watched.
  w = Watch();
  if (!parse_events(proof.events, &w.events)) {
    *reason = "it holds an event this game does not record";
    return false;
  }
  w.active = true;
  w.start_time = proof.start_time;
  // The settings and choices the game started with, as a replay takes them.
  vexlo_set_session_note(proof.note.c_str());
  return true;
}

bool watch_active() {
  return watch().active;
}

int64_t watch_start_time() {
  return watch().start_time;
}

void watch_set_animation(int32_t mode) {
  // watch_next_event calls the kit directly to stop at the end, as this function would drop the
  // request.
  if (!watch().active) vexlo_set_animation(mode);
}

int32_t watch_next_event(int32_t* x, int32_t* y, char* key) {
  Watch& w = watch();
  for (;;) {
    int32_t real_x = 0;
    int32_t real_y = 0;
    char real_key = 0;
    const int32_t kind = vexlo_next_event(&real_x, &real_y, &real_key);
    if (kind == VEXLO_QUIT) return kind;
    // Only the timer's ticks move the proof on: the watcher's clicks and keys are not the game's.
    if (kind != VEXLO_PERIODIC) continue;
    // Reached when the timer ticks again after the end, or when the proof has no events: the
    // animation is stopped again and only a quit returns.
    if (w.position >= w.events.size()) {
      vexlo_set_animation(VEXLO_STOP_ANIMATION);
      continue;
    }
    const WatchedEvent& e = w.events[w.position];
    if (e.kind == VEXLO_PERIODIC) {
      // For a run of 2 followed by a click, the first tick leaves periodic_taken at 1, the second
      // resets it and advances position, and the third returns the click.
      if (++w.periodic_taken >= e.count) {
        w.periodic_taken = 0;
        ++w.position;
      }
    } else {
      ++w.position;
      *x = e.x;
      *y = e.y;
      *key = e.key;
    }
    // Stops as the last event is handed out, without waiting for another tick; that event is still
    // returned and played.
    if (w.position >= w.events.size()) vexlo_set_animation(VEXLO_STOP_ANIMATION);
    return e.kind;
  }
}
