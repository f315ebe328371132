// zanto-replay's runner: game_main in the kit's headless run.
#include "tools/replay_runner.h"

#include "game/game.h"
#include "kit/vexlo_host.h"
#include "platform/command_line.h"

int replay_run(const RunOptions& options, std::string* error) {
  vexlo_run_options run{};
  run.time = options.time;
  run.script = options.script.c_str();
  run.trace = options.trace.c_str();
  run.png = options.png.c_str();
  run.frames = options.frames.c_str();
  run.text_png = options.text_png.c_str();
  run.max_events = options.max_events;
  run.wav = options.wav.c_str();
  run.mute = options.mute ? 1 : 0;
  char reason[1024];
  if (vexlo_host_run_begin(&run, reason, sizeof reason) == 0) {
    *error = reason;
    return COMMAND_LINE_EXIT_USAGE;
  }
  game_main(nullptr, nullptr, "", 1);
  if (vexlo_host_run_end(reason, sizeof reason) == 0) {
    *error = reason;
    return RUN_EXIT_WRITE_FAILED;
  }
  return RUN_EXIT_OK;
}
