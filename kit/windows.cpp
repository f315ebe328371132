// Windows and event wait stub.
#include "kit/vexlo.h"
#include "kit/vexlo_state.h"

int vexlo_startup(void*, void*, const char*, int) { return 1; }
int vexlo_shutdown() { return 1; }
int vexlo_next_event(int32_t*, int32_t*, char*) { return VEXLO_QUIT; }
int vexlo_set_animation(int32_t) { return 0; }
int vexlo_set_logging(int32_t) { return 0; }
int vexlo_set_text_window_visible(int32_t) { return 0; }
void vexlo_dispatch_message(int32_t, int32_t, int32_t, int32_t) {}
