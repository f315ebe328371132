/* paint: click to place shapes in the palette's colours.
 *
 * The strip at the bottom holds the 24 colours: click one to paint with it. A click anywhere
 * above the strip places the current shape there. Keys: c circle, r rectangle, t triangle,
 * o oval, l switches the logging of drawing calls to the text window, x clears the picture. */
#include <vexlo/vexlo.h>

enum { SWATCH = 25, STRIP_TOP = -225, BOTTOM = -250, LEFT = -300 };

static void draw_strip(int32_t chosen) {
  int32_t colour;
  for (colour = 0; colour < VEXLO_COLOUR_COUNT; ++colour) {
    const int32_t left = LEFT + colour * SWATCH;
    vexlo_draw_rectangle(colour, left, STRIP_TOP, left + SWATCH - 1, BOTTOM, 0);
  }
  /* The chosen colour is framed in white (in black where it is white itself). */
  vexlo_draw_rectangle(chosen == VEXLO_WHITE ? VEXLO_BLACK : VEXLO_WHITE, LEFT + chosen * SWATCH,
                       STRIP_TOP, LEFT + chosen * SWATCH + SWATCH - 1, BOTTOM, 2);
}

static void clear_picture(int32_t chosen) {
  vexlo_draw_rectangle(VEXLO_BLACK, -300, 250, 300, -250, 0);
  draw_strip(chosen);
}

static void place(char shape, int32_t colour, int32_t x, int32_t y) {
  switch (shape) {
    case 'r':
      vexlo_draw_rectangle(colour, x - 20, y + 14, x + 20, y - 14, 0);
      break;
    case 't':
      vexlo_draw_triangle(colour, x - 20, y - 15, x + 20, y - 15, x, y + 20, 0);
      break;
    case 'o':
      vexlo_draw_oval(colour, x - 25, y + 12, x + 25, y - 12, 3);
      break;
    default:
      vexlo_draw_circle(colour, x, y, 15);
      break;
  }
}

int main(void) {
  int32_t colour = VEXLO_YELLOW, x, y;
  char shape = 'c', key;
  int logging = 0, kind;

  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_set_logging(logging);
  clear_picture(colour);
  while ((kind = vexlo_next_event(&x, &y, &key)) != VEXLO_QUIT) {
    if (kind == VEXLO_MOUSE && y <= STRIP_TOP) {
      if (x >= LEFT && x < LEFT + VEXLO_COLOUR_COUNT * SWATCH) colour = (x - LEFT) / SWATCH;
      draw_strip(colour);
    } else if (kind == VEXLO_MOUSE) {
      place(shape, colour, x, y);
    } else if (kind == VEXLO_KBD && (key == 'c' || key == 'r' || key == 't' || key == 'o')) {
      shape = key;
    } else if (kind == VEXLO_KBD && key == 'l') {
      logging = !logging;
      vexlo_set_logging(logging);
    } else if (kind == VEXLO_KBD && key == 'x') {
      clear_picture(colour);
    }
  }
  vexlo_shutdown();
  return 0;
}
