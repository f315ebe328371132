// The options of a headless run, in one table: their names on the command line (--name VALUE
// and --name=VALUE), their values' kinds and defaults, their help lines, and the environment
// variables (VEXLO_RUN_ and the name in upper case) that carry them from vexlo-run to the
// program it starts. zanto-replay and vexlo-run parse their command lines with it, and the kit
// reads the environment with it.
//
// An option is one row of RUN_OPTION_ROWS: the record's field, the parsing, the help and the
// variable all follow from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum RunValueKind {
  RUN_VALUE_PATH,     // a file or directory name, not empty
  RUN_VALUE_SECONDS,  // a whole number, any sign
  RUN_VALUE_COUNT,    // a whole number of at least 0
  RUN_VALUE_FLAG,     // no value: given or not
};

// Which programs take an option: every kit program run headless, or the game's runner alone.
enum RunOptionScope {
  RUN_FOR_EVERY_PROGRAM,
  RUN_FOR_THE_GAME,
};

template <RunValueKind>
struct RunValueType {
  using type = std::string;
};
template <>
struct RunValueType<RUN_VALUE_SECONDS> {
  using type = int64_t;
};
template <>
struct RunValueType<RUN_VALUE_COUNT> {
  using type = int64_t;
};
template <>
struct RunValueType<RUN_VALUE_FLAG> {
  using type = bool;
};

// ROW(field, name, value name, kind, default, scope, help)
#define RUN_OPTION_ROWS(ROW)                                                                \
  ROW(time, "time", "T", RUN_VALUE_SECONDS, 0, RUN_FOR_EVERY_PROGRAM,                       \
      "the calendar time in seconds at the start, the game's random seed")                  \
  ROW(script, "script", "FILE", RUN_VALUE_PATH, "", RUN_FOR_EVERY_PROGRAM,                  \
      "play the recorded script FILE from the first event")                                 \
  ROW(trace, "trace", "FILE", RUN_VALUE_PATH, "", RUN_FOR_EVERY_PROGRAM,                    \
      "write every drawing call, and a line before each event's calls")                     \
  ROW(png, "png", "FILE", RUN_VALUE_PATH, "", RUN_FOR_EVERY_PROGRAM,                        \
      "write the picture as it is when the program ends")                                   \
  ROW(frames, "frames", "DIR", RUN_VALUE_PATH, "", RUN_FOR_EVERY_PROGRAM,                   \
      "write the picture after each handled event into DIR")                                \
  ROW(text_png, "text-png", "FILE", RUN_VALUE_PATH, "", RUN_FOR_EVERY_PROGRAM,              \
      "write the text window as it is when the program ends")                               \
  ROW(max_events, "max-events", "N", RUN_VALUE_COUNT, -1, RUN_FOR_EVERY_PROGRAM,            \
      "end the program after N events (default: no end but the program's or the script's)") \
  ROW(wav, "wav", "FILE", RUN_VALUE_PATH, "", RUN_FOR_EVERY_PROGRAM,                        \
      "write the sound of the run as a WAV file, and each sound started in the trace")      \
  ROW(mute, "mute", nullptr, RUN_VALUE_FLAG, false, RUN_FOR_EVERY_PROGRAM,                  \
      "start with sound switched off")                                                      \
  ROW(volume, "volume", "N", RUN_VALUE_COUNT, 100, RUN_FOR_EVERY_PROGRAM,                   \
      "scale every sound to N percent (0..100)")                                            \
  ROW(pause, "pause", nullptr, RUN_VALUE_FLAG, false, RUN_FOR_THE_GAME,                     \
      "let P pause and resume the game, as on real windows (for their recordings)")         \
  ROW(reduce_flashing, "reduce-flashing", nullptr, RUN_VALUE_FLAG, false, RUN_FOR_THE_GAME, \
      "show the intro's flashes at most 3 a second, dimmed; a click skips the intro")       \
  ROW(scores, "scores", "FILE", RUN_VALUE_PATH, "", RUN_FOR_THE_GAME,                       \
      "keep the high scores in FILE: read at the start, written at a game over")            \
  ROW(settings, "settings", "FILE", RUN_VALUE_PATH, "", RUN_FOR_THE_GAME,                   \
      "start with the settings in FILE, and write them there when they change")             \
  ROW(verify_scores, "verify-scores", "FILE", RUN_VALUE_PATH, "", RUN_FOR_THE_GAME,         \
      "replay the session of every entry of the high scores FILE and compare points")       \
  ROW(daily, "daily", nullptr, RUN_VALUE_FLAG, false, RUN_FOR_THE_GAME,                     \
      "play the daily city, seeded from the UTC date of --time")                            \
  ROW(export_score, "export-score", "N", RUN_VALUE_COUNT, -1, RUN_FOR_THE_GAME,             \
      "write entry N (1 the best) of the high scores --scores FILE as a proof to OUT")      \
  ROW(verify, "verify", nullptr, RUN_VALUE_FLAG, false, RUN_FOR_THE_GAME,                   \
      "replay each PROOF and say, one line each, whether it holds")

