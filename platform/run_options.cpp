// The run's options table, and reading it from a command line and from the environment.
#include "platform/run_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/command_line.h"

namespace {

// Whole signed decimal number, nothing else.
bool parse_int64(const char* text, int64_t* value) {
  if (text == nullptr || *text == '\0') return false;
  // strtoll reports overflow only through errno and leaves it alone on success, so a value left by
  // an earlier call would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  // "12x" stops at the x, so *end is not the terminator and the text is refused; digits beyond the
  // 64-bit range set errno.
  if (errno != 0 || end == text || *end != '\0') return false;
  *value = static_cast<int64_t>(v);
  return true;
}

// The type of the option's field picks the overload; kind matters only to the integer one. A
// refused value leaves the field as it was.
bool take_value(std::string& field, RunValueKind, const char* text) {
  if (*text == '\0') return false;
  field = text;
  return true;
}
bool take_value(int64_t& field, RunValueKind kind, const char* text) {
  int64_t value = 0;
  // A count of -1 is refused here, so a field whose default is -1 can hold it only by being left
  // unset.
  if (!parse_int64(text, &value) || (kind == RUN_VALUE_COUNT && value < 0)) return false;
  if (kind == RUN_VALUE_SECONDS && (value < 0 || value > RUN_TIME_LATEST)) return false;
  field = value;
  return true;
}
// An empty text or "1" turns the flag on. Other text, "0" included, is refused and leaves the
// field false.
[[maybe_unused]] bool take_value(bool& field, RunValueKind, const char* text) {
  field = *text == '\0' || std::strcmp(text, "1") == 0;
  return field;
}

std::string value_text(const std::string& field) {
  return field;
}
std::string value_text(int64_t field) {
  return std::to_string(field);
}
// The inverse of take_value for a flag that is on; one that is off becomes the empty text, which
// the environment reader skips.
[[maybe_unused]] std::string value_text(bool field) {
  return field ? "1" : "";
}

}  // namespace

// Each row carries two captureless functions bound to its own field, so the code below can parse
// and print options without knowing their types.
const RunOptionRow RUN_OPTION_TABLE[] = {
#define RUN_OPTION_ENTRY(field, name, value_name, kind, fallback, scope, help)                  \
  {name,                                                                                        \
   kind == RUN_VALUE_FLAG ? nullptr : value_name,                                               \
   kind,                                                                                        \
   scope,                                                                                       \
   help,                                                                                        \
   [](RunOptions& options, const char* text) { return take_value(options.field, kind, text); }, \
   [](const RunOptions& options) { return value_text(options.field); }},
    RUN_OPTION_ROWS(RUN_OPTION_ENTRY)
#undef RUN_OPTION_ENTRY
};
const int RUN_OPTION_COUNT = static_cast<int>(sizeof RUN_OPTION_TABLE / sizeof RUN_OPTION_TABLE[0]);

// Lower-case letters are raised and dashes become underscores: "ab-c" gives VEXLO_RUN_AB_C. Writer
// and reader both build the name here, so they agree.
std::string run_option_variable(const RunOptionRow& row) {
  std::string name = "VEXLO_RUN_";
  for (const char* p = row.name; *p != '\0'; ++p) {
    name += *p == '-' ? '_' : static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
  }
  return name;
}

// The result is the tail of a sentence: callers put the option or variable name and a space before
// it.
std::string run_option_refusal(const RunOptionRow& row, const char* text) {
  switch (row.kind) {
    case RUN_VALUE_PATH:
      return "needs a file name";
    case RUN_VALUE_SECONDS:
      return "needs a whole number of seconds from 0 to " + std::to_string(RUN_TIME_LATEST) +
             ", not " + command_line_shown(text);
    case RUN_VALUE_COUNT:
      return "needs a whole number of at least 0, not " + command_line_shown(text);
    case RUN_VALUE_FLAG:
      break;
  }
  return "takes no value other than 1, not " + command_line_shown(text);
}

