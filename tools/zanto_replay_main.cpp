// zanto-replay: runs the game headless on the simulated window system.
//
//   zanto-replay [--time=T] [--script=FILE] [--trace=FILE] [--png=FILE]
//                [--frames=DIR] [--text-png=FILE] [--max-events=N]
//                [--scores=FILE] [--settings=FILE]
//   zanto-replay --verify-scores=FILE
//   zanto-replay --export-score=N --scores=FILE OUT
//   zanto-replay --verify PROOF...
//
// Exit status 0 when the program ends, 2 for bad arguments or a file that cannot be read or
// opened for writing, 1 when writing an output (standard output included) failed or a script
// line cannot be read, 3 when a run without --script or --max-events was cut at 100000 events. With
// --verify-scores: 0 when every entry's replay reached its points, 1 when one did not; with
// --verify, 0 when every proof holds.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/run_options.h"
#include "platform/user_file.h"
#include "tools/replay_runner.h"
#include "tools/score_proof.h"

namespace {

const RunCommandLine TOOL = {
    "zanto-replay", "[PROOF... | OUT]",
    "Runs Zanto Korvelim unchanged on a simulated window system, with no display, and writes\n"
    "what it drew.",
    RUN_FOR_THE_GAME, false};

// Operands belong to --verify (its proofs) and --export-score (its OUT) alone; any other run
// refuses them as it always has.
int operands_taken(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--verify") return argc;
    if (arg == "--export-score" || arg.rfind("--export-score=", 0) == 0) return 1;
  }
  return 0;
}

// The options that do something else than a run take only those of their own: an option for
// the run would have nothing to act on.
bool only_options(const RunOptions& options, std::vector<std::string> own) {
  const RunOptions defaults;
  for (int i = 0; i < RUN_OPTION_COUNT; ++i) {
    const RunOptionRow& row = RUN_OPTION_TABLE[i];
    bool is_own = false;
    for (const std::string& name : own) is_own = is_own || name == row.name;
    if (!is_own && row.text(options) != row.text(defaults)) {
      std::fprintf(stderr, "zanto-replay: option --%s takes no other option (--%s)\n",
                   own.front().c_str(), row.name);
      return false;
    }
  }
  return true;
}

int refuse(const char* message) {
  std::fprintf(stderr, "zanto-replay: %s (see zanto-replay --help)\n", message);
  return COMMAND_LINE_EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file size limit a write fails with its reason, a message to standard error included,
  // instead of SIGXFSZ ending the tool without its one line.
  user_file_ignore_size_signal();
  RunOptions options;
  std::vector<const char*> operands;
  RunCommandLine tool = TOOL;
  tool.max_operands = operands_taken(argc, argv);
  if (const int status = run_options_from_command_line(tool, argc, argv, &options, &operands);
      status >= 0)
    return status;
  std::string error;
  int status = RUN_EXIT_OK;
  if (options.verify) {
    if (!only_options(options, {"verify"})) return COMMAND_LINE_EXIT_USAGE;
    if (operands.empty()) return refuse("option --verify needs at least one PROOF");
    status =
        verify_proofs(std::vector<std::string>(operands.begin(), operands.end()), stdout, &error);
  } else if (options.export_score >= 0) {
    if (!only_options(options, {"export-score", "scores"})) return COMMAND_LINE_EXIT_USAGE;
    if (options.scores.empty()) return refuse("option --export-score needs --scores FILE");
    if (operands.size() != 1) return refuse("option --export-score needs one OUT file");
    status = export_score(options.export_score, options.scores, operands[0], &error);
  } else if (!options.verify_scores.empty()) {
    if (!only_options(options, {"verify-scores"})) return COMMAND_LINE_EXIT_USAGE;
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
