// zanto-korvelim: the game on real windows.
#include <string>

#include "game/game.h"

int main(int argc, char** argv) {
  // The entry receives the command line without the program's name, as the game expects it.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  // Without a display the kit's start-up has said why, in one line on standard error.
  return game_main(nullptr, nullptr, command_line.c_str(), 1);
}
