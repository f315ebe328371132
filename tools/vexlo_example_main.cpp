// vexlo-example: a small kit program on real windows that reports every event it receives.
#include <vexlo/vexlo.h>

#include <cstdio>

#include "platform/command_line.h"

namespace {

const CommandLineProgram PROGRAM = {
    "vexlo-example",
    "",
    0,
    "Opens the VEXLO windows, draws a small scene and reports every event it receives on\n"
    "standard output and in the text window.",
    nullptr,
    0};

void draw_scene() {
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, -300, -250, 300, 250, 0);
  vexlo_draw_circle(VEXLO_YELLOW, 0, 0, 40);
  vexlo_draw_triangle(VEXLO_GREEN, -200, -150, -100, -150, -150, -60, 0);
  vexlo_draw_oval(VEXLO_ORANGE, 100, -150, 220, -80, 3);
  vexlo_draw_line(VEXLO_WHITE, -280, 200, 280, 200, 2);
  vexlo_draw_text(VEXLO_WHITE, -280, 215, 12, "VEXLO example: click, type, or use the Run menu");
}

// One dot walking along the bottom edge while the animation runs.
void step_dot(int32_t* dot_x) {
  vexlo_draw_circle(VEXLO_NAVY_BLUE, *dot_x, -220, 6);
  *dot_x = *dot_x >= 280 ? -280 : *dot_x + 8;
  vexlo_draw_circle(VEXLO_CYAN, *dot_x, -220, 6);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command_line;
  if (const int status = command_line_take(PROGRAM, argc, argv, &command_line); status >= 0)
    return status;
  // Without a display start-up has said why on standard error.
  if (!vexlo_startup(nullptr, nullptr, "", 1)) return 1;
  draw_scene();
  // The scene's calls stay in the text window; the dot's would bury them.
  vexlo_set_logging(0);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);

  int32_t dot_x = -280;
  for (;;) {
    int32_t x = 0, y = 0;
    char key = 0;
    const int kind = vexlo_next_event(&x, &y, &key);
    if (kind == VEXLO_PERIODIC) {
      step_dot(&dot_x);
      continue;
    }
    const int character = static_cast<unsigned char>(key);
    vexlo_message("event %d at (%d,%d) key %d\n", kind, x, y, character);
    std::printf("event %d at (%d,%d) key %d\n", kind, x, y, character);
    std::fflush(stdout);
    if (kind == VEXLO_QUIT) break;
  }
  vexlo_shutdown();
  return 0;
}
