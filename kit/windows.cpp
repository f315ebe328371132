// The kit's windows, its event wait and animation control, and the handlers of the window
// system's messages. Written once against WindowSystem; it never knows which backend runs it.
#include <vexlo/vexlo.h>
#include <vexlo/vexlo_host.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kit/run_device.h"
#include "kit/script.h"
#include "kit/session_record.h"
#include "kit/vexlo_state.h"
#include "kit/window_sizes.h"
#include "platform/font.h"
#include "platform/run_channel.h"
#include "platform/run_options.h"
#include "platform/sound_device.h"
#include "platform/window_system.h"
#include "platform/window_system_open.h"

namespace {

// The Run menu's accelerators: the letter's key code while Ctrl is held.
struct Accelerator {
  int32_t key;
  int32_t command;
};

constexpr Accelerator ACCELERATORS[] = {
    {'A', VEXLO_CMD_ANIMATE},         {'H', VEXLO_CMD_HALT},
    {'F', VEXLO_CMD_ADVANCE_FRAME},   {'L', VEXLO_CMD_LOGGING},
    {'R', VEXLO_CMD_RECORD_SCRIPT},   {'P', VEXLO_CMD_PLAYBACK_SCRIPT},
    {'O', VEXLO_CMD_PLAY_ONE_SCRIPT}, {'Q', VEXLO_CMD_QUIT},
    {'S', VEXLO_CMD_SOUND},
};

void present_picture_if_dirty() {
  if (vexlo_state.picture_dirty == 0) return;
  vexlo_picture_box changed;
  vexlo_take_picture_change(&changed);
  vexlo_state.window_system->present_picture_area(vexlo_state.picture, changed.left, changed.top,
                                                  changed.right, changed.bottom);
  vexlo_state.picture_dirty = 0;
}

void paint_text_window() {
  WindowSystem& ws = *vexlo_state.window_system;
  int32_t width = 0;
  int32_t height = 0;
  ws.text_window_client_size(&width, &height);
  Surface scratch;
  surface_init(scratch, width, height, rgb(255, 255, 255));
  vexlo_paint_text_window(scratch);
  ws.present_text_window(scratch);
}

// Leaving halts a running animation; coming back runs it again if nobody has halted or run it
// since (the program or the Run menu), which forgets the halt.
void handle_focus(bool focused) {
  vexlo_state_record& s = vexlo_state;
  if (!focused && s.background_halt != 0 && s.animating != 0) {
    s.animating = 0;
    s.halted_in_background = 1;
  } else if (focused && s.halted_in_background != 0) {
    vexlo_input_animation_started();
    s.animating = 1;
    s.halted_in_background = 0;
  }
}

void handle_graphics_message(int32_t kind, int32_t a, int32_t b, int32_t c = 0) {
  WindowSystem& ws = *vexlo_state.window_system;
  switch (kind) {
    case PLATFORM_MSG_SIZE:
      vexlo_state.origin_x = a / 2;
      vexlo_state.origin_y = b / 2;
      break;
    case PLATFORM_MSG_PAINT:
      // All of it: what the window showed may be gone. What changed is now shown.
      vexlo_take_picture_change(nullptr);
      ws.present_picture(vexlo_state.picture);
      vexlo_state.picture_dirty = 0;
      break;
    case PLATFORM_MSG_KEY_DOWN: {
      vexlo_input_key_seen(kind, a);
      bool accelerated = false;
      if (a == PLATFORM_KEY_CONTROL) {
        vexlo_state.ctrl_down = 1;
      } else if (vexlo_state.ctrl_down != 0) {
        for (const Accelerator& accelerator : ACCELERATORS) {
          if (accelerator.key == a) {
            // The command knows that the Ctrl before it was its own.
            vexlo_state.accelerator_running = true;
            vexlo_run_command(accelerator.command);
            vexlo_state.accelerator_running = false;
            accelerated = true;
          }
        }
      }
      // The Run menu's accelerators stay the kit's, whatever the program asked for.
      if (!accelerated) vexlo_input_key_message(kind, a);
      break;
    }
    case PLATFORM_MSG_KEY_UP:
      vexlo_input_key_seen(kind, a);
      if (a == PLATFORM_KEY_CONTROL) vexlo_state.ctrl_down = 0;
      vexlo_input_key_message(kind, a);
      break;
    case PLATFORM_MSG_CHAR: {
      // While Ctrl is held the character belongs to an accelerator, not to the program.
      if (vexlo_state.ctrl_down != 0) break;
      // A digit's place on the keyboard types that digit whatever the layout's character.
      const int32_t character = vexlo_state.digits_by_position != 0 && b != 0 ? b : a;
      if (character < 0) break;
      vexlo_state.event_kind = VEXLO_KBD;
      vexlo_state.event_key = static_cast<char>(character & 0xFF);
      break;
    }
    case PLATFORM_MSG_LBUTTON_DOWN: {
      if (vexlo_input_pointer_message(kind, a, b, 0)) break;
      const int32_t column = static_cast<uint16_t>(a);
      const int32_t row = static_cast<uint16_t>(b);
      vexlo_state.event_kind = VEXLO_MOUSE;
      vexlo_state.event_x = column - vexlo_state.origin_x;
      vexlo_state.event_y = vexlo_state.origin_y - row;
      break;
    }
    case PLATFORM_MSG_COMMAND:
      vexlo_run_command(a);
      break;
    case PLATFORM_MSG_TIMER:
      vexlo_state.timer_ticked = 1;
      vexlo_input_tick(b);
      break;
    case PLATFORM_MSG_MOUSE_MOVE:
    case PLATFORM_MSG_BUTTON_DOWN:
    case PLATFORM_MSG_BUTTON_UP:
    case PLATFORM_MSG_WHEEL:
      vexlo_input_pointer_message(kind, a, b, c);
      break;
    case PLATFORM_MSG_DESTROY:
      ws.post_quit();
      break;
    case PLATFORM_MSG_FOCUS:
      handle_focus(a != 0);
      // Keys let go in another window are never reported: they are released here instead.
      if (a == 0) vexlo_input_focus_lost();
      break;
    default:
      break;
  }
}

void handle_text_message(int32_t kind, int32_t a, int32_t b, int32_t c = 0) {
  switch (kind) {
    case PLATFORM_MSG_PAINT:
      paint_text_window();
      break;
    case PLATFORM_MSG_KEY_DOWN:
    case PLATFORM_MSG_KEY_UP:
    case PLATFORM_MSG_CHAR: {
      // Held from the moment the kit's own window has it, as in the program's window.
      if (kind != PLATFORM_MSG_CHAR) vexlo_input_key_seen(kind, a);
      // Passed on so that accelerators, the Ctrl state and typed keys work while this window has
      // the focus. The character goes too: the backend has already translated the key press, and
      // a re-posted key-down is not translated again.
      vexlo_state.window_system->post_message(
          PlatformMessage{PLATFORM_WINDOW_GRAPHICS, kind, a, b, c});
      break;
    }
    default:
      break;
  }
}

// A program vexlo-run started finds its run in the environment, and its outputs' channel there.
std::unique_ptr<WindowSystem> open_run_device(std::string* error) {
  vexlo_state_record& s = vexlo_state;
  if (s.chosen_window_system == VEXLO_HOST_SIMULATED_WINDOWS)
    return std::make_unique<RunDevice>(vexlo_session_take_companion(s.chosen_run),
                                       s.chosen_run_sink);
  RunOptions options;
  if (run_options_from_environment(&options, error) != RUN_ENVIRONMENT_RUN) return nullptr;
  std::unique_ptr<RunSink> channel;
  if (!run_channel_from_environment(&channel, error)) return nullptr;
  return std::make_unique<RunDevice>(vexlo_session_take_companion(options), nullptr,
                                     std::move(channel));
}

// The window systems start-up can open; the real one unless the host or the environment of
// vexlo-run chose another.
struct WindowSystemRow {
  int32_t kind;      // VEXLO_HOST_*
  const char* what;  // in the message when it cannot be opened
  std::unique_ptr<WindowSystem> (*open)(std::string* error);
};
constexpr WindowSystemRow WINDOW_SYSTEMS[] = {
    {VEXLO_HOST_REAL_WINDOWS, "a display", &open_display_window_system},
    {VEXLO_HOST_SIMULATED_WINDOWS, "the headless run", &open_run_device},
};

int32_t chosen_kind() {
  if (vexlo_state.chosen_window_system >= 0) return vexlo_state.chosen_window_system;
#ifndef __EMSCRIPTEN__
  // A page has no process environment to describe a run in.
  if (run_options_described_in_environment()) return VEXLO_HOST_SIMULATED_WINDOWS;
#endif
  return VEXLO_HOST_REAL_WINDOWS;
}

// Opens the chosen window system. Without it no event could ever come, so the reason goes where
// the program's user sees it: the message store and one line on standard error.
bool open_chosen_window_system() {
  vexlo_state_record& s = vexlo_state;
  const int32_t kind = chosen_kind();
  const WindowSystemRow* row = &WINDOW_SYSTEMS[0];
  for (const WindowSystemRow& r : WINDOW_SYSTEMS) {
    if (r.kind == kind) row = &r;
  }
  std::string reason;
  if (row->kind == VEXLO_HOST_REAL_WINDOWS) sound_device_prepare();
  s.owned_window_system = row->open(&reason);
  if (!s.owned_window_system) {
    vexlo_report(nullptr, "cannot open %s: %s\n", row->what, reason.c_str());
    return false;
  }
  s.window_system = s.owned_window_system.get();
  // Should the windows end the program at once, the recording is closed first.
  s.window_system->set_final_hook(&vexlo_script_finish);
  // Only the kit reads the picture of windows it opened itself, and it settles it first.
  vexlo_set_redraw_cache(true);
  if (row->kind == VEXLO_HOST_SIMULATED_WINDOWS) static_cast<RunDevice*>(s.window_system)->attach();
  if (row->kind == VEXLO_HOST_REAL_WINDOWS) vexlo_sound_windows_opened();
  return true;
}

}  // namespace

