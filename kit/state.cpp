// The kit's state record.
#include <cstdlib>

#include "kit/vexlo_state.h"

vexlo_state_record vexlo_state;

void vexlo_use_window_system(WindowSystem* window_system) {
  vexlo_state.window_system = window_system;
}

void vexlo_reset_state() {
  for (char*& line : vexlo_state.text_lines) {
    std::free(line);
    line = nullptr;
  }
  if (vexlo_state.script_file != nullptr) std::fclose(vexlo_state.script_file);
  vexlo_state = vexlo_state_record();
}
