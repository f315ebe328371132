// zanto-replay: runs the game headless on the simulated window system.
//
//   zanto-replay [--time=T] [--script=FILE] [--trace=FILE] [--png=FILE]
//                [--frames=DIR] [--text-png=FILE] [--max-events=N]
//                [--scores=FILE] [--settings=FILE]
//   zanto-replay --verify-scores=FILE
//
// Exit status 0 when the program ends, 2 for bad arguments or a file that cannot be read or
// opened for writing, 1 when writing an output (standard output included) failed or a script
// line cannot be read, 3 when a run without --script or --max-events was cut at 100000 events. With
// --verify-scores: 0 when every entry's replay reached its points, 1 when one did not.
#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/user_file.h"
#include "platform/run_options.h"
#include "tools/replay_runner.h"
#include "tools/score_proof.h"

namespace {

const RunCommandLine TOOL = {
    "zanto-replay", "",
    "Runs Zanto Korvelim unchanged on a simulated window system, with no display, and writes\n"
    "what it drew.",
    RUN_FOR_THE_GAME, false};

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  if (const int status = run_options_from_command_line(TOOL, argc, argv, &options, nullptr);
      status >= 0)
    return status;
  std::string error;
  int status = RUN_EXIT_OK;
  if (!options.verify_scores.empty()) {
    // A proof runs replays of its own: an option for the run would have nothing to act on.
    const RunOptions defaults;
    for (int i = 0; i < RUN_OPTION_COUNT; ++i) {
      const RunOptionRow& row = RUN_OPTION_TABLE[i];
      if (std::string(row.name) != "verify-scores" && row.text(options) != row.text(defaults)) {
        std::fprintf(stderr, "zanto-replay: option --verify-scores takes no other option (--%s)\n",
                     row.name);
        return COMMAND_LINE_EXIT_USAGE;
      }
    }
    status = verify_scores(options.verify_scores, stdout, &error);
  } else {
    // The game animates for ever: without a script or --max-events the run ends after this many
    // events, and says so.
    if (options.max_events < 0 && options.script.empty()) options.unasked_max_events = 100000;
    status = replay_run(options, &error);
  }
  std::string reason;
  if (!output_close_stdout(&reason) && status == RUN_EXIT_OK) {
    error = "cannot write standard output: " + reason;
    status = RUN_EXIT_WRITE_FAILED;
  }
  if (status != RUN_EXIT_OK && !error.empty())
    std::fprintf(stderr, "zanto-replay: %s\n", error.c_str());
  return status;
}
