/* bouncing_ball: a ball that bounces off the edges of the window while the animation runs.
 *
 * The Run menu drives the animation: Animate (Ctrl+A) runs it, Halt animation (Ctrl+H) stops
 * it, Advance one frame (Ctrl+F) moves the ball one step. The program uses the same controls
 * through vexlo_set_animation: the space bar stops and starts the ball, "f" steps it. A click
 * puts the ball where you clicked. Each bounce makes a short tone, lower off the floor and the
 * ceiling than off the walls; Sound (Ctrl+S) switches it off. */
#include <vexlo/vexlo.h>

enum { RADIUS = 20, LEFT = -300, RIGHT = 300, BOTTOM = -250, TOP = 250 };

static void draw_scene(int32_t x, int32_t y) {
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, LEFT, TOP, RIGHT, BOTTOM, 0);
  vexlo_draw_circle(VEXLO_ORANGE, x, y, RADIUS);
}

int main(void) {
  int32_t x = 0, y = 0, dx = 9, dy = 6;
  int32_t event_x, event_y;
  char key;
  int running = 1;
  int kind;

  if (!vexlo_startup(0, 0, "", 1)) return 1; /* no display: the kit has said why */
  vexlo_set_logging(0);                      /* a log line per frame would bury the help */
  vexlo_message("Run > Animate (Ctrl+A) runs the ball, Halt (Ctrl+H) stops it,\n");
  vexlo_message("Advance one frame (Ctrl+F) steps it. Space: stop/run, f: one step.\n");
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  draw_scene(x, y);

  while ((kind = vexlo_next_event(&event_x, &event_y, &key)) != VEXLO_QUIT) {
    if (kind == VEXLO_PERIODIC) {
      x += dx;
      y += dy;
      if (x - RADIUS <= LEFT || x + RADIUS >= RIGHT) {
        dx = -dx;
        vexlo_play_tone(VEXLO_TRIANGLE, 660, 60, 40);
      }
      if (y - RADIUS <= BOTTOM || y + RADIUS >= TOP) {
        dy = -dy;
        vexlo_play_tone(VEXLO_TRIANGLE, 440, 60, 40);
      }
    } else if (kind == VEXLO_MOUSE) {
      x = event_x;
      y = event_y;
    } else if (kind == VEXLO_KBD && key == ' ') {
      running = !running;
      vexlo_set_animation(running ? VEXLO_RUN_ANIMATION : VEXLO_STOP_ANIMATION);
    } else if (kind == VEXLO_KBD && key == 'f') {
      running = 0;
      vexlo_set_animation(VEXLO_STOP_ANIMATION);
      vexlo_set_animation(VEXLO_STEP_FRAME);
    }
    draw_scene(x, y);
  }
  vexlo_shutdown();
  return 0;
}
