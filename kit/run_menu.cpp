// Run menu stub.
#include "kit/vexlo_state.h"
#include "platform/window_system.h"

void vexlo_run_command(int32_t) {}
const PlatformMenuItem* vexlo_run_menu_items(int32_t* count) { *count = 0; return nullptr; }
