/* comet: steer a comet with the mouse and catch the falling stars. The comet follows the
 * pointer's motion; the left button fires a flare that catches every star near it, the right
 * button widens the comet's tail while held, and the wheel changes the stars' speed.
 *
 * It asks the kit for the pointer's motion, all three buttons and the wheel
 * (vexlo_enable_input), and a steady pace of one periodic event every 30 ms (vexlo_set_pace),
 * so that the stars fall at the same speed however much the mouse moves. */
#include <vexlo/vexlo.h>

enum { LEFT = -300, RIGHT = 300, BOTTOM = -250, TOP = 250, STARS = 12, CATCH = 18, FLARE = 60 };

typedef struct {
  int32_t x, y;
} Point;

/* The stars' own random numbers, so that a replay sees the same sky. */
static uint32_t seed = 12345;
static int32_t next_random(int32_t n) {
  seed = seed * 1103515245u + 12345u;
  return (int32_t)((seed >> 16) % (uint32_t)n);
}

static void place(Point* star) {
  star->x = LEFT + 20 + next_random(RIGHT - LEFT - 40);
  star->y = TOP + next_random(200);
}

static int32_t distance2(Point a, Point b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

int main(void) {
  Point stars[STARS];
  Point comet = {0, -150};
  Point trail[8];
  int32_t speed = 3, tail = 6, flare = 0, caught = 0;
  vexlo_input event;
  for (int i = 0; i < STARS; ++i) place(&stars[i]);
  for (int i = 0; i < 8; ++i) trail[i] = comet;

  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_set_logging(0);
  vexlo_enable_input(VEXLO_INPUT_MOUSE_MOTION | VEXLO_INPUT_BUTTONS | VEXLO_INPUT_WHEEL);
  vexlo_set_pace(30);
  vexlo_message("Move the mouse to steer; left button: flare; right: wide tail; wheel: speed.\n");
  vexlo_set_animation(VEXLO_RUN_ANIMATION);

  while (vexlo_next_input(&event) != VEXLO_QUIT) {
    switch (event.kind) {
      case VEXLO_MOUSE_MOVE:
        comet.x = event.x;
        comet.y = event.y;
        break;
      case VEXLO_BUTTON_PRESS:
        if (event.button == VEXLO_BUTTON_LEFT) flare = 8;
        if (event.button == VEXLO_BUTTON_RIGHT) tail = 14;
        break;
      case VEXLO_BUTTON_RELEASE:
        if (event.button == VEXLO_BUTTON_RIGHT) tail = 6;
        break;
      case VEXLO_WHEEL:
        speed += event.wheel;
        speed = speed < 1 ? 1 : speed > 9 ? 9 : speed;
        break;
      case VEXLO_PERIODIC:
        for (int i = 7; i > 0; --i) trail[i] = trail[i - 1];
        trail[0] = comet;
        for (int i = 0; i < STARS; ++i) {
          stars[i].y -= speed;
          const int32_t reach = flare > 0 ? FLARE : CATCH;
          if (distance2(stars[i], comet) <= reach * reach) {
            ++caught;
            place(&stars[i]);
          } else if (stars[i].y < BOTTOM) {
            place(&stars[i]);
          }
        }
        if (flare > 0) --flare;
        break;
      default:
        break;
    }
    vexlo_draw_rectangle(VEXLO_NAVY_BLUE, LEFT, TOP, RIGHT, BOTTOM, 0);
    for (int i = 7; i > 0; --i)
      vexlo_draw_circle(i % 2 ? VEXLO_ORANGE : VEXLO_GOLD, trail[i].x, trail[i].y, tail - i / 2);
    for (int i = 0; i < STARS; ++i) vexlo_draw_circle(VEXLO_YELLOW, stars[i].x, stars[i].y, 4);
    if (flare > 0)
      vexlo_draw_oval(VEXLO_WHITE, comet.x - FLARE, comet.y - FLARE, comet.x + FLARE,
                      comet.y + FLARE, 2);
    vexlo_draw_circle(VEXLO_WHITE, comet.x, comet.y, 9);
    vexlo_draw_formatted_text(VEXLO_WHITE, LEFT + 10, TOP - 30, 20, "Stars caught: %d  speed %d",
                              caught, speed);
  }
  vexlo_shutdown();
  return 0;
}
