// The kit's state record.
#include <vexlo/vexlo_host.h>

#include <cstdlib>
#include <ctime>

#include "kit/script.h"
#include "kit/session_record.h"
#include "kit/vexlo_state.h"
#include "platform/program_identity.h"
#include "platform/window_system.h"

// The one state record the kit's files share, with the calls that give it a window system, reset
// it and read the time through it.
vexlo_state_record vexlo_state;

void vexlo_use_window_system(WindowSystem* window_system) {
  vexlo_state.window_system = window_system;
}

void vexlo_reset_state() {
  // The record holds these lines as raw pointers, so they are freed, and the script closed, before
  // a fresh record overwrites them.
  for (char*& line : vexlo_state.text_lines) {
    std::free(line);
    line = nullptr;
  }
  vexlo_script_close();
  vexlo_state = vexlo_state_record();
}

void vexlo_host_reset() {
  vexlo_reset_state();
}

void vexlo_set_program_identity(const char* name, const unsigned char* const* icon_pngs,
                                const size_t* icon_png_sizes, int32_t icon_count) {
  // Without a name the whole call is ignored, icons included.
  if (name == nullptr || *name == '\0') return;
  platform_set_program_identity({name, icon_pngs, icon_png_sizes, icon_count});
}

int64_t vexlo_time() {
  const int64_t seconds = vexlo_state.window_system != nullptr
                              ? vexlo_state.window_system->calendar_time()
                              : static_cast<int64_t>(std::time(nullptr));
  vexlo_session_time_asked(seconds);
  return seconds;
}
