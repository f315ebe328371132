// zanto-replay's runner: game_main on the kit's run device, and the run's files.
#include "tools/replay_runner.h"

#include <string>

#include "game/game.h"
#include "game/keeping.h"
#include "kit/run_device.h"
#include "platform/command_line.h"
#include "tools/run_files.h"

int replay_run(const RunOptions& options, std::string* error) {
  RunFiles files;
  if (!files.open(options, error)) return COMMAND_LINE_EXIT_USAGE;
  vexlo_run_begin(options, &files);
  // The game's own choices go where the real program's go: on the entry's command line.
  std::string choices;
  if (options.pause) choices += std::string(GAME_PAUSE_WORD) + " ";
  if (options.reduce_flashing) choices += std::string(GAME_REDUCE_FLASHING_WORD) + " ";
  if (options.daily) choices += std::string(GAME_DAILY_WORD) + " ";
  // The game keeps nothing of the player's unless the run names the files.
  GameKeeping& keeping = game_keeping();
  keeping.scores_path = options.scores;
  keeping.settings_path = options.settings;
  game_main(nullptr, nullptr, choices.c_str(), 1);
  vexlo_run_end();
  if (!files.finish(error)) return RUN_EXIT_WRITE_FAILED;
  // A kept file the game could not read or write fails the run too; the game said why.
  if (keeping.failed && files.stop_status() == RUN_EXIT_OK) return RUN_EXIT_WRITE_FAILED;
  // A run that stopped where nobody asked says so.
  if (files.stop_status() != RUN_EXIT_OK) *error = files.stop_message();
  return files.stop_status();
}
