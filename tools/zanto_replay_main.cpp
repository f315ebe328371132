// zanto-replay: runs the game headless on the simulated window system.
//
//   zanto-replay [--time T] [--script FILE] [--trace FILE] [--png FILE]
//                [--frames DIR] [--text-png FILE] [--max-events N]
//
// Exit status 0 when the program ends, 2 for bad arguments or a file that cannot be read or
// opened for writing, 1 when writing an output (standard output included) failed.
#include <cstdio>
#include <string>

#include "platform/output_file.h"
#include "tools/replay_runner.h"

int main(int argc, char** argv) {
  ReplayOptions options;
  std::string error;
  if (!replay_parse_args(argc - 1, argv + 1, &options, &error)) {
    std::fprintf(stderr, "zanto-replay: %s\n", error.c_str());
    return REPLAY_EXIT_USAGE;
  }
  int status = replay_run(options, &error);
  std::string reason;
  if (!output_close_stdout(&reason) && status == REPLAY_EXIT_OK) {
    error = "cannot write standard output: " + reason;
    status = REPLAY_EXIT_WRITE_FAILED;
  }
  if (status != REPLAY_EXIT_OK) std::fprintf(stderr, "zanto-replay: %s\n", error.c_str());
  return status;
}
