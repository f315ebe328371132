// The window-system boundary: what the kit needs from a desktop, and nothing else.
//
// Three implementations: platform/gtk (the real program), platform/sim (a message queue and a
// virtual clock, for tests and the headless runner) and platform/web (a page in a browser). The kit
// is written once against this interface and never knows which one runs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/message_pump.h"
#include "platform/platform_message.h"
#include "platform/surface.h"

// One entry of the graphics window's menu. Texts mark the mnemonic with '&' and carry the
// accelerator text after a tab.
struct PlatformMenuItem {
  const char* text = nullptr;  // nullptr for a separator
  int32_t id = 0;
  bool checkable = false;
  bool checked = false;
  bool grayed = false;
};

struct PlatformWindowsLayout {
  const char* graphics_title = "";
  int32_t graphics_x = 0, graphics_y = 0;
  int32_t client_width = 0, client_height = 0;  // the graphics window's drawing area
  const char* menu_title = "";                  // the one pop-up of the menu bar
  const PlatformMenuItem* menu_items = nullptr;
  int32_t menu_item_count = 0;
  const char* text_title = "";
  int32_t text_x = 0, text_y = 0;
  int32_t text_width = 0, text_height = 0;
  int32_t show_mode = 0;  // as the program's entry received it
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Height of the screen in pixels.
  virtual int32_t screen_height() = 0;
  // Creates (but does not show) both windows and the graphics window's menu.
  virtual void create_windows(const PlatformWindowsLayout& layout) = 0;
  // Shows both windows, text window first. The kit then reads the graphics client size itself.
  virtual void show_windows() = 0;
  // Client size of the graphics window.
  virtual void graphics_client_size(int32_t* width, int32_t* height) = 0;
  // Shows or hides the text window; returns true if it was visible before.
  virtual bool set_text_window_visible(bool visible) = 0;
  virtual void check_menu_item(int32_t id, bool checked) = 0;
  // Gives the item another text, in the form of PlatformMenuItem's (its accelerator after a tab
  // stays as it was shown). A backend that cannot keeps the first text.
  virtual void set_menu_item_text(int32_t /*id*/, const char* /*text*/) {}
  // Whether the desktop asks programs for less motion (its animations switched off).
  virtual bool reduced_motion() { return false; }
  // Starts a repeating timer on the graphics window.
  virtual void start_timer(int32_t id, int32_t period_ms) = 0;
  // The same on deadlines, now + n x period on a clock that never goes back, so that late ticks
  // do not add up; a tick that comes after several deadlines says how many passed (the tick
  // message's b). Started again, the first deadline is one period from then.
  virtual void start_steady_timer(int32_t id, int32_t period_ms) { start_timer(id, period_ms); }
  // Whether the next wait can use a tick (the animation runs, a frame or a scripted event is due,
  // a picture is still to be shown). A backend may let its timer rest while none is wanted, so
  // that an idle page schedules nothing; ticks nobody wants change nothing in the kit.
  virtual void set_ticks_wanted(bool /*wanted*/) {}

  // Which further messages the kit wants (an or of the public VEXLO_INPUT_* bits): motion with
  // positions, the middle and right buttons and every release, the wheel. A backend sends none
  // of them until asked, so that a program that never asks sees the classic messages only.
  virtual void set_input_wanted(uint32_t /*what*/) {}
  // The kit has returned an event to the program, a scripted one included (the simulated clock
  // counts the ticks that pass without one).
  virtual void event_returned() {}
  // Milliseconds on a clock that never goes back (the virtual clock, or the system's).
  virtual int64_t clock_ms() { return calendar_time() * 1000; }

  // Blocks until the next message is there and returns it, in the pump's order. Key presses
  // arrive as a key-down message followed by the character message in a later call.
  virtual PlatformMessage next_message() = 0;
  // Queues a message after those already waiting.
  void post_message(const PlatformMessage& message) { message_pump_post(pump_, message); }
  // Queues the platform's quit message.
  void post_quit() { post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_QUIT}); }
  // Called whenever the pump runs dry, before the backend waits (nullptr: none).
  void set_idle_hook(void (*hook)(void* context), void* context) {
    pump_.on_idle = hook;
    pump_.idle_context = context;
  }
  // Messages queued and not yet taken.
  size_t queued() const { return pump_.queue.size(); }
  // Called by a backend that must end the process at once, without returning to the kit (its
  // display went away), just before it does: the kit closes what it is writing.
  void set_final_hook(void (*hook)()) { final_hook_ = hook; }
  void run_final_hook() {
    if (final_hook_ != nullptr) final_hook_();
  }

  // Copies the whole picture to the graphics window's client area at (0, 0).
  virtual void present_picture(const Surface& picture) = 0;
  // The same when only the box left..right-1, top..bottom-1 of the picture differs from what was
  // last presented (an empty box: nothing does). Windows that can show a part show only that.
  virtual void present_picture_area(const Surface& picture, int32_t left, int32_t top,
                                    int32_t right, int32_t bottom) {
    (void)left, (void)top, (void)right, (void)bottom;
    present_picture(picture);
  }
  // Asks for a paint message of the text window, once, however often it is called.
  virtual void invalidate_text_window() = 0;
  virtual void text_window_client_size(int32_t* width, int32_t* height) = 0;
  // Shows a surface painted for the text window's client area.
  virtual void present_text_window(const Surface& surface) = 0;

  // Calendar time in seconds (the runner's virtual clock, or the real one).
  virtual int64_t calendar_time() = 0;

 protected:
  // What the backend feeds: it posts into it and marks paints and ticks pending; its
  // next_message takes from it through message_pump_next.
  MessagePump pump_;

 private:
  void (*final_hook_)() = nullptr;
};
