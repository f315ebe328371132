/* An outside kit program in C: a night sky, a yellow dot at every click, the
 * keys typed along the top, and a line from the first click to the last one
 * when the script ends. */
#include <vexlo/vexlo.h>

int main(void) {
  int32_t x, y, first_x = 0, first_y = 0, last_x = 0, last_y = 0, clicks = 0, keys = 0;
  char key;
  int kind;
  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, -300, 250, 300, -250, 0);
  while ((kind = vexlo_next_event(&x, &y, &key)) != VEXLO_QUIT) {
    if (kind == VEXLO_KBD) {
      vexlo_draw_formatted_text(VEXLO_WHITE, -280 + 60 * keys++, 220, 16, "key %c", key);
    } else if (kind == VEXLO_MOUSE) {
      if (clicks++ == 0) {
        first_x = x;
        first_y = y;
      }
      last_x = x;
      last_y = y;
      vexlo_draw_circle(VEXLO_YELLOW, x, y, 9);
    }
  }
  if (clicks > 1) vexlo_draw_line(VEXLO_WHITE, first_x, first_y, last_x, last_y, 2);
  return vexlo_shutdown() == 1 ? 0 : 1;
}
