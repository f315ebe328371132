// Scripts stub.
#include "kit/script.h"
#include "kit/vexlo_state.h"

void vexlo_script_write_event(int32_t, int32_t, int32_t, char) {}
bool vexlo_script_read_event() { return false; }
void vexlo_script_toggle_record() {}
void vexlo_script_toggle_playback() {}
void vexlo_script_play_one() {}
void vexlo_script_close() {}
