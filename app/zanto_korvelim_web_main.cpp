// zanto-korvelim on a web page: the game on the browser window system.
#include <memory>

#include "game/game.h"
#include "kit/vexlo_state.h"
#include "platform/web/web_window_system.h"

int main() {
  std::unique_ptr<WindowSystem> window_system = web_window_system_open();
  vexlo_use_window_system(window_system.get());
  const int status = game_main(nullptr, nullptr, "", 1);
  vexlo_use_window_system(nullptr);
  web_window_system_program_ended(status);
  return status;
}
