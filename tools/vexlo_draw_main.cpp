// vexlo-draw: runs kit drawing calls, one a line, from a file or standard input, and writes every
// message the kit stores to standard output as it is stored.
//
//   vexlo-draw [--png=FILE] [--size=WxH] [INPUT]
//
// The kit runs as it starts (logging on, a black picture, origin (300, 250) as in the game's
// window) but without any window. --png writes the top-left W x H of the picture when the input
// ends: by default 601 x 501, what the game's window shows; a smaller size keeps a drawing made in
// the corner (the game's icons are drawn so). INPUT "-" is standard input. Exit status 2 for bad
// arguments, an unreadable input, an output that cannot be opened or names the input, or a line
// that does not parse (the lines before it have run); 1 when writing the picture or standard output
// failed (the picture's earlier file is then left as it was).
#include <sys/stat.h>
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/window_sizes.h"
#include "platform/command_line.h"
#include "platform/message_text.h"
#include "platform/user_file.h"
#include "tools/draw_call_line.h"

namespace {

enum { OPTION_PNG, OPTION_SIZE, OPTION_COUNT };
const CommandLineOption OPTIONS[OPTION_COUNT] = {
    {"png", "FILE", "write the picture as a PNG file when the input ends"},
    {"size", "WxH", "the top-left W x H pixels of the picture for --png (default 601x501)"},
};
const CommandLineProgram PROGRAM = {
    "vexlo-draw",
    "[INPUT]",
    1,
    "Runs VEXLO drawing calls, one a line, from INPUT or standard input, and prints the kit's\n"
    "messages.",
    OPTIONS,
    OPTION_COUNT};

// "WxH" with 1 <= W <= the picture's width and 1 <= H <= its height.
bool parse_size(const char* text, int* width, int* height) {
  auto digits = [](const char*& p, int* value) {
    const char* start = p;
    *value = 0;
    for (; *p >= '0' && *p <= '9' && p - start < 4; ++p) *value = *value * 10 + (*p - '0');
    return p != start;
  };
  const char* p = text;
  int w = 0, h = 0;
  if (!digits(p, &w) || *p++ != 'x' || !digits(p, &h) || *p != '\0') return false;
  if (w < 1 || w > VEXLO_PICTURE_WIDTH || h < 1 || h > VEXLO_PICTURE_HEIGHT) return false;
  *width = w;
  *height = h;
  return true;
}

// Writes the messages stored since the count was `stored_before` (a call stores at most a
// handful, far fewer than the store holds). False when standard output refused them.
bool write_new_messages(int64_t stored_before) {
  for (int64_t age = vexlo_host_messages_stored() - stored_before - 1; age >= 0; --age) {
    const char* line = vexlo_host_stored_message(static_cast<int32_t>(age));
    if (line != nullptr && std::fputs(line, stdout) < 0) return false;
  }
  return true;
}

// One line on standard error; the picture's temporary file goes, the target stays as it was.
int failure(OutputFile& png, int status, const std::string& message) {
  output_abort(png);
  std::fflush(stdout);
  std::fprintf(stderr, "vexlo-draw: %s\n", message.c_str());
  return status;
}

std::string system_reason() {
  return std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file size limit a write fails with its reason, a message to standard error included,
  // instead of SIGXFSZ ending the tool without its one line.
  user_file_ignore_size_signal();
  CommandLine command_line;
  if (const int status = command_line_take(PROGRAM, argc, argv, &command_line); status >= 0)
    return status;
  const char* png_path = command_line.values[OPTION_PNG];
  if (png_path != nullptr && *png_path == '\0') {
    command_line_refuse(PROGRAM, "option --png needs a file name");
    return COMMAND_LINE_EXIT_USAGE;
  }
  int png_width = VEXLO_CLIENT_WIDTH, png_height = VEXLO_CLIENT_HEIGHT;
  const char* size = command_line.values[OPTION_SIZE];
  if (size != nullptr && !parse_size(size, &png_width, &png_height)) {
    command_line_refuse(
        PROGRAM, "option --size needs WxH within " + std::to_string(VEXLO_PICTURE_WIDTH) + "x" +
                     std::to_string(VEXLO_PICTURE_HEIGHT) + ", not " + command_line_shown(size));
    return COMMAND_LINE_EXIT_USAGE;
  }
  const char* input_path = command_line.operands.empty() ? nullptr : command_line.operands[0];
  if (input_path != nullptr && std::strcmp(input_path, "-") == 0) input_path = nullptr;

  FILE* in = stdin;
  std::string input_name = "standard input";
  if (input_path != nullptr) {
    input_name = escaped_for_message(input_path);
    in = std::fopen(input_path, "r");
    if (in == nullptr) {
      std::fprintf(stderr, "vexlo-draw: cannot open %s: %s\n", input_name.c_str(),
                   std::strerror(errno));
      return 2;
    }
  }
  struct stat input_info;
  const char* unreadable = nullptr;
  if (fstat(fileno(in), &input_info) != 0) {
    unreadable = std::strerror(errno);
  } else if (S_ISDIR(input_info.st_mode)) {
    unreadable = std::strerror(EISDIR);
  }
  if (unreadable != nullptr) {
    std::fprintf(stderr, "vexlo-draw: cannot read %s: %s\n", input_name.c_str(), unreadable);
    return 2;
  }
  // The picture's file is opened (beside its target) before anything is drawn, so that a bad
  // path is reported at once, and never when it names the input itself.
  OutputFile png;
  const std::string png_name = png_path != nullptr ? output_name_for_message(png_path) : "";
  if (png_path != nullptr) {
    if (output_names_file(png_path, input_info)) {
      std::fprintf(stderr, "vexlo-draw: cannot write %s: it is the input being drawn\n",
                   png_name.c_str());
      return 2;
    }
    std::string reason;
    if (!output_open(png, png_path, &reason)) {
      std::fprintf(stderr, "vexlo-draw: cannot write %s: %s\n", png_name.c_str(), reason.c_str());
      return 2;
    }
  }

  vexlo_host_start_without_windows();
  char* buffer = nullptr;
  size_t capacity = 0;
  long line_number = 0;
  for (;;) {
    errno = 0;
    const ssize_t length = getline(&buffer, &capacity, in);
    if (length < 0) break;
    ++line_number;
    // The line as read, NUL bytes included; the newline ends it.
    std::string line(buffer, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    vexlo_draw_call call;
    std::string error;
    switch (parse_draw_call_line(line, &call, &error)) {
      case DRAW_CALL_NOTHING:
        continue;
      case DRAW_CALL_INVALID:
        std::free(buffer);
        return failure(png, 2, input_name + ": line " + std::to_string(line_number) + ": " + error);
      case DRAW_CALL_PARSED:
        break;
    }
    const int64_t stored_before = vexlo_host_messages_stored();
    run_draw_call(call);
    if (!write_new_messages(stored_before)) {
      std::free(buffer);
      return failure(png, 1, "cannot write standard output: " + system_reason());
    }
  }
  std::free(buffer);
  if (std::ferror(in)) return failure(png, 2, "cannot read " + input_name + ": " + system_reason());
  if (in != stdin) std::fclose(in);

  if (png_path != nullptr) {
    char reason[1024];
    std::string why;
    if (vexlo_host_write_picture_corner_png_file(png.file, png_width, png_height, reason,
                                                 sizeof reason) == 0)
      return failure(png, 1, "cannot write " + png_name + ": " + reason);
    if (!output_commit(png, &why)) return failure(png, 1, "cannot write " + png_name + ": " + why);
  }
  std::string why;
  if (!output_close_stdout(&why)) {
    std::fprintf(stderr, "vexlo-draw: cannot write standard output: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
