// The Run menu: its items, and what each of its commands does to the kit's flags.
#include <vexlo/vexlo.h>

#include "kit/input.h"
#include "kit/script.h"
#include "kit/vexlo_state.h"
#include "platform/window_system.h"

namespace {

// Items in menu order; a null text is a separator.
const PlatformMenuItem RUN_MENU_ITEMS[] = {
    {"&Animate\tCtrl+A", VEXLO_CMD_ANIMATE, false, false, false},
    {"&Halt animation\tCtrl+H", VEXLO_CMD_HALT, false, false, false},
    {"Advance one &frame\tCtrl+F", VEXLO_CMD_ADVANCE_FRAME, false, false, false},
    {nullptr, 0, false, false, false},
    {"&Logging\tCtrl+L", VEXLO_CMD_LOGGING, true, true, false},
    {"&Sound\tCtrl+S", VEXLO_CMD_SOUND, true, true, false},
    {nullptr, 0, false, false, false},
    {"&Record Script\tCtrl+R", VEXLO_CMD_RECORD_SCRIPT, true, false, false},
    {"&Playback Script\tCtrl+P", VEXLO_CMD_PLAYBACK_SCRIPT, true, false, false},
    {"Play &One Script\tCtrl+O", VEXLO_CMD_PLAY_ONE_SCRIPT, false, false, false},
    {nullptr, 0, false, false, false},
    {"&Quit\tCtrl+Q", VEXLO_CMD_QUIT, false, false, false},
    {nullptr, 0, false, false, false},
    {"MAC: see the README", VEXLO_CMD_GRAYED, false, false, true},
    {"WINDOWS: see the README", VEXLO_CMD_GRAYED, false, false, true},
    {"UPDATES: see the README", VEXLO_CMD_GRAYED, false, false, true},
};

// The Sound item once the sound output has turned out not to be there.
const char* const SOUND_WITHOUT_OUTPUT = "&Sound (no output)\tCtrl+S";

bool windows_exist() {
  return vexlo_state.window_system != nullptr && vexlo_state.started;
}

}  // namespace

void vexlo_run_menu_sound_without_output() {
  if (windows_exist())
    vexlo_state.window_system->set_menu_item_text(VEXLO_CMD_SOUND, SOUND_WITHOUT_OUTPUT);
}

const PlatformMenuItem* vexlo_run_menu_items(int32_t* count) {
  *count = static_cast<int32_t>(sizeof RUN_MENU_ITEMS / sizeof RUN_MENU_ITEMS[0]);
  return RUN_MENU_ITEMS;
}

void vexlo_run_command(int32_t id) {
  switch (id) {
    case VEXLO_CMD_ANIMATE:
      if (vexlo_state.animating == 0) vexlo_input_animation_started();
      vexlo_state.animating = 1;
      vexlo_state.halted_in_background = 0;
      break;
    case VEXLO_CMD_HALT:
      vexlo_state.animating = 0;
      vexlo_state.halted_in_background = 0;
      break;
    case VEXLO_CMD_ADVANCE_FRAME:
      vexlo_state.animating = 0;
      vexlo_state.step_requested = 1;
      vexlo_state.halted_in_background = 0;
      break;
    case VEXLO_CMD_LOGGING:
      // Switched on, the log lines have to be seen: a program may have hidden the text window.
      // Switched off, the window stays as it is.
      vexlo_state.logging = vexlo_state.logging != 0 ? 0 : 1;
      if (windows_exist()) {
        vexlo_state.window_system->check_menu_item(VEXLO_CMD_LOGGING, vexlo_state.logging != 0);
        if (vexlo_state.logging != 0) vexlo_set_text_window_visible(1);
      }
      break;
    case VEXLO_CMD_SOUND:
      vexlo_sound_toggle();
      break;
    case VEXLO_CMD_RECORD_SCRIPT:
      vexlo_script_toggle_record();
      break;
    case VEXLO_CMD_PLAYBACK_SCRIPT:
      vexlo_script_toggle_playback();
      break;
    case VEXLO_CMD_PLAY_ONE_SCRIPT:
      vexlo_script_play_one();
      break;
    case VEXLO_CMD_QUIT:
      if (windows_exist()) vexlo_state.window_system->post_quit();
      break;
    default:
      // The grayed contact lines, and ids no item carries.
      break;
  }
}
