// zanto-korvelim: the game on real windows.
#include <vexlo/vexlo.h>

#include <cstdio>

#include "game/game.h"
#include "platform/command_line.h"
#ifdef ZK_HAVE_ICON_PICTURES
#include "data/icon_pictures.h"
#endif

namespace {

const CommandLineProgram PROGRAM = {
    "zanto-korvelim",
    "",
    0,
    "Defend the city against helicopters and bombers with four anti-aircraft trucks.\n"
    "Keys 1 to 4 select a truck; a click into the sky fires it.",
    nullptr,
    0};

}  // namespace

int main(int argc, char** argv) {
  CommandLine command_line;
  if (const int status = command_line_take(PROGRAM, argc, argv, &command_line); status >= 0)
    return status;
#ifdef ZK_HAVE_ICON_PICTURES
  vexlo_set_program_identity("zanto-korvelim", icon_pngs, icon_png_sizes, icon_png_count);
#else
  vexlo_set_program_identity("zanto-korvelim", nullptr, nullptr, 0);
#endif
  // The game takes no arguments of its own: its entry receives an empty command line. Without a
  // display the kit's start-up has said why, in one line on standard error.
  return game_main(nullptr, nullptr, "", 1);
}