int vexlo_startup(void* /*instance*/, void* /*previous_instance*/, const char* /*command_line*/,
                  int show_mode) {
  if (vexlo_state.window_system == nullptr && !open_chosen_window_system()) return 0;
  WindowSystem* ws = vexlo_state.window_system;
  const int32_t screen_height = ws->screen_height();
  vexlo_state.animating = 0;
  vexlo_state.step_requested = 0;

  PlatformWindowsLayout layout;
  layout.graphics_title = "VEXLO Graphics";
  layout.graphics_x = 0;
  layout.graphics_y = 0;
  layout.client_width = VEXLO_CLIENT_WIDTH;
  layout.client_height = VEXLO_CLIENT_HEIGHT;
  layout.menu_title = "&Run";
  layout.menu_items = vexlo_run_menu_items(&layout.menu_item_count);
  layout.text_title = "VEXLO Text";
  layout.text_x = 0;
  layout.text_y = 550;
  layout.text_width = VEXLO_TEXT_WINDOW_WIDTH;
  layout.text_height = screen_height / 3;
  layout.show_mode = show_mode;
  ws->create_windows(layout);
  vexlo_state.graphics_window_created = true;
  // The menu's table shows sound on; a program may have switched it off before start-up.
  if (vexlo_state.sound_on == 0) ws->check_menu_item(VEXLO_CMD_SOUND, false);

  surface_init(vexlo_state.picture, VEXLO_PICTURE_WIDTH, VEXLO_PICTURE_HEIGHT, 0);
  ws->show_windows();
  // Opened here rather than at the first text call, which would otherwise take ten milliseconds
  // or more; what it passed over is still told at that call.
  font_load(FONT_FACE_KIT);

  // The size the window reports once it is shown sets the origin.
  int32_t width = 0;
  int32_t height = 0;
  ws->graphics_client_size(&width, &height);
  handle_graphics_message(PLATFORM_MSG_SIZE, width, height);

  ws->start_timer(VEXLO_TIMER_ID, VEXLO_TIMER_PERIOD_MS);
  vexlo_state.input.start_ms = ws->clock_ms();
  vexlo_state.started = true;
  vexlo_session_begin(ws->calendar_time());
  return 1;
}

