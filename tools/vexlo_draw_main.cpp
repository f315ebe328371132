// vexlo-draw: runs kit drawing calls, one a line, from a file or standard input, and writes every
// message the kit stores to standard output as it is stored.
//
//   vexlo-draw [--png FILE] [INPUT]
//
// The kit runs as it starts (logging on, a black picture, origin (300, 250) as in the game's
// window) but without any window. --png writes what the game's window shows of the picture,
// 601 x 501 from its top-left corner, when the input ends. Exit status 2 for bad arguments, an
// unreadable input or a line that does not parse (the lines before it have run).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "kit/vexlo.h"
#include "kit/vexlo_host.h"
#include "tools/draw_call_line.h"

namespace {

int usage(const char* reason) {
  std::fprintf(stderr, "vexlo-draw: %s (usage: vexlo-draw [--png FILE] [INPUT])\n", reason);
  return 2;
}

// Writes the messages stored since the count was `stored_before` (a call stores at most a
// handful, far fewer than the store holds).
void write_new_messages(int64_t stored_before) {
  for (int64_t age = vexlo_host_messages_stored() - stored_before - 1; age >= 0; --age) {
    const char* line = vexlo_host_stored_message(static_cast<int32_t>(age));
    if (line != nullptr) std::fputs(line, stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* png_path = nullptr;
  const char* input_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0) {
      if (i + 1 >= argc) return usage("--png needs a file name");
      png_path = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return usage((std::string("unknown option ") + argv[i]).c_str());
    } else if (input_path != nullptr) {
      return usage("only one input file can be given");
    } else {
      input_path = argv[i];
    }
  }

  std::ifstream file;
  if (input_path != nullptr) {
    file.open(input_path);
    if (!file.is_open()) {
      std::fprintf(stderr, "vexlo-draw: cannot open %s: %s\n", input_path, std::strerror(errno));
      return 2;
    }
  }
  std::istream& in = input_path != nullptr ? static_cast<std::istream&>(file) : std::cin;
  const char* input_name = input_path != nullptr ? input_path : "standard input";

  vexlo_host_start_without_windows();
  std::string line;
  long line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    vexlo_draw_call call;
    std::string error;
    switch (parse_draw_call_line(line, &call, &error)) {
      case DRAW_CALL_NOTHING:
        continue;
      case DRAW_CALL_INVALID:
        std::fflush(stdout);
        std::fprintf(stderr, "vexlo-draw: %s: line %ld: %s\n", input_name, line_number,
                     error.c_str());
        return 2;
      case DRAW_CALL_PARSED:
        break;
    }
    const int64_t stored_before = vexlo_host_messages_stored();
    run_draw_call(call);
    write_new_messages(stored_before);
  }
  if (in.bad()) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexlo-draw: cannot read %s\n", input_name);
    return 2;
  }
  std::fflush(stdout);

  if (png_path != nullptr) {
    char error[1024];
    if (vexlo_host_write_picture_png(png_path, error, sizeof error) == 0) {
      std::fprintf(stderr, "vexlo-draw: cannot write the picture: %s\n", error);
      return 1;
    }
  }
  return 0;
}
