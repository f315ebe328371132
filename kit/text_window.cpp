// Text window stub.
#include "kit/vexlo_state.h"

void vexlo_paint_text_window(Surface&) {}
