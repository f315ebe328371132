// vexlo-draw: runs kit drawing calls, one a line, from a file or standard input, and writes every
// message the kit stores to standard output as it is stored.
//
//   vexlo-draw [--png FILE] [INPUT]
//
// The kit runs as it starts (logging on, a black picture, origin (300, 250) as in the game's
// window) but without any window. --png writes what the game's window shows of the picture,
// 601 x 501 from its top-left corner, when the input ends. Exit status 2 for bad arguments, an
// unreadable input, an output that cannot be opened or names the input, or a line that does not
// parse (the lines before it have run); 1 when writing the picture or standard output failed
// (the picture's earlier file is then left as it was).
#include <sys/stat.h>
#include <vexlo/vexlo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/vexlo_host.h"
#include "platform/output_file.h"
#include "tools/draw_call_line.h"
#include "tools/message_text.h"

namespace {

int usage(const char* reason) {
  std::fprintf(stderr, "vexlo-draw: %s (usage: vexlo-draw [--png FILE] [INPUT])\n", reason);
  return 2;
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
  if (png_path != nullptr) {
    if (output_names_file(png_path, input_info)) {
      std::fprintf(stderr, "vexlo-draw: cannot write %s: it is the input being drawn\n", png_path);
      return 2;
    }
    std::string reason;
    if (!output_open(png, png_path, &reason)) {
      std::fprintf(stderr, "vexlo-draw: cannot write %s: %s\n",
                   png.is_stdout ? "standard output" : png_path, reason.c_str());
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
    const std::string name = png.is_stdout ? "standard output" : png_path;
    if (vexlo_host_write_picture_png_file(png.file, reason, sizeof reason) == 0)
      return failure(png, 1, "cannot write " + name + ": " + reason);
    if (!output_commit(png, &why)) return failure(png, 1, "cannot write " + name + ": " + why);
  }
  std::string why;
  if (!output_close_stdout(&why)) {
    std::fprintf(stderr, "vexlo-draw: cannot write standard output: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
