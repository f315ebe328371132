// zanto-replay: runs the game headless on the simulated window system.
//
//   zanto-replay [--time=T] [--script=FILE] [--trace=FILE] [--png=FILE]
//                [--frames=DIR] [--text-png=FILE] [--max-events=N]
//
// Exit status 0 when the program ends, 2 for bad arguments or a file that cannot be read or
// opened for writing, 1 when writing an output (standard output included) failed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/output_file.h"
#include "tools/replay_runner.h"

namespace {

enum {
  OPTION_TIME,
  OPTION_SCRIPT,
  OPTION_TRACE,
  OPTION_PNG,
  OPTION_FRAMES,
  OPTION_TEXT_PNG,
  OPTION_MAX_EVENTS,
  OPTION_COUNT
};
const CommandLineOption OPTIONS[OPTION_COUNT] = {
    {"time", "T", "the calendar time in seconds the game sees (its random seed; default 0)"},
    {"script", "FILE", "play the recorded script FILE from the first event"},
    {"trace", "FILE", "write every drawing call, and a line before each event's calls"},
    {"png", "FILE", "write the picture as it is when the game ends"},
    {"frames", "DIR", "write the picture after each handled event into DIR"},
    {"text-png", "FILE", "write the text window as it is when the game ends"},
    {"max-events", "N", "end the game after N events (default 100000)"},
};
const CommandLineProgram PROGRAM = {
    "zanto-replay",
    "",
    0,
    "Runs Zanto Korvelim unchanged on a simulated window system, with no display, and writes\n"
    "what it drew.",
    OPTIONS,
    OPTION_COUNT};

// Whole signed decimal number, nothing else.
bool parse_int64(const char* text, int64_t* value) {
  if (*text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  *value = static_cast<int64_t>(v);
  return true;
}

int refuse(const std::string& reason) {
  command_line_refuse(PROGRAM, reason);
  return REPLAY_EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command_line;
  if (const int status = command_line_take(PROGRAM, argc, argv, &command_line); status >= 0)
    return status;
  ReplayOptions options;
  const std::vector<const char*>& values = command_line.values;
  struct PathOption {
    int option;
    std::string* path;
  };
  const PathOption paths[] = {{OPTION_SCRIPT, &options.script},
                              {OPTION_TRACE, &options.trace},
                              {OPTION_PNG, &options.png},
                              {OPTION_FRAMES, &options.frames},
                              {OPTION_TEXT_PNG, &options.text_png}};
  for (const PathOption& p : paths) {
    const char* value = values[static_cast<size_t>(p.option)];
    if (value == nullptr) continue;
    if (*value == '\0') {
      return refuse(std::string("option --") + OPTIONS[p.option].name + " needs a file name");
    }
    *p.path = value;
  }
  if (const char* value = values[OPTION_TIME];
      value != nullptr && !parse_int64(value, &options.time))
    return refuse("option --time needs a whole number of seconds, not " +
                  command_line_shown(value));
  if (const char* value = values[OPTION_MAX_EVENTS];
      value != nullptr && (!parse_int64(value, &options.max_events) || options.max_events < 0)) {
    return refuse("option --max-events needs a whole number of at least 0, not " +
                  command_line_shown(value));
  }

  std::string error;
  int status = replay_run(options, &error);
  std::string reason;
  if (!output_close_stdout(&reason) && status == REPLAY_EXIT_OK) {
    error = "cannot write standard output: " + reason;
    status = REPLAY_EXIT_WRITE_FAILED;
  }
  if (status != REPLAY_EXIT_OK) std::fprintf(stderr, "zanto-replay: %s\n", error.c_str());
  return status;
}
