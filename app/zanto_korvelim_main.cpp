// zanto-korvelim: the game on real windows.
#include <cstdio>
#include <memory>
#include <string>

#include "game/game.h"
#include "kit/vexlo_state.h"
#include "platform/gtk/gtk_window_system.h"

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<WindowSystem> window_system = gtk_window_system_open(&argc, &argv, &error);
  if (!window_system) {
    std::fprintf(stderr, "zanto-korvelim: cannot open a display: %s\n", error.c_str());
    return 1;
  }
  vexlo_use_window_system(window_system.get());
  // The entry receives the command line without the program's name, as the game expects it.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  const int status = game_main(nullptr, nullptr, command_line.c_str(), 1);
  vexlo_use_window_system(nullptr);
  return status;
}
