// zanto-korvelim: the game on real windows.
#include <vexlo/vexlo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/keeping.h"
#include "game/score_proof_file.h"
#include "game/watch.h"
#include "platform/command_line.h"
#include "platform/run_options.h"
#ifdef ZK_HAVE_ICON_PICTURES
#include "data/icon_pictures.h"
#endif

namespace {

enum {
  OPTION_REDUCE_FLASHING,
  OPTION_MUTE,
  OPTION_VOLUME,
  OPTION_DAILY,
  OPTION_EXPORT_SCORE,
  OPTION_WATCH,
  OPTION_COUNT
};

const CommandLineOption OPTIONS[OPTION_COUNT] = {
    {"reduce-flashing", nullptr,
     "show the intro's flashes at most 3 a second, dimmed; a click or a key skips the intro (the "
     "default when the desktop switches animations off)"},
    {"mute", nullptr, "start with sound switched off for this session (Ctrl+S switches it on)"},
    {"volume", "N", "play every sound at N percent (0..100) of its volume"},
    {"daily", nullptr, "play the daily city: today's (UTC) city and aircraft, the same for all"},
    {"export-score", "N",
     "write entry N (1 the best) of the high scores as a proof to FILE, and end"},
    {"watch", "PROOF", "play the proof's game in the window from its start, touching no file"},
};

const CommandLineProgram PROGRAM = {
    "zanto-korvelim",
    "[FILE]",
    1,
    "Defend the city against helicopters and bombers with four anti-aircraft trucks.\n"
    "Keys 1 to 4 select a truck; a click into the sky fires it; P pauses; F11 is fullscreen.",
    OPTIONS,
    OPTION_COUNT};

// A run of vexlo-run plays as the game always has unless asked otherwise, so its scripts replay
// alike; on real windows P pauses and the game halts in the background.
bool run_headless() {
  const char* system = std::getenv(RUN_WINDOW_SYSTEM_VARIABLE);
  return system != nullptr && std::strcmp(system, RUN_WINDOW_SYSTEM_VALUE) == 0;
}

// --export-score N FILE: the player's own table, no window.
int export_proof(const char* n_text, const std::vector<const char*>& operands) {
  if (n_text == nullptr || operands.size() != 1) {
    std::fprintf(stderr,
                 "zanto-korvelim: --export-score N FILE takes one number and one file "
                 "(see zanto-korvelim --help)\n");
    return COMMAND_LINE_EXIT_USAGE;
  }
  char* end = nullptr;
  const long long n = std::strtoll(n_text, &end, 10);
  if (*n_text == '\0' || *end != '\0' || n < 1 || n > HALL_OF_FAME_SIZE) {
    std::fprintf(stderr, "zanto-korvelim: option --export-score needs a number from 1 to %d\n",
                 HALL_OF_FAME_SIZE);
    return COMMAND_LINE_EXIT_USAGE;
  }
  const std::string scores = keeping_default_scores_path();
  std::string reason;
  if (!score_proof_export(n, scores, operands[0], &reason)) {
    std::fprintf(stderr, "zanto-korvelim: cannot export entry %lld of %s to %s: %s\n", n,
                 scores.c_str(), operands[0], reason.c_str());
    return COMMAND_LINE_EXIT_USAGE;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command_line;
  if (const int status = command_line_take(PROGRAM, argc, argv, &command_line); status >= 0)
    return status;
  const char* export_score = command_line.values[OPTION_EXPORT_SCORE];
  if (export_score != nullptr || !command_line.operands.empty()) {
    return export_proof(export_score, command_line.operands);
  }
  const char* watch = command_line.values[OPTION_WATCH];
  if (watch != nullptr) {
    if (command_line.values[OPTION_DAILY] != nullptr) {
      std::fprintf(stderr,
                   "zanto-korvelim: option --watch plays the proof's own city, not --daily\n");
      return COMMAND_LINE_EXIT_USAGE;
    }
    std::string reason;
    if (!watch_load(watch, &reason)) {
      std::fprintf(stderr, "zanto-korvelim: cannot watch %s: %s\n", watch, reason.c_str());
      return COMMAND_LINE_EXIT_USAGE;
    }
  }
#ifdef ZK_HAVE_ICON_PICTURES
  vexlo_set_program_identity("zanto-korvelim", icon_pngs, icon_png_sizes, icon_png_count);
#else
  vexlo_set_program_identity("zanto-korvelim", nullptr, nullptr, 0);
#endif
  // The player's hall of fame and settings, in the places the desktop keeps them; a run of
  // vexlo-run keeps none of them, so that it plays as the game always has.
  if (!run_headless() && watch == nullptr) {
    GameKeeping& keeping = game_keeping();
    keeping.scores_path = keeping_default_scores_path();
    keeping.settings_path = keeping_default_settings_path();
  }
  // The entry's command line carries only the game's own choices, and is empty without them.
  // Without a display the kit's start-up has said why, in one line on standard error.
  std::string choices;
  if (!run_headless()) choices += std::string(GAME_PAUSE_WORD) + " ";
  if (command_line.values[OPTION_REDUCE_FLASHING] != nullptr)
    choices += std::string(GAME_REDUCE_FLASHING_WORD) + " ";
  if (command_line.values[OPTION_DAILY] != nullptr) choices += std::string(GAME_DAILY_WORD) + " ";
  if (command_line.values[OPTION_MUTE] != nullptr) vexlo_set_sound(0);
  if (const char* volume = command_line.values[OPTION_VOLUME]; volume != nullptr) {
    char* end = nullptr;
    const long percent = std::strtol(volume, &end, 10);
    if (*volume == '\0' || *end != '\0' || percent < 0 || percent > 100) {
      std::fprintf(stderr, "zanto-korvelim: --volume needs a whole number 0..100, not %s\n",
                   volume);
      return 2;
    }
    vexlo_set_volume(static_cast<int32_t>(percent));
  }
  return game_main(nullptr, nullptr, choices.c_str(), 1);
}
