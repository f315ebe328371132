// The simulated window system: the pump filled by the caller and a virtual clock that yields a
// timer message every 50 virtual ms whenever nothing else is there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/window_system.h"

class SimWindowSystem : public WindowSystem {
 public:
  // The virtual clock starts at start_seconds of calendar time.
  explicit SimWindowSystem(int64_t start_seconds = 0);

  // --- WindowSystem ---
  int32_t screen_height() override;
  void create_windows(const PlatformWindowsLayout& layout) override;
  void show_windows() override;
  void graphics_client_size(int32_t* width, int32_t* height) override;
  bool set_text_window_visible(bool visible) override;
  void check_menu_item(int32_t id, bool checked) override;
  void set_menu_item_text(int32_t id, const char* text) override;
  void start_timer(int32_t id, int32_t period_ms) override;
  void start_steady_timer(int32_t id, int32_t period_ms) override;
  PlatformMessage next_message() override;
  void present_picture(const Surface& picture) override;
  void invalidate_text_window() override;
  void text_window_client_size(int32_t* width, int32_t* height) override;
  void present_text_window(const Surface& surface) override;
  int64_t calendar_time() override;
  int64_t clock_ms() override;
  void set_input_wanted(uint32_t what) override { input_wanted_ = what; }
  void event_returned() override { idle_ticks_ = 0; }

  // --- what a test or the runner does as the user ---
  // A left click at a client pixel of the graphics window.
  void click(int32_t column, int32_t row);
  // A typed character: its key-down message, then its character message (and its key-up).
  void type(char character, PlatformWindow window = PLATFORM_WINDOW_GRAPHICS);
  // Ctrl+letter: key-downs of Ctrl and the letter, then their key-ups; with shift, Shift too.
  void ctrl_key(char letter, bool shift = false, PlatformWindow window = PLATFORM_WINDOW_GRAPHICS);
  // The further input, as a desktop sends it once the kit has asked for it (input_wanted()):
  // a key's press or release by key code, the pointer moved to a client pixel, a button (1 left,
  // 2 middle, 3 right) pressed or released there, the wheel turned by notches (+ up).
  void key_down(int32_t code, PlatformWindow window = PLATFORM_WINDOW_GRAPHICS);
  void key_up(int32_t code, PlatformWindow window = PLATFORM_WINDOW_GRAPHICS);
  void move_pointer(int32_t column, int32_t row);
  void press_button(int32_t button, int32_t column, int32_t row);
  void release_button(int32_t button, int32_t column, int32_t row);
  void turn_wheel(int32_t notches, int32_t column, int32_t row);
  uint32_t input_wanted() const { return input_wanted_; }
  // The program is busy for ms of virtual time, as a slow pass is: a steady timer's deadlines
  // that pass meanwhile come as one late tick, at the next wait.
  void busy_for(int64_t ms);
  // A Run menu command chosen with the mouse.
  void command(int32_t id);
  // The user closes the graphics window (destroy message) or the text window.
  void close_graphics_window();
  void close_text_window();

  // Safety net for a wait that nothing could ever end: after this many ticks in a row with no
  // other message and no event returned (a scripted one counts: a day of play is 1,728,000
  // ticks of events), the quit message comes instead, and idle_limit_reached() says so.
  int64_t max_idle_ticks = 1000000;
  bool idle_limit_reached() const { return idle_limit_reached_; }
  // Whether a present copies the picture into screen(). Off where nobody can read it (the
  // window system the kit opens for itself): the copy is most of a present's cost.
  bool keeps_screen = true;

  // --- what a test can read ---
  const Surface& screen() const { return screen_; }            // the graphics client area
  const Surface& text_screen() const { return text_screen_; }  // the text window's client area
  void set_text_window_size(int32_t width, int32_t height);
  bool text_window_visible() const { return text_visible_; }
  bool text_window_closed() const { return text_closed_; }
  bool menu_checked(int32_t id) const;
  const std::vector<PlatformMenuItem>& menu_items() const { return menu_items_; }
  std::string menu_title() const { return menu_title_; }
  const PlatformWindowsLayout& windows_layout() const { return layout_; }
  int64_t virtual_ms() const { return virtual_ms_; }
  int64_t timer_messages() const { return timer_messages_; }
  int64_t present_count() const { return present_count_; }

 private:
  // The pump's wait: the clock's next tick, or false when no tick can come.
  static bool advance_clock(void* self);

  Surface screen_;
  Surface text_screen_;
  PlatformWindowsLayout layout_;
  std::vector<PlatformMenuItem> menu_items_;
  std::vector<std::string> menu_texts_;
  std::map<int32_t, bool> checks_;
  std::string menu_title_;
  std::string graphics_title_;
  std::string text_title_;
  int64_t start_seconds_ = 0;
  int64_t virtual_ms_ = 0;
  int64_t timer_messages_ = 0;
  int64_t idle_ticks_ = 0;
  int64_t taken_seen_ = 0;  // the pump's count of queued messages taken, as last seen
  int64_t present_count_ = 0;
  int32_t timer_id_ = 0;
  int32_t timer_period_ms_ = 0;
  bool timer_started_ = false;
  // A steady timer ticks at steady_start_ms_ + n x period: ticks_taken_ of them so far.
  bool steady_ = false;
  int64_t steady_start_ms_ = 0;
  int64_t steady_ticks_taken_ = 0;
  bool text_visible_ = false;
  bool text_closed_ = false;
  bool graphics_destroyed_ = false;
  bool idle_limit_reached_ = false;
  uint32_t input_wanted_ = 0;
};
