// vexlo-run: runs any kit program headless, on the simulated window system, with the outputs of
// the headless runner.
//
//   vexlo-run [--time T] [--script FILE] [--trace FILE] [--png FILE] [--frames DIR]
//             [--text-png FILE] [--max-events N] -- PROGRAM [ARGS...]
//
// It describes the run in the environment and executes PROGRAM, whose vexlo_startup then opens
// the simulated windows and carries out the run (kit/headless_run.cpp). The program's exit
// status is vexlo-run's; 2 for bad arguments or a file of the run that cannot be read or opened
// for writing, 1 when writing an output failed, 127 when PROGRAM cannot be found and 126 when it
// cannot be executed.
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/run_options.h"

namespace {

int usage(const std::string& reason) {
  std::fprintf(stderr,
               "vexlo-run: %s (usage: vexlo-run [--time T] [--script FILE] [--trace FILE] "
               "[--png FILE] [--frames DIR] [--text-png FILE] [--max-events N] -- PROGRAM "
               "[ARGS...])\n",
               reason.c_str());
  return REPLAY_EXIT_USAGE;
}

// Sets the variable, or removes it when the option was not given: a value inherited from an
// outer run must not leak into this one.
void describe(const char* name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int separator = 1;
  while (separator < argc && std::strcmp(argv[separator], "--") != 0) ++separator;
  if (separator >= argc) return usage("no -- before the program");
  if (separator + 1 >= argc) return usage("no program after --");

  ReplayOptions options;
  std::string error;
  if (!replay_parse_args(separator - 1, argv + 1, &options, &error)) return usage(error);

  setenv("VEXLO_WINDOW_SYSTEM", "simulated", 1);
  describe("VEXLO_RUN_TIME", std::to_string(options.time));
  describe("VEXLO_RUN_SCRIPT", options.script);
  describe("VEXLO_RUN_TRACE", options.trace);
  describe("VEXLO_RUN_PNG", options.png);
  describe("VEXLO_RUN_FRAMES", options.frames);
  describe("VEXLO_RUN_TEXT_PNG", options.text_png);
  describe("VEXLO_RUN_MAX_EVENTS", std::to_string(options.max_events));

  char** program = argv + separator + 1;
  execvp(program[0], program);
  const int failure = errno;
  std::fprintf(stderr, "vexlo-run: cannot run %s: %s\n", program[0], std::strerror(failure));
  return failure == ENOENT ? 127 : 126;
}