// Returns -1 when the program should go on, otherwise the exit status to end with. *options and
// *operands are written only on success.
int run_options_from_command_line(const RunCommandLine& tool, int argc, char** argv,
                                  RunOptions* options, std::vector<const char*>* operands) {
  // The tool's own rows, in the table's order, with the numbers' defaults in their help.
  std::vector<const RunOptionRow*> rows;
  // The option table points into these strings, so all of them are added before any c_str() is
  // taken: growing the vector may move them.
  std::vector<std::string> helps;
  const RunOptions defaults;
  for (int i = 0; i < RUN_OPTION_COUNT; ++i) {
    const RunOptionRow& row = RUN_OPTION_TABLE[i];
    if (tool.scope == RUN_FOR_EVERY_PROGRAM && row.scope != RUN_FOR_EVERY_PROGRAM) continue;
    rows.push_back(&row);
    std::string help = row.help;
    // A count that is unset by default says what that means in its own help.
    const std::string fallback = row.text(defaults);
    if (row.kind == RUN_VALUE_SECONDS) {
      help += " (0 to " + std::to_string(RUN_TIME_LATEST) + ", default " + fallback + ")";
    } else if (row.kind == RUN_VALUE_COUNT && fallback != "-1") {
      help += " (default " + fallback + ")";
    }
    helps.push_back(help);
  }
  std::vector<CommandLineOption> table;
  for (size_t i = 0; i < rows.size(); ++i)
    table.push_back({rows[i]->name, rows[i]->value_name, helps[i].c_str()});
  const CommandLineProgram program = {tool.program,
                                      tool.operands,
                                      tool.operands_end_options ? argc : tool.max_operands,
                                      tool.summary,
                                      table.data(),
                                      static_cast<int>(table.size()),
                                      tool.operands_end_options};
  CommandLine command_line;
  if (const int status = command_line_take(program, argc, argv, &command_line); status >= 0)
    return status;
  RunOptions parsed;
  for (size_t i = 0; i < rows.size(); ++i) {
    // values[i] belongs to rows[i] because the table was built in that order; null means the
    // option was not given.
    const char* value = command_line.values[i];
    if (value == nullptr) continue;
    if (!rows[i]->take(parsed, value)) {
      command_line_refuse(program, std::string("option --") + rows[i]->name + " " +
                                       run_option_refusal(*rows[i], value));
      return COMMAND_LINE_EXIT_USAGE;
    }
  }
  *options = parsed;
  if (operands != nullptr) *operands = command_line.operands;
  return -1;
}

void run_options_to_environment(const RunOptions& options) {
  // This marker makes the started program read the variables at all.
  setenv(RUN_WINDOW_SYSTEM_VARIABLE, RUN_WINDOW_SYSTEM_VALUE, 1);
  const RunOptions defaults;
  for (int i = 0; i < RUN_OPTION_COUNT; ++i) {
    const RunOptionRow& row = RUN_OPTION_TABLE[i];
    if (row.scope != RUN_FOR_EVERY_PROGRAM) continue;
    const std::string variable = run_option_variable(row);
    const std::string value = row.text(options);
    // A default is sent as an absent variable, which also clears one inherited from an outer run.
    if (value == row.text(defaults)) {
      unsetenv(variable.c_str());
    } else {
      setenv(variable.c_str(), value.c_str(), 1);
    }
  }
}

bool run_options_described_in_environment() {
  const char* window_system = std::getenv(RUN_WINDOW_SYSTEM_VARIABLE);
  return window_system != nullptr && std::strcmp(window_system, RUN_WINDOW_SYSTEM_VALUE) == 0;
}

// Reads what run_options_to_environment wrote. Without the marker, nothing is read or removed.
// Only the first bad value is reported, and *options then stays untouched.
RunEnvironment run_options_from_environment(RunOptions* options, std::string* error) {
  if (!run_options_described_in_environment()) return RUN_ENVIRONMENT_NONE;
  RunOptions parsed;
  RunEnvironment result = RUN_ENVIRONMENT_RUN;
  for (int i = 0; i < RUN_OPTION_COUNT; ++i) {
    const RunOptionRow& row = RUN_OPTION_TABLE[i];
    if (row.scope != RUN_FOR_EVERY_PROGRAM) continue;
    const std::string variable = run_option_variable(row);
    const char* value = std::getenv(variable.c_str());
    // An empty value asks for nothing, as an unset one.
    if (value != nullptr && *value != '\0' && result == RUN_ENVIRONMENT_RUN &&
        !row.take(parsed, value)) {
      *error = variable + " " + run_option_refusal(row, value);
      result = RUN_ENVIRONMENT_INVALID;
    }
    // Removed even after a bad value, so that programs started from here do not inherit the
    // options. It comes after the last use of value, which points into the environment.
    unsetenv(variable.c_str());
  }
  unsetenv(RUN_WINDOW_SYSTEM_VARIABLE);
  if (result == RUN_ENVIRONMENT_RUN) *options = parsed;
  return result;
}
