// zanto-replay: runs the game headless on the simulated window system.
//
//   zanto-replay [--time=T] [--script=FILE] [--trace=FILE] [--png=FILE]
//                [--frames=DIR] [--text-png=FILE] [--max-events=N]
//
// Exit status 0 when the program ends, 2 for bad arguments or a file that cannot be read or
// opened for writing, 1 when writing an output (standard output included) failed.
#include <cstdio>
#include <string>

#include "platform/output_file.h"
#include "platform/run_options.h"
#include "tools/replay_runner.h"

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
  int status = replay_run(options, &error);
  std::string reason;
  if (!output_close_stdout(&reason) && status == RUN_EXIT_OK) {
    error = "cannot write standard output: " + reason;
    status = RUN_EXIT_WRITE_FAILED;
  }
  if (status != RUN_EXIT_OK) std::fprintf(stderr, "zanto-replay: %s\n", error.c_str());
  return status;
}
