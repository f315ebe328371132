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
#include "kit/vexlo_state.h"
#include "platform/png_writer.h"
#include "tools/draw_call_line.h"

namespace {

constexpr int kWindowClientWidth = 601;
constexpr int kWindowClientHeight = 501;

int usage(const char* reason) {
  std::fprintf(stderr, "vexlo-draw: %s (usage: vexlo-draw [--png FILE] [INPUT])\n", reason);
  return 2;
}

void start_kit() {
  vexlo_reset_state();
  vexlo_state.logging = 1;
  vexlo_state.origin_x = kWindowClientWidth / 2;
  vexlo_state.origin_y = kWindowClientHeight / 2;
  surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT,
               vexlo_colour_value(VEXLO_BLACK));
}

// Writes the lines stored since the store's end was at `end_before` (a call stores at most a
// handful, far fewer than the store holds).
void write_new_messages(int32_t end_before) {
  const vexlo_state_record& s = vexlo_state;
  for (int32_t slot = end_before; slot != s.text_end; slot = (slot + 1) % VEXLO_TEXT_LINES)
    if (s.text_lines[slot] != nullptr) std::fputs(s.text_lines[slot], stdout);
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

  start_kit();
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
    const int32_t end_before = vexlo_state.text_end;
    run_draw_call(call);
    write_new_messages(end_before);
  }
  if (in.bad()) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexlo-draw: cannot read %s\n", input_name);
    return 2;
  }
  std::fflush(stdout);

  if (png_path != nullptr) {
    std::string error;
    if (!png_write(png_path, vexlo_state.picture, kWindowClientWidth, kWindowClientHeight,
                   &error)) {
      std::fprintf(stderr, "vexlo-draw: cannot write the picture: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
