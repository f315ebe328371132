/* pong: two players on one keyboard. The left paddle moves with W and S, the right one with the
 * Up and Down arrows, for as long as the keys are held; Space serves a new ball.
 *
 * It asks the kit for more than the classic four events: every key's press and release
 * (vexlo_enable_input), a steady pace of one periodic event every 20 ms whatever keys arrive
 * (vexlo_set_pace), UTF-8 texts (vexlo_set_text_encoding) and text measuring to centre the
 * score. */
#include <vexlo/vexlo.h>

enum {
  LEFT = -300,
  RIGHT = 300,
  BOTTOM = -250,
  TOP = 250,
  PADDLE_X = 270,   /* the paddles' inner edges are at -PADDLE_X and PADDLE_X */
  PADDLE_HALF = 35, /* half a paddle's height */
  PADDLE_WIDTH = 10,
  PADDLE_STEP = 7, /* per tick while a key is held */
  BALL = 7,        /* the ball's radius */
  WINNING_SCORE = 5
};

typedef struct {
  int32_t x, y, dx, dy;
  int in_play;
} Ball;

static void serve(Ball* ball, int32_t towards) {
  ball->x = 0;
  ball->y = 0;
  ball->dx = 6 * towards;
  ball->dy = 3;
  ball->in_play = 1;
}

static int32_t clamp(int32_t v, int32_t low, int32_t high) {
  return v < low ? low : v > high ? high : v;
}

/* Moves a paddle while its keys are held. */
static int32_t steer(int32_t y, int32_t up_key, int32_t down_key) {
  if (vexlo_key_held(up_key)) y += PADDLE_STEP;
  if (vexlo_key_held(down_key)) y -= PADDLE_STEP;
  return clamp(y, BOTTOM + PADDLE_HALF, TOP - PADDLE_HALF);
}

/* Whether the ball meets a paddle whose inner edge is at x. */
static int hits(const Ball* ball, int32_t x, int32_t paddle_y) {
  return ball->y >= paddle_y - PADDLE_HALF - BALL && ball->y <= paddle_y + PADDLE_HALF + BALL &&
         (x < 0 ? ball->x - BALL <= x : ball->x + BALL >= x);
}

/* Centres a line on x = 0, on a black band as high as its characters, so that the net behind it
 * does not cross it. */
static void draw_centred(int32_t colour, int32_t y, int32_t size, const char* text) {
  int32_t width = 0, height = 0;
  vexlo_measure_text(size, text, &width, &height, 0);
  vexlo_draw_rectangle(VEXLO_BLACK, -width / 2 - 6, y, width / 2 + 6, y + height - 1, 0);
  vexlo_draw_text(colour, -width / 2, y, size, text);
}

static void draw(const Ball* ball, int32_t left_y, int32_t right_y, int left, int right) {
  vexlo_draw_rectangle(VEXLO_BLACK, LEFT, TOP, RIGHT, BOTTOM, 0);
  for (int32_t y = TOP - 10; y > BOTTOM; y -= 30)
    vexlo_draw_rectangle(VEXLO_GRAY_50, -2, y, 2, y - 14, 0);
  vexlo_draw_rectangle(VEXLO_CYAN, -PADDLE_X - PADDLE_WIDTH, left_y + PADDLE_HALF, -PADDLE_X,
                       left_y - PADDLE_HALF, 0);
  vexlo_draw_rectangle(VEXLO_GOLD, PADDLE_X, right_y + PADDLE_HALF, PADDLE_X + PADDLE_WIDTH,
                       right_y - PADDLE_HALF, 0);
  if (ball->in_play) vexlo_draw_circle(VEXLO_WHITE, ball->x, ball->y, BALL);
  char score[32] = "0 \xE2\x80\x93 0"; /* "0 – 0": an en dash, in UTF-8 */
  score[0] = (char)('0' + left);
  score[6] = (char)('0' + right);
  draw_centred(VEXLO_WHITE, TOP - 50, 36, score);
  if (!ball->in_play) {
    const char* line = left == WINNING_SCORE || right == WINNING_SCORE
                           ? "Game over \xE2\x80\x94 Space plays again"
                           : "Space serves";
    draw_centred(VEXLO_CHALK, -20, 22, line);
  }
}

int main(void) {
  Ball ball = {0, 0, 0, 0, 0};
  int32_t left_y = 0, right_y = 0;
  int left = 0, right = 0;
  int32_t towards = 1;
  vexlo_input event;

  if (!vexlo_startup(0, 0, "", 1)) return 1; /* no display: the kit has said why */
  vexlo_set_logging(0);
  vexlo_enable_input(VEXLO_INPUT_KEYS);
  vexlo_set_pace(20);
  vexlo_set_text_encoding(VEXLO_TEXT_UTF8);
  vexlo_message("Left: W and S. Right: the Up and Down arrows. Space serves.\n");
  vexlo_set_animation(VEXLO_RUN_ANIMATION);
  draw(&ball, left_y, right_y, left, right);

  while (vexlo_next_input(&event) != VEXLO_QUIT) {
    if (event.kind == VEXLO_KEY_PRESS && event.code == VEXLO_KEY_SPACE && !ball.in_play) {
      if (left == WINNING_SCORE || right == WINNING_SCORE) left = right = 0;
      serve(&ball, towards);
    } else if (event.kind == VEXLO_PERIODIC) {
      left_y = steer(left_y, 'W', 'S');
      right_y = steer(right_y, VEXLO_KEY_UP, VEXLO_KEY_DOWN);
      if (ball.in_play) {
        ball.x += ball.dx;
        ball.y += ball.dy;
        if (ball.y + BALL >= TOP || ball.y - BALL <= BOTTOM) ball.dy = -ball.dy;
        if (ball.dx < 0 && hits(&ball, -PADDLE_X, left_y)) {
          ball.dx = -ball.dx;
          ball.dy += (ball.y - left_y) / 12; /* the paddle's edge sends it steeper */
        } else if (ball.dx > 0 && hits(&ball, PADDLE_X, right_y)) {
          ball.dx = -ball.dx;
          ball.dy += (ball.y - right_y) / 12;
        } else if (ball.x < LEFT || ball.x > RIGHT) {
          if (ball.x < LEFT)
            ++right;
          else
            ++left;
          towards = ball.x < LEFT ? 1 : -1;
          ball.in_play = 0;
        }
      }
    }
    draw(&ball, left_y, right_y, left, right);
  }
  vexlo_shutdown();
  return 0;
}