struct RunOptions {
#define RUN_OPTION_FIELD(field, name, value_name, kind, fallback, scope, help) \
  RunValueType<kind>::type field = fallback;
  RUN_OPTION_ROWS(RUN_OPTION_FIELD)
#undef RUN_OPTION_FIELD
  // Not on the command line: a tool's own end for a run that gave no --max-events (the game,
  // which animates for ever without a script). The run then ends saying so, with
  // RUN_EXIT_CUT; -1: none.
  int64_t unasked_max_events = -1;
};

struct RunOptionRow {
  const char* name;        // without the leading "--"
  const char* value_name;  // nullptr for a flag
  RunValueKind kind;
  RunOptionScope scope;
  const char* help;  // one line for --help, which adds a number's default
  // Takes a value from its text: false when the text is not one of its kind.
  bool (*take)(RunOptions& options, const char* text);
  // The value as its text; "" for an unset path or flag.
  std::string (*text)(const RunOptions& options);
};

// The latest calendar time a run may start at, the last second of the year 9999: far below where
// the run's own seconds added to it could overflow, and still a date every tool can print.
inline constexpr int64_t RUN_TIME_LATEST = 253402300799;

// The tools' exit statuses besides the command line's COMMAND_LINE_EXIT_USAGE (2), which is
// also theirs for a file of the run that cannot be had.
enum {
  RUN_EXIT_OK = 0,
  RUN_EXIT_WRITE_FAILED = 1,
  // The run could not go on where nobody asked it to end: a script line it cannot read is 1,
  // like a failure; a run cut short by the tool's own limit is this.
  RUN_EXIT_CUT = 3,
};

extern const RunOptionRow RUN_OPTION_TABLE[];
extern const int RUN_OPTION_COUNT;

// The variable that carries the option to a program started by vexlo-run.
std::string run_option_variable(const RunOptionRow& row);
// The variable vexlo-run sets, and the kit's start-up reads, to ask for the headless run.
inline constexpr const char* RUN_WINDOW_SYSTEM_VARIABLE = "VEXLO_WINDOW_SYSTEM";
inline constexpr const char* RUN_WINDOW_SYSTEM_VALUE = "simulated";

// The reason a value was refused, after its name: "needs a whole number of seconds, not
// soon".
std::string run_option_refusal(const RunOptionRow& row, const char* text);

// Parses a tool's command line: the options of the scope (the game's runner takes every
// option, vexlo-run those for every program), --help and --version. With operands_end_options
// the first argument that is not an option ends them (vexlo-run's PROGRAM [ARGS...]), and the
// operands are returned. Returns -1 when the tool goes on, otherwise the status its main
// returns at once (0 after --help or --version, 2 with one line on standard error).
struct RunCommandLine {
  const char* program;   // the tool's name, as messages start with it
  const char* operands;  // in the usage line after [OPTION]...
  const char* summary;   // under the usage line
  RunOptionScope scope;
  bool operands_end_options;
  int max_operands = 0;  // without operands_end_options: how many arguments may be operands
};
int run_options_from_command_line(const RunCommandLine& tool, int argc, char** argv,
                                  RunOptions* options, std::vector<const char*>* operands);

// Describes the run in the environment for a program about to be started: every option for
// every program set, or removed when it has its default, so that an outer run's values do not
// leak into this one.
void run_options_to_environment(const RunOptions& options);

// Whether the environment asks for the headless run (vexlo-run started this program).
bool run_options_described_in_environment();

enum RunEnvironment {
  RUN_ENVIRONMENT_NONE,     // no run is described
  RUN_ENVIRONMENT_RUN,      // *options holds it
  RUN_ENVIRONMENT_INVALID,  // a variable holds no value of its kind: the reason in *error
};
// Reads the run vexlo-run described, and removes its variables, so that a program this one
// starts in turn is not part of the run.
RunEnvironment run_options_from_environment(RunOptions* options, std::string* error);
