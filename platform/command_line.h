// The command line shared by every program of the project: long options read by getopt_long
// (--opt VALUE and --opt=VALUE), --help and --version added to each, and one line on standard
// error for anything it does not accept: an unknown option, a missing value, an option given
// twice, a stray argument. Header-only, so that the game, the tools and the examples use it
// whatever they link.
#pragma once

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef ZK_VERSION
#define ZK_VERSION "unknown"
#endif

struct CommandLineOption {
  const char* name;        // without the leading "--"
  const char* value_name;  // "FILE", "N", ...; nullptr for an option without a value
  const char* help;        // one line for --help
};

struct CommandLineProgram {
  const char* name;      // as it is installed: messages start with it
  const char* operands;  // after "[OPTION]..." in the usage line, e.g. "[INPUT]"; "" for none
  int max_operands;      // arguments that are not options
  const char* summary;   // one or two lines under the usage line
  const CommandLineOption* options;
  int option_count;
  // The first operand ends the options: the rest belong to it (a program to run, its arguments).
  bool operands_end_options = false;
};

struct CommandLine {
  // One value per option of the program, in its order: nullptr when the option was not given,
  // "" for a given option without a value.
  std::vector<const char*> values;
  std::vector<const char*> operands;
};

enum CommandLineStatus {
  COMMAND_LINE_RUN,   // parsed: the program goes on
  COMMAND_LINE_DONE,  // --help or --version printed: exit 0
  COMMAND_LINE_BAD,   // one line on standard error: exit 2
};

enum { COMMAND_LINE_EXIT_USAGE = 2 };

// The argument as it may be shown in a message: control characters, DEL and bytes above 126
// escaped, so that a message never carries raw terminal sequences.
inline std::string command_line_shown(const char* text) {
  std::string shown;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p >= 32 && *p < 127) {
      shown += static_cast<char>(*p);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", *p);
      shown += escaped;
    }
  }
  return shown;
}

inline void command_line_print_help(const CommandLineProgram& program) {
  std::printf("Usage: %s [OPTION]...%s%s\n%s\n\nOptions:\n", program.name,
              *program.operands != '\0' ? " " : "", program.operands, program.summary);
  auto print_option = [](const char* name, const char* value_name, const char* help) {
    std::string left = std::string("  --") + name;
    if (value_name != nullptr) left += std::string("=") + value_name;
    std::printf("%-24s%s%s\n", left.c_str(), left.size() >= 24 ? " " : "", help);
  };
  for (int i = 0; i < program.option_count; ++i) {
    const CommandLineOption& o = program.options[i];
    print_option(o.name, o.value_name, o.help);
  }
  print_option("help", nullptr, "show this help and exit");
  print_option("version", nullptr, "show the program's version and exit");
}

inline CommandLineStatus command_line_refuse(const CommandLineProgram& program,
                                             const std::string& reason) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", program.name, reason.c_str(), program.name);
  return COMMAND_LINE_BAD;
}

// Parses argv. The whole line is checked before --help or --version is answered, so that a
// mistyped line is reported even beside them; --help wins over --version.
inline CommandLineStatus command_line_parse(const CommandLineProgram& program, int argc,
                                            char** argv, CommandLine* parsed) {
  const int help_index = program.option_count;
  const int version_index = program.option_count + 1;
  std::vector<option> table;
  for (int i = 0; i < program.option_count; ++i) {
    const CommandLineOption& o = program.options[i];
    table.push_back(
        {o.name, o.value_name != nullptr ? required_argument : no_argument, nullptr, 256 + i});
  }
  table.push_back({"help", no_argument, nullptr, 256 + help_index});
  table.push_back({"version", no_argument, nullptr, 256 + version_index});
  table.push_back({nullptr, 0, nullptr, 0});

  // The option's name as given, without any "=VALUE".
  auto given_name = [](const char* arg) {
    const char* equals = std::strchr(arg, '=');
    return command_line_shown(
        (equals != nullptr ? std::string(arg, static_cast<size_t>(equals - arg)) : arg).c_str());
  };

  parsed->values.assign(static_cast<size_t>(program.option_count), nullptr);
  parsed->operands.clear();
  std::vector<bool> seen(static_cast<size_t>(program.option_count) + 2, false);
  opterr = 0;
  optind = 0;  // glibc: start afresh, so that a program may parse more than one command line
  for (;;) {
    optopt = 0;
    const int code =
        getopt_long(argc, argv, program.operands_end_options ? "+:" : ":", table.data(), nullptr);
    if (code == -1) break;
    // On an error glibc has stepped past the long option it names.
    const char* arg = argv[optind - 1];
    if (code == ':') {
      return command_line_refuse(program, "option " + given_name(arg) + " needs a value");
    }
    if (code == '?' && optopt > 0 && optopt < 256) {
      return command_line_refuse(
          program, "unknown option " +
                       command_line_shown(std::string{'-', static_cast<char>(optopt)}.c_str()));
    }
    if (code == '?') {
      // getopt_long does not say whether the name was unknown or a flag was given a value.
      const std::string name = given_name(arg);
      for (const option& o : table) {
        if (o.name != nullptr && o.has_arg == no_argument && name == std::string("--") + o.name)
          return command_line_refuse(program, "option " + name + " takes no value");
      }
      return command_line_refuse(program, "unknown option " + name);
    }
    const int index = code - 256;
    if (seen[static_cast<size_t>(index)])
      return command_line_refuse(
          program,
          "option --" + std::string(table[static_cast<size_t>(index)].name) + " given twice");
    seen[static_cast<size_t>(index)] = true;
    if (index >= program.option_count) continue;
    parsed->values[static_cast<size_t>(index)] = optarg != nullptr ? optarg : "";
  }
  for (int i = optind; i < argc; ++i) parsed->operands.push_back(argv[i]);
  if (static_cast<int>(parsed->operands.size()) > program.max_operands) {
    const char* stray = parsed->operands[static_cast<size_t>(program.max_operands)];
    return command_line_refuse(program, "unexpected argument " + command_line_shown(stray));
  }
  if (seen[static_cast<size_t>(help_index)]) {
    command_line_print_help(program);
    return COMMAND_LINE_DONE;
  }
  if (seen[static_cast<size_t>(version_index)]) {
    std::printf("%s (Zanto Korvelim) %s\n", program.name, ZK_VERSION);
    return COMMAND_LINE_DONE;
  }
  return COMMAND_LINE_RUN;
}

// The exit status after --help or --version: 0, or 1 with one line on standard error when the
// text did not reach standard output (a full device, a closed pipe).
inline int command_line_done(const CommandLineProgram& program) {
  errno = 0;
  const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  const int flush_errno = errno;
  if (std::fclose(stdout) == 0 && written) return 0;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program.name,
               std::strerror(flush_errno != 0 ? flush_errno
                             : errno != 0     ? errno
                                              : EIO));
  return 1;
}

// Parses the command line and answers --help and --version: -1 when the program should go on and
// run, otherwise the exit status its main returns at once.
inline int command_line_take(const CommandLineProgram& program, int argc, char** argv,
                             CommandLine* command_line) {
  switch (command_line_parse(program, argc, argv, command_line)) {
    case COMMAND_LINE_RUN:
      return -1;
    case COMMAND_LINE_DONE:
      return command_line_done(program);
    case COMMAND_LINE_BAD:
      break;
  }
  return COMMAND_LINE_EXIT_USAGE;
}
