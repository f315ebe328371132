// event_printer: shows the text window and prints there, and on standard output, every event the
// program receives. Click, type, or use the Run menu (Ctrl+Q quits); clicks leave a dot.
#include <vexlo/vexlo.h>

#include <cstdio>

namespace {

const char* kind_name(int kind) {
  switch (kind) {
    case VEXLO_MOUSE:
      return "MOUSE";
    case VEXLO_KBD:
      return "KBD";
    case VEXLO_PERIODIC:
      return "PERIODIC";
    case VEXLO_QUIT:
      return "QUIT";
    default:
      return "?";
  }
}

}  // namespace

int main() {
  if (!vexlo_startup(nullptr, nullptr, "", 1)) return 1;
  vexlo_set_logging(0);  // only the events in the text window, not the drawing calls
  vexlo_set_text_window_visible(1);
  vexlo_draw_rectangle(VEXLO_GRAY_20, -300, 250, 300, -250, 0);
  vexlo_draw_text(VEXLO_NAVY_BLUE, -280, 215, 14, "Click, type or use the Run menu:");
  vexlo_draw_text(VEXLO_NAVY_BLUE, -280, 195, 14, "every event is printed in the text window.");

  for (;;) {
    int32_t x = 0, y = 0;
    char key = 0;
    const int kind = vexlo_next_event(&x, &y, &key);
    const int character = static_cast<unsigned char>(key);
    vexlo_message("%s at (%d,%d) key %d\n", kind_name(kind), x, y, character);
    std::printf("%s at (%d,%d) key %d\n", kind_name(kind), x, y, character);
    if (kind == VEXLO_MOUSE) vexlo_draw_circle(VEXLO_RED, x, y, 4);
    if (kind == VEXLO_QUIT) break;
  }
  vexlo_shutdown();
  return 0;
}
