// Drawing calls stub: filled in by the drawing work.
#include "kit/vexlo.h"
#include "kit/vexlo_state.h"

int vexlo_draw_pixel(int32_t, int32_t, int32_t) { return 1; }
int vexlo_draw_circle(int32_t, int32_t, int32_t, int32_t) { return 1; }
int vexlo_draw_triangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int vexlo_draw_rectangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int vexlo_draw_oval(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int vexlo_draw_line(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int vexlo_draw_text(int32_t, int32_t, int32_t, int32_t, const char*) { return 1; }
int vexlo_draw_formatted_text(int32_t, int32_t, int32_t, int32_t, const char*, ...) { return 0; }
int32_t vexlo_check_colour(int32_t colour) { return colour; }
void vexlo_render(const vexlo_draw_request*) {}
const char* vexlo_colour_name(int32_t) { return ""; }
uint32_t vexlo_colour_value(int32_t) { return 0; }
