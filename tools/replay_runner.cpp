// The headless runner: game_main on the simulated window system, fed by a script or by timer
// ticks alone, with a trace of its drawing calls and pictures of what it drew.
#include "tools/replay_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/game.h"
#include "kit/script.h"
#include "kit/vexlo.h"
#include "kit/vexlo_state.h"
#include "platform/png_writer.h"
#include "platform/sim/sim_window_system.h"
#include "platform/surface.h"

namespace {

constexpr int kClientWidth = 601;
constexpr int kClientHeight = 501;
constexpr int kTextWidth = 601;
constexpr int kTextHeight = 300;

// Whole signed decimal number, nothing else.
bool parse_int64(const char* text, int64_t* value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  *value = static_cast<int64_t>(v);
  return true;
}

const char* kind_name(int32_t kind) {
  switch (kind) {
    case VEXLO_MOUSE:
      return "MOUSE";
    case VEXLO_KBD:
      return "KBD";
    case VEXLO_PERIODIC:
      return "PERIODIC";
    case VEXLO_QUIT:
      return "QUIT";
    default:
      return "UNKNOWN";
  }
}

std::string reason() {
  return std::strerror(errno);
}

// What the hooks need while game_main runs.
struct ReplayRun {
  const ReplayOptions* options = nullptr;
  SimWindowSystem* sim = nullptr;
  FILE* trace = nullptr;
  int64_t waits = 0;
  int64_t events_returned = 0;
  bool quit_posted = false;
  std::string trace_error;  // why the trace could not be written, from the first failure
  std::string frame_error;
};

void post_quit_once(ReplayRun& run) {
  if (run.quit_posted) return;
  run.quit_posted = true;
  run.sim->post_quit();
}

void note_trace_error(ReplayRun& run) {
  if (run.trace_error.empty()) run.trace_error = reason();
}

void write_frame(ReplayRun& run) {
  if (!run.frame_error.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/event-%06" PRId64 ".png", run.events_returned);
  std::string error;
  if (!png_write(run.options->frames + name, vexlo_state.picture, kClientWidth, kClientHeight,
                 &error)) {
    run.frame_error = error;
  }
}

void on_draw_call(void* context, const char* line) {
  auto& run = *static_cast<ReplayRun*>(context);
  if (run.trace != nullptr && std::fputs(line, run.trace) < 0) note_trace_error(run);
}

void on_wait_begin(void* context) {
  auto& run = *static_cast<ReplayRun*>(context);
  run.waits += 1;
  if (run.waits == 1 && !run.options->script.empty()) {
    // As if the Run menu's Playback had been chosen just before the first wait.
    vexlo_state.script_path = run.options->script.c_str();
    vexlo_script_toggle_playback();
  }
  if (run.waits > 1 && !run.options->frames.empty()) write_frame(run);
  if (run.events_returned >= run.options->max_events) post_quit_once(run);
}

void on_event_returned(void* context, int32_t kind, int32_t x, int32_t y, char key) {
  auto& run = *static_cast<ReplayRun*>(context);
  run.events_returned += 1;
  if (run.trace != nullptr &&
      std::fprintf(run.trace, "# event %" PRId64 " %s %d %d %d\n", run.events_returned,
                   kind_name(kind), x, y, static_cast<int>(static_cast<signed char>(key))) < 0) {
    note_trace_error(run);
  }
}

// The queue has run dry inside a wait: end the run if no event can come any more, or the script
// has supplied its last one.
void on_idle(ReplayRun& run) {
  const vexlo_state_record& s = vexlo_state;
  const bool script_active = s.playing_back != 0 || s.play_one_requested != 0;
  const bool script_done = !run.options->script.empty() && run.waits >= 1 && !script_active;
  const bool nothing_can_come =
      !script_active && s.animating == 0 && s.step_requested == 0 && s.event_kind == -1;
  if (script_done || nothing_can_come) post_quit_once(run);
}

bool check_readable(const std::string& path, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    *error = "cannot read " + path + ": " + reason();
    return false;
  }
  struct stat info;
  const bool regular = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
  std::fclose(file);
  if (!regular) {
    *error = "cannot read " + path + ": Is a directory";
    return false;
  }
  return true;
}

// Creates (or empties) an output file so that a bad path is reported before the run.
bool check_writable(const std::string& path, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    *error = "cannot write " + path + ": " + reason();
    return false;
  }
  std::fclose(file);
  return true;
}

