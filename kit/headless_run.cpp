// A headless run: the program unchanged on the simulated windows, optionally playing a script,
// with a trace of its drawing calls and pictures of what it drew.
#include <sys/stat.h>
#include <unistd.h>
#include <vexlo/vexlo.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "kit/script.h"
#include "kit/vexlo_host.h"
#include "kit/vexlo_state.h"
#include "platform/font.h"
#include "platform/output_file.h"
#include "platform/png_writer.h"
#include "platform/run_options.h"
#include "platform/sound_mixer.h"
#include "platform/surface.h"
#include "platform/wav_writer.h"

namespace {

constexpr int CLIENT_WIDTH = 601;
constexpr int CLIENT_HEIGHT = 501;
constexpr int TEXT_WIDTH = 601;
constexpr int TEXT_HEIGHT = 300;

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

void set_error(char* error, size_t error_size, const std::string& text) {
  if (error != nullptr && error_size > 0) std::snprintf(error, error_size, "%s", text.c_str());
}

void post_quit_once(vexlo_run_record& run) {
  if (run.quit_posted || vexlo_state.window_system == nullptr) return;
  run.quit_posted = true;
  vexlo_state.window_system->post_quit();
}

void note_trace_error(vexlo_run_record& run) {
  if (run.trace_error.empty()) run.trace_error = reason();
}

bool read_file(const std::string& path, std::string* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// The frame as a copy of the last one's file: most events of a halted game or an open menu
// change nothing, and encoding is most of a frames run.
bool copy_last_frame(vexlo_run_record& run, const std::string& path, std::string* reason) {
  if (run.frame_file.empty() && !read_file(run.frame_path, &run.frame_file)) return false;
  OutputFile out;
  if (!output_open(out, path, reason)) return false;
  if (std::fwrite(run.frame_file.data(), 1, run.frame_file.size(), out.file) !=
      run.frame_file.size()) {
    *reason = std::strerror(errno);
    output_abort(out);
    return false;
  }
  return output_commit(out, reason);
}

void write_frame(vexlo_run_record& run) {
  if (!run.frame_error.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/event-%06" PRId64 ".png", run.events_returned);
  const std::string path = run.frames + name;
  std::string reason;
  vexlo_settle_picture();
  const Surface& picture = vexlo_state.picture;
  // The frame shows the picture's first rows across its whole width.
  const auto shown_end =
      picture.pixels.begin() +
      static_cast<std::ptrdiff_t>(std::min(CLIENT_HEIGHT, picture.height)) * picture.width;
  const bool same = !run.frame_path.empty() && picture.width == CLIENT_WIDTH &&
                    std::equal(picture.pixels.begin(), shown_end, run.frame_pixels.begin(),
                               run.frame_pixels.end());
  if (same && copy_last_frame(run, path, &reason)) return;
  if (!png_write(path, picture, CLIENT_WIDTH, CLIENT_HEIGHT, &reason)) {
    run.frame_error = "cannot write " + path + ": " + reason;
    return;
  }
  run.frame_pixels.assign(picture.pixels.begin(), shown_end);
  run.frame_path = path;
  run.frame_file.clear();
}

void on_draw_call(void* context, const char* line) {
  auto& run = *static_cast<vexlo_run_record*>(context);
  if (run.trace.file != nullptr && std::fputs(line, run.trace.file) < 0) note_trace_error(run);
}

void on_wait_begin(void* context) {
  auto& run = *static_cast<vexlo_run_record*>(context);
  run.waits += 1;
  if (run.waits == 1 && !run.script.empty()) {
    // As if the Run menu's Playback had been chosen just before the first wait.
    vexlo_host_set_script_path(run.script.c_str());
    vexlo_script_use_reader(run.script_file);
    run.script_file = nullptr;
    vexlo_script_toggle_playback();
  }
  if (run.waits > 1 && !run.frames.empty()) write_frame(run);
  if (run.events_returned >= run.max_events) post_quit_once(run);
}

void on_event_returned(void* context, int32_t kind, int32_t x, int32_t y, char key) {
  auto& run = *static_cast<vexlo_run_record*>(context);
  run.events_returned += 1;
  if (run.trace.file != nullptr &&
      std::fprintf(run.trace.file, "# event %" PRId64 " %s %d %d %d\n", run.events_returned,
                   kind_name(kind), x, y, static_cast<int>(static_cast<signed char>(key))) < 0) {
    note_trace_error(run);
  }
}

std::string output_name(const std::string& path);

// --- the run's sound: mixed on the virtual clock, one tick of the simulated timer at a time

constexpr int64_t SAMPLES_PER_TICK = int64_t{SOUND_SAMPLE_RATE} * VEXLO_TIMER_PERIOD_MS / 1000;

const char* const WAVEFORM_NAMES[SOUND_WAVEFORM_COUNT] = {"sine", "square", "triangle", "sawtooth"};

// Mixes the run's sound into the WAV up to `end` samples from the start.
void mix_until(vexlo_run_record& run, int64_t end) {
  int16_t block[4096];
  while (run.wav_samples < end && run.wav_error.empty()) {
    const int64_t n = std::min<int64_t>(end - run.wav_samples, 4096);
    sound_mixer_render(run.mixer, block, n);
    if (!wav_append(run.wav.file, block, n, &run.wav_error)) return;
    run.wav_samples += n;
  }
}

void on_sound(void* context, const SoundParams& params) {
  auto& run = *static_cast<vexlo_run_record*>(context);
  // Sounds start at the tick the program is in: the WAV is the same on every run.
  const int64_t ticks = vexlo_state.timer_messages;
  mix_until(run, ticks * SAMPLES_PER_TICK);
  sound_mixer_start(run.mixer, params);
  if (run.trace.file == nullptr) return;
  const int64_t at_ms = ticks * VEXLO_TIMER_PERIOD_MS;
  int written = 0;
  if (params.kind == SOUND_NOISE) {
    written = std::fprintf(
        run.trace.file, "# sound %" PRId64 " ms noise %d Hz %d ms decay %d ms volume %d\n", at_ms,
        params.frequency, params.duration_ms, params.decay_ms, params.volume);
  } else if (params.kind == SOUND_SWEEP) {
    written = std::fprintf(run.trace.file,
                           "# sound %" PRId64 " ms sweep %s %d to %d Hz %d ms volume %d\n", at_ms,
                           WAVEFORM_NAMES[params.waveform], params.frequency, params.end_frequency,
                           params.duration_ms, params.volume);
  } else {
    written = std::fprintf(run.trace.file, "# sound %" PRId64 " ms tone %s %d Hz %d ms volume %d\n",
                           at_ms, WAVEFORM_NAMES[params.waveform], params.frequency,
                           params.duration_ms, params.volume);
  }
  if (written < 0) note_trace_error(run);
}

// At the end: the run's ticks, then what is still sounding, to its end.
bool finish_wav(vexlo_run_record& run, std::string* error) {
  mix_until(run, vexlo_state.timer_messages * SAMPLES_PER_TICK);
  while (run.wav_error.empty() && sound_mixer_busy(run.mixer)) {
    mix_until(run, run.wav_samples + SAMPLES_PER_TICK);
  }
  std::string why = run.wav_error;
  if (why.empty() && wav_finish(run.wav.file, run.wav_samples, &why) &&
      output_commit(run.wav, &why)) {
    return true;
  }
  output_abort(run.wav);
  *error = "cannot write " + output_name(run.wav_path) + ": " + why;
  return false;
}

// The pump has run dry inside a wait: end the run if no event can come any more, or the script
// has supplied its last one.
void on_idle(void* context) {
  auto& run = *static_cast<vexlo_run_record*>(context);
  const vexlo_state_record& s = vexlo_state;
  const bool script_active = s.playing_back != 0 || s.play_one_requested != 0;
  const bool script_done = !run.script.empty() && run.waits >= 1 && !script_active;
  if (script_done || vexlo_host_idle() != 0) post_quit_once(run);
}

// How messages name an output.
std::string output_name(const std::string& path) {
  return path == "-" ? "standard output" : path;
}

// Opens the script once, without blocking, and keeps it for the run: a separate check that
// opened and closed it would empty a FIFO, or wait for ever for its writer.
bool open_script(vexlo_run_record& run, struct stat* info, std::string* error) {
  const char* why = nullptr;
  run.script_file = vexlo_script_open_reader(run.script.c_str(), &why);
  if (run.script_file == nullptr) {
    *error = "cannot read " + run.script + ": " + why;
    return false;
  }
  if (fstat(fileno(run.script_file), info) != 0) {
    *error = "cannot read " + run.script + ": " + reason();
    return false;
  }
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

// Checks every file before anything is opened for writing, then opens the outputs: a bad path
// is reported before the run, and an output that names the script is refused before it can
// empty it.
bool open_files(vexlo_run_record& run, std::string* error) {
  struct stat script_info;
  if (!run.script.empty() && !open_script(run, &script_info, error)) return false;
  const std::pair<const std::string*, OutputFile*> outputs[] = {{&run.trace_path, &run.trace},
                                                                {&run.png, &run.png_out},
                                                                {&run.text_png, &run.text_png_out},
                                                                {&run.wav_path, &run.wav}};
  if (!run.script.empty()) {
    for (const auto& [path, out] : outputs) {
      if (output_names_file(*path, script_info)) {
        *error = "cannot write " + *path + ": it is the script being played";
        return false;
      }
    }
  }
  for (const auto& [path, out] : outputs) {
    std::string why;
    if (!path->empty() && !output_open(*out, *path, &why)) {
      *error = "cannot write " + output_name(*path) + ": " + why;
      return false;
    }
  }
  std::string why;
  if (run.wav.file != nullptr && !wav_begin(run.wav.file, &why)) {
    *error = "cannot write " + output_name(run.wav_path) + ": " + why;
    return false;
  }
  // Last, as it may make the directory: a run refused for another file leaves none behind.
  return run.frames.empty() || check_frames_directory(run.frames, error);
}

// Writes a picture into its opened output and puts it in place; false with the message.
bool finish_png(OutputFile& out, const Surface& surface, int width, int height,
                std::string* error) {
  std::string why;
  if (!png_write_file(out.file, surface, width, height, &why)) {
    output_abort(out);
  } else if (output_commit(out, &why)) {
    return true;
  }
  *error = "cannot write " + output_name(out.path) + ": " + why;
  return false;
}

std::string text_or_empty(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

int vexlo_host_run_begin(const vexlo_run_options* options, char* error, size_t error_size) {
  vexlo_reset_state();
  vexlo_run_record& run = vexlo_state.run;
  run.time = options->time;
  run.script = text_or_empty(options->script);
  run.trace_path = text_or_empty(options->trace);
  run.png = text_or_empty(options->png);
  run.frames = text_or_empty(options->frames);
  run.text_png = text_or_empty(options->text_png);
  run.max_events = options->max_events;
  run.wav_path = text_or_empty(options->wav);

  std::string failure;
  if (!open_files(run, &failure)) {
    set_error(error, error_size, failure);
    vexlo_reset_state();
    return 0;
  }
  run.active = true;
  vexlo_host_choose_window_system(VEXLO_HOST_SIMULATED_WINDOWS, run.time);
  // Formatting every call costs more than drawing most of them: only for a trace.
  if (run.trace.file != nullptr) vexlo_state.hooks.draw_call = &on_draw_call;
  vexlo_state.hooks.wait_begin = &on_wait_begin;
  vexlo_state.hooks.event_returned = &on_event_returned;
  // The sounds go into the trace only when the run asks for its sound: a run that does not
  // traces as it always has.
  if (run.wav.file != nullptr) vexlo_state.hooks.sound = &on_sound;
  vexlo_state.hooks.context = &run;
  if (options->mute != 0) vexlo_state.sound_on = 0;
  return 1;
}

// Called by start-up once the simulated windows are open.
void vexlo_run_windows_opened() {
  if (vexlo_state.run.active && vexlo_state.window_system != nullptr) {
    vexlo_state.window_system->set_idle_hook(&on_idle, &vexlo_state.run);
  }
}

int vexlo_host_run_end(char* error, size_t error_size) {
  vexlo_run_record& run = vexlo_state.run;
  std::string failure;
  auto note = [&failure](const std::string& message) {
    if (failure.empty()) failure = message;
  };
  if (run.trace.file != nullptr) {
    std::string why;
    if (!run.trace_error.empty()) {
      output_abort(run.trace);
      note("cannot write " + output_name(run.trace_path) + ": " + run.trace_error);
    } else if (!output_commit(run.trace, &why)) {
      note("cannot write " + output_name(run.trace_path) + ": " + why);
    }
  }
  if (!run.frame_error.empty()) note(run.frame_error);
  if (run.wav.file != nullptr) {
    std::string wav_error;
    if (!finish_wav(run, &wav_error)) note(wav_error);
  }
  std::string png_error;
  vexlo_settle_picture();
  if (run.png_out.file != nullptr &&
      !finish_png(run.png_out, vexlo_state.picture, CLIENT_WIDTH, CLIENT_HEIGHT, &png_error)) {
    note(png_error);
  }
  if (run.text_png_out.file != nullptr) {
    Surface text;
    surface_init(text, TEXT_WIDTH, TEXT_HEIGHT, rgb(255, 255, 255));
    vexlo_paint_text_window(text);
    if (!finish_png(run.text_png_out, text, TEXT_WIDTH, TEXT_HEIGHT, &png_error)) note(png_error);
  }
  vexlo_reset_state();
  if (failure.empty()) return 1;
  set_error(error, error_size, failure);
  return 0;
}

// --- a program that vexlo-run started ---

namespace {

// The run's outputs are put in place when the program ends, however it ends through exit.
void end_run_at_exit() {
  char error[1024];
  if (vexlo_host_run_end(error, sizeof error) == 0) {
    std::fprintf(stderr, "vexlo-run: %s\n", error);
    std::fflush(nullptr);
    _exit(1);
  }
}

}  // namespace

void vexlo_run_from_environment() {
#ifdef __EMSCRIPTEN__
  // A page has no process environment to describe a run in, and writes no files.
  return;
#endif
  RunOptions run;
  std::string reason;
  const RunEnvironment described = run_options_from_environment(&run, &reason);
  if (described == RUN_ENVIRONMENT_NONE) return;
  if (described == RUN_ENVIRONMENT_INVALID) {
    std::fprintf(stderr, "vexlo-run: %s\n", reason.c_str());
    std::exit(2);
  }
  vexlo_run_options options{};
  options.time = run.time;
  options.script = run.script.c_str();
  options.trace = run.trace.c_str();
  options.png = run.png.c_str();
  options.frames = run.frames.c_str();
  options.text_png = run.text_png.c_str();
  options.max_events = run.max_events;
  options.wav = run.wav.c_str();
  options.mute = run.mute ? 1 : 0;
  char error[1024];
  if (vexlo_host_run_begin(&options, error, sizeof error) == 0) {
    std::fprintf(stderr, "vexlo-run: %s\n", error);
    std::exit(2);
  }
  // Handlers at exit run before the statics made before them are destroyed: the font cache,
  // which painting the text window at the end needs, is made now, before the handler.
  font_metrics(FONT_FACE_FIXED, FONT_FIXED_PIXEL_SIZE);
  std::atexit(&end_run_at_exit);
}
