// zanto-replay's runner: game_main on the kit's run device, and the run's files.
#include "tools/replay_runner.h"

#include "game/game.h"
#include "kit/run_device.h"
#include "platform/command_line.h"
#include "tools/run_files.h"

int replay_run(const RunOptions& options, std::string* error) {
  RunFiles files;
  if (!files.open(options, error)) return COMMAND_LINE_EXIT_USAGE;
  vexlo_run_begin(options, &files);
  game_main(nullptr, nullptr, "", 1);
  vexlo_run_end();
  return files.finish(error) ? RUN_EXIT_OK : RUN_EXIT_WRITE_FAILED;
}