int vexlo_shutdown() {
  vexlo_script_close();
  // The run's pictures as the program leaves them.
  if (vexlo_state.run_device != nullptr) vexlo_state.run_device->send_end();
  return 1;
}

int vexlo_next_event(int32_t* x, int32_t* y, char* key) {
  vexlo_state_record& s = vexlo_state;
  if (s.hooks.wait_begin != nullptr) s.hooks.wait_begin(s.hooks.context);
  // The window may show the picture whenever the kit waits.
  vexlo_settle_picture();
  s.event_kind = -1;
  s.event_x = 0;
  s.event_y = 0;
  s.event_key = 0;
  vexlo_input_begin_wait();
  // A played time lasts while its event is handled; without a playback the clock goes on.
  if (s.playing_back == 0 && s.play_one_requested == 0) vexlo_input_release_clock();

  if (!s.started || s.window_system == nullptr) {
    // Without windows no event can ever come; blocking forever would help nobody.
    s.event_kind = VEXLO_QUIT;
  }
  // One message step at a time until an event is assembled. What the step decides, by state:
  //
  //   state after the message              what happens
  //   ------------------------------------ ---------------------------------------------------
  //   quit message                         VEXLO_QUIT, at once (also during playback)
  //   playing back or Play One requested   Play One is used up; the script supplies the event
  //                                        at once, whatever its kind (no tick needed), or
  //                                        supplies none and playback stops
  //   animating or stepping, nothing yet   a periodic event becomes pending; the step is used up
  //   periodic pending                     only a tick after it became pending delivers it; a
  //                                        click or key arriving first replaces it
  //   recording                            after the loop, the writer sees the true kind
  while (s.event_kind == -1 || (s.event_kind == VEXLO_PERIODIC && s.timer_ticked == 0)) {
    // Ticks the steady pace still owes a program that fell behind come at once, between the
    // messages already waiting, without blocking for another.
    if (s.input.pace_ms != 0 && s.playing_back == 0 && s.play_one_requested == 0 &&
        s.window_system->queued() == 0 && vexlo_input_take_paced_tick()) {
      present_picture_if_dirty();
      break;
    }
    s.window_system->set_ticks_wanted(s.animating != 0 || s.step_requested != 0 ||
                                      s.event_kind == VEXLO_PERIODIC || s.playing_back != 0 ||
                                      s.play_one_requested != 0 || s.picture_dirty != 0);
    const PlatformMessage message = s.window_system->next_message();
    if (message.kind == PLATFORM_MSG_QUIT) {
      s.event_kind = VEXLO_QUIT;
      break;
    }
    vexlo_dispatch_message(message.window, message.kind, message.a, message.b, message.c);
    present_picture_if_dirty();

    if (s.play_one_requested != 0 || s.playing_back != 0) {
      // The one place the request is used up: by this read, whatever it gives.
      const int32_t one_requested = s.play_one_requested;
      s.play_one_requested = 0;
      bool unfinished = false;
      if (vexlo_script_read_event(&unfinished)) break;
      if (unfinished) {
        // Still reading: the request stands for the next message's read.
        s.play_one_requested = one_requested;
      } else {
        if (s.playing_back != 0) {
          s.window_system->check_menu_item(VEXLO_CMD_PLAYBACK_SCRIPT, false);
          vexlo_input_playback_ended();
        }
        s.playing_back = 0;
      }
    }

    // The steady pace makes an event of every tick instead, and nothing replaces one.
    if (s.input.pace_ms != 0) {
      vexlo_input_take_paced_tick();
    } else if ((s.animating != 0 || s.step_requested != 0) && s.event_kind == -1) {
      // Pending from now on: only a tick that arrives after this point delivers it.
      s.event_kind = VEXLO_PERIODIC;
      s.timer_ticked = 0;
      s.step_requested = 0;
    }
  }

  s.input.event_time_ms = vexlo_time_ms();
  if (s.recording != 0) vexlo_script_write_event(s.event_kind, s.event_x, s.event_y, s.event_key);
  if (x != nullptr) *x = s.event_x;
  if (y != nullptr) *y = s.event_y;
  if (key != nullptr) *key = s.event_key;
  vexlo_input_event_returned(s.event_kind);
  if (s.window_system != nullptr) s.window_system->event_returned();
  const int32_t kind = s.quit_requested != 0 ? VEXLO_QUIT : s.event_kind;
  vexlo_session_add_event(kind, s.event_x, s.event_y, s.event_key);
  if (s.hooks.event_returned != nullptr) {
    s.hooks.event_returned(s.hooks.context, kind, s.event_x, s.event_y, s.event_key);
  }
  return kind;
}

