// Test support: the kit on the simulated window system, with captured drawing calls.
#include "tests/support/draw_capture.h"

#include <cstring>

// Puts the kit, whose state is global, on a fresh simulated window system and collects drawing
// calls as strings until the test takes or clears them. The state is reset before the window
// system goes in, and the hooks are set after startup, so drawing during startup is not captured.
// Sessions must not overlap, since they share that one state.
KitSession::KitSession(int64_t start_seconds)
    : sim_(std::make_unique<SimWindowSystem>(start_seconds)) {
  vexlo_reset_state();
  vexlo_use_window_system(sim_.get());
  vexlo_startup(nullptr, nullptr, "", 1);
  vexlo_state.hooks.draw_call = &KitSession::on_draw_call;
  vexlo_state.hooks.context = this;
}

// The hooks point at this object, so they go before its members do.
KitSession::~KitSession() {
  vexlo_state.hooks = vexlo_hooks();
  vexlo_reset_state();
}

void KitSession::on_draw_call(void* context, const char* line) {
  auto* self = static_cast<KitSession*>(context);
  size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') --n;
  self->calls_.emplace_back(line, n);
}

std::vector<std::string> KitSession::take_calls() {
  std::vector<std::string> out;
  out.swap(calls_);
  return out;
}

std::vector<std::string> stored_messages() {
  std::vector<std::string> out;
  const vexlo_state_record& s = vexlo_state;
  if (s.text_first < 0) return out;
  int32_t slot = s.text_first;
  // A full ring has its end slot equal to its first, so the test must follow the first step.
  do {
    out.emplace_back(s.text_lines[slot] != nullptr ? s.text_lines[slot] : "");
    slot = (slot + 1) % VEXLO_TEXT_LINES;
  } while (slot != s.text_end);
  return out;
}
