// Test support: runs the kit on the simulated window system and captures every drawing call
// in the call syntax of vexlo-draw ("rectangle 22 -296 -246 -196 -216 0").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/vexlo_state.h"
#include "platform/sim/sim_window_system.h"

// The messages in the kit's store, oldest first.
std::vector<std::string> stored_messages();

// Starts the kit afresh on a new simulated window system (calendar time start_seconds) and
// records every drawing call from then on. Logging stays as the kit starts it (on).
class KitSession {
 public:
  explicit KitSession(int64_t start_seconds = 0);
  ~KitSession();
  KitSession(const KitSession&) = delete;
  KitSession& operator=(const KitSession&) = delete;

  SimWindowSystem& sim() { return *sim_; }
  // Drawing calls captured since the last take_calls(), each without its newline.
  std::vector<std::string> take_calls();
  const std::vector<std::string>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }

 private:
  static void on_draw_call(void* context, const char* line);
  std::unique_ptr<SimWindowSystem> sim_;
  std::vector<std::string> calls_;
};
