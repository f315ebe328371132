// vexlo-example: a small kit program on real windows that reports every event it receives.
#include <getopt.h>
#include <vexlo/vexlo.h>

#include <cstdio>

#ifndef ZK_VERSION
#define ZK_VERSION "unknown"
#endif

namespace {

// The example's command line, with nothing but glibc: --help, --version, and one line with exit
// status 2 for anything else, an option given twice included. Returns -1 to go on, else the
// program's exit status.
int parse_command_line(int argc, char** argv) {
  static const option options[] = {
      {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {}};
  bool help = false, version = false;
  opterr = 0;
  for (int code; (code = getopt_long(argc, argv, ":", options, nullptr)) != -1;) {
    bool& seen = code == 'h' ? help : version;
    if ((code != 'h' && code != 'V') || seen) {
      const char* given = argv[optind - 1];
      std::fprintf(stderr, "vexlo-example: %s %s (see vexlo-example --help)\n",
                   code == 'h' || code == 'V' ? "option given twice:" : "unknown option",
                   optopt > 0 && optopt < 256 ? "" : given);
      return 2;
    }
    seen = true;
  }
  if (optind < argc) {
    std::fprintf(stderr, "vexlo-example: unexpected argument %s (see vexlo-example --help)\n",
                 argv[optind]);
    return 2;
  }
  if (help) {
    std::printf(
        "Usage: vexlo-example [OPTION]...\n"
        "Opens the VEXLO windows, draws a small scene and reports every event it receives on\n"
        "standard output and in the text window.\n\n"
        "Options:\n"
        "  --help                show this help and exit\n"
        "  --version             show the program's version and exit\n");
  } else if (version) {
    std::printf("vexlo-example (Zanto Korvelim) %s\n", ZK_VERSION);
  } else {
    return -1;
  }
  return std::fflush(stdout) == 0 && std::fclose(stdout) == 0 ? 0 : 1;
}

void draw_scene() {
  vexlo_draw_rectangle(VEXLO_NAVY_BLUE, -300, -250, 300, 250, 0);
  vexlo_draw_circle(VEXLO_YELLOW, 0, 0, 40);
  vexlo_draw_triangle(VEXLO_GREEN, -200, -150, -100, -150, -150, -60, 0);
  vexlo_draw_oval(VEXLO_ORANGE, 100, -150, 220, -80, 3);
  vexlo_draw_line(VEXLO_WHITE, -280, 200, 280, 200, 2);
  vexlo_draw_text(VEXLO_WHITE, -280, 215, 12, "VEXLO example: click, type, or use the Run menu");
}

// One dot walking along the bottom edge while the animation runs.
void step_dot(int32_t* dot_x) {
  vexlo_draw_circle(VEXLO_NAVY_BLUE, *dot_x, -220, 6);
  *dot_x = *dot_x >= 280 ? -280 : *dot_x + 8;
  vexlo_draw_circle(VEXLO_CYAN, *dot_x, -220, 6);
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = parse_command_line(argc, argv); status >= 0) return status;
  // Without a display start-up has said why on standard error.
  if (!vexlo_startup(nullptr, nullptr, "", 1)) return 1;
  draw_scene();
  // The scene's calls stay in the text window; the dot's would bury them.
  vexlo_set_logging(0);
  vexlo_set_animation(VEXLO_RUN_ANIMATION);

  int32_t dot_x = -280;
  for (;;) {
    int32_t x = 0, y = 0;
    char key = 0;
    const int kind = vexlo_next_event(&x, &y, &key);
    if (kind == VEXLO_PERIODIC) {
      step_dot(&dot_x);
      continue;
    }
    const int character = static_cast<unsigned char>(key);
    vexlo_message("event %d at (%d,%d) key %d\n", kind, x, y, character);
    std::printf("event %d at (%d,%d) key %d\n", kind, x, y, character);
    std::fflush(stdout);
    if (kind == VEXLO_QUIT) break;
  }
  vexlo_shutdown();
  return 0;
}