bool check_frames_directory(const std::string& path, std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || mkdir(path.c_str(), 0777) != 0) {
      *error = "cannot write into " + path + ": " + reason();
      return false;
    }
    return true;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "cannot write into " + path + ": Not a directory";
    return false;
  }
  if (access(path.c_str(), W_OK | X_OK) != 0) {
    *error = "cannot write into " + path + ": " + reason();
    return false;
  }
  return true;
}

bool check_files(const ReplayOptions& options, std::string* error) {
  if (!options.script.empty() && !check_readable(options.script, error)) return false;
  if (!options.frames.empty() && !check_frames_directory(options.frames, error)) return false;
  for (const std::string* path : {&options.png, &options.text_png}) {
    if (!path->empty() && !check_writable(*path, error)) return false;
  }
  return true;
}

}  // namespace

bool replay_parse_args(int argc, const char* const* argv, ReplayOptions* options,
                       std::string* error) {
  ReplayOptions parsed;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    std::string* path = nullptr;
    if (option == "--script") path = &parsed.script;
    if (option == "--trace") path = &parsed.trace;
    if (option == "--png") path = &parsed.png;
    if (option == "--frames") path = &parsed.frames;
    if (option == "--text-png") path = &parsed.text_png;
    const bool numeric = option == "--time" || option == "--max-events";
    if (path == nullptr && !numeric) {
      *error = "unknown argument " + option +
               " (arguments: --time T, --script FILE, --trace FILE, --png FILE, --frames DIR, "
               "--text-png FILE, --max-events N)";
      return false;
    }
    if (i + 1 >= argc) {
      *error = option + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    if (path != nullptr) {
      if (*value == '\0') {
        *error = option + " needs a file name";
        return false;
      }
      *path = value;
    } else if (option == "--time") {
      if (!parse_int64(value, &parsed.time)) {
        *error = "--time needs a whole number of seconds, not " + std::string(value);
        return false;
      }
    } else if (!parse_int64(value, &parsed.max_events) || parsed.max_events < 0) {
      *error = "--max-events needs a whole number of at least 0, not " + std::string(value);
      return false;
    }
  }
  *options = parsed;
  return true;
}

int replay_run(const ReplayOptions& options, std::string* error) {
  if (!check_files(options, error)) return REPLAY_EXIT_USAGE;

  ReplayRun run;
  run.options = &options;
  if (!options.trace.empty()) {
    run.trace = std::fopen(options.trace.c_str(), "w");
    if (run.trace == nullptr) {
      *error = "cannot write " + options.trace + ": " + reason();
      return REPLAY_EXIT_USAGE;
    }
  }

  auto sim = std::make_unique<SimWindowSystem>(options.time);
  run.sim = sim.get();
  sim->on_idle = [&run] { on_idle(run); };

  vexlo_reset_state();
  vexlo_use_window_system(sim.get());
  vexlo_state.hooks.draw_call = &on_draw_call;
  vexlo_state.hooks.wait_begin = &on_wait_begin;
  vexlo_state.hooks.event_returned = &on_event_returned;
  vexlo_state.hooks.context = &run;

  game_main(nullptr, nullptr, "", 1);

  int status = REPLAY_EXIT_OK;
  if (run.trace != nullptr) {
    if (std::fclose(run.trace) != 0) note_trace_error(run);
    run.trace = nullptr;
    if (!run.trace_error.empty()) {
      *error = "cannot write " + options.trace + ": " + run.trace_error;
      status = REPLAY_EXIT_USAGE;
    }
  }
  if (!run.frame_error.empty() && status == REPLAY_EXIT_OK) {
    *error = run.frame_error;
    status = REPLAY_EXIT_USAGE;
  }
  std::string png_error;
  if (!options.png.empty() &&
      !png_write(options.png, vexlo_state.picture, kClientWidth, kClientHeight, &png_error) &&
      status == REPLAY_EXIT_OK) {
    *error = png_error;
    status = REPLAY_EXIT_USAGE;
  }
  if (!options.text_png.empty()) {
    Surface text;
    surface_init(text, kTextWidth, kTextHeight, rgb(255, 255, 255));
    vexlo_paint_text_window(text);
    if (!png_write(options.text_png, text, kTextWidth, kTextHeight, &png_error) &&
        status == REPLAY_EXIT_OK) {
      *error = png_error;
      status = REPLAY_EXIT_USAGE;
    }
  }

  // The script path points into the options; nothing of this run may outlive it.
  vexlo_reset_state();
  return status;
}
