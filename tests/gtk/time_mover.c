/* A kit program that moves things by vexlo_time_ms, for the real-window tests. A square slides
 * left or right while an arrow key is held, by the milliseconds between events; a bar crosses
 * the picture by the clock alone; the pointer's motion sets the square's height. A release of S
 * draws the last frame and stops the animation; nothing is drawn after it. Every key press and
 * release, and every 25th tick with what vexlo_key_held says of W, goes to standard output.
 *
 *   time_mover [focus]   (focus: the text window shown and the background halt on)
 */
#include <stdio.h>
#include <string.h>
#include <vexlo/vexlo.h>

static void draw(double x, int32_t y, int64_t now) {
  vexlo_draw_rectangle(VEXLO_BLACK, -300, -250, 300, 250, 0);
  const int32_t bar = (int32_t)(now / 4 % 600) - 300;
  vexlo_draw_rectangle(VEXLO_YELLOW, bar, -240, bar + 3, -200, 0);
  vexlo_draw_rectangle(VEXLO_RED, (int32_t)x - 10, y - 10, (int32_t)x + 10, y + 10, 0);
}

int main(int argc, char** argv) {
  const int focus = argc > 1 && strcmp(argv[1], "focus") == 0;
  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_set_text_window_visible(focus);
  vexlo_set_logging(0);
  vexlo_set_background_halt(focus);
  vexlo_enable_input(VEXLO_INPUT_KEYS | VEXLO_INPUT_MOUSE_MOTION);
  vexlo_set_pace(20);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  double x = 0;
  int32_t y = 0;
  int64_t last = vexlo_time_ms();
  int64_t ticks = 0;
  int stopped = 0;
  for (;;) {
    vexlo_input event;
    const int kind = vexlo_next_input(&event);
    if (kind == VEXLO_QUIT) break;
    if (stopped) continue;
    const int64_t now = event.time_ms;
    const double step = (double)(now - last) * 0.05;
    if (vexlo_key_held(VEXLO_KEY_RIGHT)) x += step;
    if (vexlo_key_held(VEXLO_KEY_LEFT)) x -= step;
    if (x > 290) x = 290;
    if (x < -290) x = -290;
    last = now;
    if (kind == VEXLO_MOUSE_MOVE) y = event.y;
    if (kind == VEXLO_KEY_PRESS || kind == VEXLO_KEY_RELEASE) {
      printf("%s %d\n", kind == VEXLO_KEY_PRESS ? "press" : "release", event.code);
    }
    if (kind == VEXLO_PERIODIC && ++ticks % 25 == 0) {
      printf("tick %lld held %d\n", (long long)ticks, vexlo_key_held('W'));
    }
    fflush(stdout);
    draw(x, y, now);
    if (kind == VEXLO_KEY_RELEASE && event.code == 'S') {
      vexlo_set_animation(VEXLO_STOP_ANIMATION);
      stopped = 1;
      printf("stopped at %lld\n", (long long)now);
      fflush(stdout);
    }
  }
  vexlo_shutdown();
  return 0;
}