int vexlo_set_animation(int32_t code) {
  if (!vexlo_state.started) return 0;
  switch (code) {
    case VEXLO_STOP_ANIMATION:
      vexlo_state.animating = 0;
      vexlo_state.step_requested = 0;
      vexlo_state.halted_in_background = 0;
      break;
    case VEXLO_STEP_FRAME:
      vexlo_state.step_requested = 1;
      break;
    case VEXLO_RUN_ANIMATION:
      if (vexlo_state.animating == 0) vexlo_input_animation_started();
      vexlo_state.animating = 1;
      vexlo_state.halted_in_background = 0;
      break;
    case VEXLO_REQUEST_QUIT:
      vexlo_state.quit_requested = 1;
      break;
    default:
      break;
  }
  return 1;
}

int vexlo_set_background_halt(int32_t on) {
  if (!vexlo_state.started) return 0;
  vexlo_state.background_halt = on != 0 ? 1 : 0;
  // Switched off while halted for the background: the animation runs again at once.
  if (on == 0) handle_focus(true);
  return 1;
}

int vexlo_set_digits_by_position(int32_t on) {
  const int was = vexlo_state.digits_by_position;
  vexlo_state.digits_by_position = on != 0 ? 1 : 0;
  return was;
}

int vexlo_reduced_motion() {
  if (!vexlo_state.started || vexlo_state.window_system == nullptr) return 0;
  return vexlo_state.window_system->reduced_motion() ? 1 : 0;
}

int vexlo_set_logging(int32_t on) {
  if (!vexlo_state.started) return 0;
  vexlo_state.logging = on != 0 ? 1 : 0;
  // Started without windows (vexlo-draw), only the flag changes.
  if (vexlo_state.window_system == nullptr) return 1;
  vexlo_state.window_system->check_menu_item(VEXLO_CMD_LOGGING, on != 0);
  // Switching logging off leaves the window as it is.
  if (on != 0) vexlo_set_text_window_visible(1);
  return 1;
}

int vexlo_set_text_window_visible(int32_t visible) {
  if (!vexlo_state.started || vexlo_state.window_system == nullptr) return 0;
  return vexlo_state.window_system->set_text_window_visible(visible != 0) ? 1 : 0;
}

void vexlo_dispatch_message(int32_t window, int32_t kind, int32_t a, int32_t b, int32_t c) {
  if (vexlo_state.window_system == nullptr) return;
  if (window == PLATFORM_WINDOW_TEXT) {
    handle_text_message(kind, a, b, c);
  } else {
    handle_graphics_message(kind, a, b, c);
  }
}
