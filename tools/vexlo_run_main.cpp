// vexlo-run: runs any kit program headless, on the simulated window system, with the outputs of
// the headless runner.
//
//   vexlo-run [OPTION]... [--] PROGRAM [ARGS...]
//
// It describes the run in the environment and executes PROGRAM, whose vexlo_startup then opens
// the simulated windows and carries out the run. The program's exit status is vexlo-run's; 2 for
// bad arguments or a file of the run that cannot be read or opened for writing, 1 when writing an
// output failed, 127 when PROGRAM cannot be found and 126 when it cannot be executed.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/command_line.h"
#include "platform/run_options.h"

namespace {

const RunCommandLine TOOL = {
    "vexlo-run", "[--] PROGRAM [ARGS...]",
    "Runs the VEXLO program PROGRAM with its ARGS on a simulated window system, with no display,\n"
    "and writes what it drew. The first argument that is not an option is the program.",
    RUN_FOR_EVERY_PROGRAM, true};

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  std::vector<const char*> program;
  if (const int status = run_options_from_command_line(TOOL, argc, argv, &options, &program);
      status >= 0)
    return status;
  if (program.empty()) {
    std::fprintf(stderr, "vexlo-run: no program to run (see vexlo-run --help)\n");
    return COMMAND_LINE_EXIT_USAGE;
  }
  run_options_to_environment(options);
  program.push_back(nullptr);
  execvp(program[0], const_cast<char* const*>(program.data()));
  const int failure = errno;
  std::fprintf(stderr, "vexlo-run: cannot run %s: %s\n", command_line_shown(program[0]).c_str(),
               std::strerror(failure));
  return failure == ENOENT ? 127 : 126;
}
