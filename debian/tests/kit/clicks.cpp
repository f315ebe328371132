// An outside kit program in C++: the same picture as clicks.c, the clicks kept in a vector.
#include <vexlo/vexlo.h>

#include <string>
#include <utility>
#include <vector>

// Handles events until VEXLO_QUIT, writing each key's label 60 units right of the last and storing
// each click as it is dotted. The joining line waits for the loop to end, when the last click is
// known.
int main() {
  if (!vexlo_startup(0, 0, "", 1)) return 1;
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, -300, 250, 300, -250, 0);
  std::vector<std::pair<int32_t, int32_t>> clicks;
  int32_t x = 0, y = 0, keys = 0;
  char key = 0;
  for (int kind; (kind = vexlo_next_event(&x, &y, &key)) != VEXLO_QUIT;) {
    if (kind == VEXLO_KBD) {
      const std::string label = std::string("key ") + key;
      vexlo_draw_text(VEXLO_WHITE, -280 + 60 * keys++, 220, 16, label.c_str());
    } else if (kind == VEXLO_MOUSE) {
      clicks.emplace_back(x, y);
      vexlo_draw_circle(VEXLO_YELLOW, x, y, 9);
    }
  }
  // front() and back() need a non-empty vector, and a single click would give a line with both
  // ends at one point.
  if (clicks.size() > 1) {
    const auto& [first_x, first_y] = clicks.front();
    const auto& [last_x, last_y] = clicks.back();
    vexlo_draw_line(VEXLO_WHITE, first_x, first_y, last_x, last_y, 2);
  }
  return vexlo_shutdown() == 1 ? 0 : 1;
}
