// The simulated window system: messages come from the pump the caller fills; when it runs dry,
// the virtual clock advances to the next tick.
#include "platform/sim/sim_window_system.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>

namespace {

// The meaning of a, b and c depends on the kind: pointer messages carry column, row and button or
// notches, key messages the key code in a. What a kind does not use stays 0.
PlatformMessage make_message(int32_t window, int32_t kind, int32_t a = 0, int32_t b = 0,
                             int32_t c = 0) {
  return PlatformMessage{window, kind, a, b, c};
}

// Key code of a key-down or key-up, as a keyboard reports it: letters upper case, the other
// ASCII keys (space, digits, punctuation, Return, Tab, Backspace, Escape) as themselves; a
// character beyond ASCII has no key of its own.
int32_t key_code(char character) {
  const auto c = static_cast<unsigned char>(character);
  // The test for ASCII comes first, so a locale that counts bytes from 0x80 up as letters cannot
  // change the result; 'a' and 'A' both give 65.
  if (c < 0x80 && std::isalpha(c) != 0) return std::toupper(c);
  if ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\t' || c == 8 || c == 27) return c;
  return PLATFORM_KEY_OTHER;
}

}  // namespace

// Until show_windows runs, the text window counts as hidden, so the pump starts with it not
// paintable.
SimWindowSystem::SimWindowSystem(int64_t start_seconds) : start_seconds_(start_seconds) {
  pump_.text_paintable = false;
}

int32_t SimWindowSystem::screen_height() {
  return 1024;
}

// Takes the layout over whole, then points its texts and its menu table at copies held here.
void SimWindowSystem::create_windows(const PlatformWindowsLayout& layout) {
  layout_ = layout;
  // Own copies of the menu texts: the caller's table need not outlive this call.
  menu_texts_.clear();
  menu_items_.clear();
  checks_.clear();
  // A null table counts as empty whatever its count says, and a negative count as 0.
  const int32_t count = layout.menu_items == nullptr ? 0 : std::max(layout.menu_item_count, 0);
  menu_texts_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const PlatformMenuItem& item = layout.menu_items[i];
    menu_texts_.emplace_back(item.text == nullptr ? "" : item.text);
  }
  // A second pass, because growing the vector or moving its short strings could leave earlier
  // c_str() pointers dangling: they are taken once all texts are in place.
  for (int32_t i = 0; i < count; ++i) {
    PlatformMenuItem item = layout.menu_items[i];
    if (item.text != nullptr) item.text = menu_texts_[static_cast<size_t>(i)].c_str();
    menu_items_.push_back(item);
    // This sets the starting state that menu_checked reports; an id without an entry reads as
    // unchecked.
    if (item.text != nullptr && item.checkable) checks_[item.id] = item.checked;
  }
  menu_title_ = layout.menu_title == nullptr ? "" : layout.menu_title;
  layout_.menu_items = menu_items_.data();
  graphics_title_ = layout.graphics_title == nullptr ? "" : layout.graphics_title;
  text_title_ = layout.text_title == nullptr ? "" : layout.text_title;
  layout_.graphics_title = graphics_title_.c_str();
  layout_.text_title = text_title_.c_str();
  layout_.menu_title = menu_title_.c_str();
  surface_init(screen_, std::max(layout.client_width, 0), std::max(layout.client_height, 0), 0);
  set_text_window_size(layout.text_width, layout.text_height);
  // Setting the size asks for a repaint if the text window is already visible; the first paint is
  // left to show_windows.
  pump_.text_paint_pending = false;
}

void SimWindowSystem::show_windows() {
  if (!text_closed_) {
    text_visible_ = true;
    pump_.text_paint_pending = true;
    pump_.text_paintable = text_visible_ && !text_closed_;
  }
}

void SimWindowSystem::graphics_client_size(int32_t* width, int32_t* height) {
  *width = layout_.client_width;
  *height = layout_.client_height;
}

// Returns whether the window was visible before the call. Going from hidden to visible asks for a
// paint, while showing a visible window again does not. Once closed, the window stays closed and
// the answer is false.
bool SimWindowSystem::set_text_window_visible(bool visible) {
  if (text_closed_) return false;
  const bool was_visible = text_visible_;
  text_visible_ = visible;
  pump_.text_paintable = text_visible_ && !text_closed_;
  if (visible && !was_visible) pump_.text_paint_pending = true;
  return was_visible;
}

void SimWindowSystem::check_menu_item(int32_t id, bool checked) {
  checks_[id] = checked;
}

void SimWindowSystem::set_menu_item_text(int32_t id, const char* text) {
  for (size_t i = 0; i < menu_items_.size(); ++i) {
    if (menu_items_[i].id != id || menu_items_[i].text == nullptr) continue;
    menu_texts_[i] = text;
    // Assigning the string may move its buffer, so the item's pointer is taken again.
    menu_items_[i].text = menu_texts_[i].c_str();
  }
}

void SimWindowSystem::start_timer(int32_t id, int32_t period_ms) {
  timer_id_ = id;
  // At least 1 ms: busy_for divides by the period, and a period of 0 would let ticks come without
  // the clock moving.
  timer_period_ms_ = std::max(period_ms, 1);
  timer_started_ = !graphics_destroyed_;
  steady_ = false;
}

void SimWindowSystem::start_steady_timer(int32_t id, int32_t period_ms) {
  start_timer(id, period_ms);
  // Set after start_timer, which clears it. Deadlines count from the present clock: started at
  // 1000 with a period of 50, the first is at 1050. A tick still pending from an earlier timer is
  // dropped.
  steady_ = true;
  steady_start_ms_ = virtual_ms_;
  steady_ticks_taken_ = 0;
  pump_.timer_pending = false;
  pump_.timer_periods = 0;
}

// Moves the clock and gathers the steady deadlines it crosses into one pending tick. With start 0,
// period 50 and 2 ticks taken at 100, 130 busy ms lead to 230: 230 / 50 - 2 = 2 periods passed,
// and the next wait after that tick goes to 250. A plain timer has no deadlines to miss, so just
// the clock moves.
void SimWindowSystem::busy_for(int64_t ms) {
  virtual_ms_ += std::max<int64_t>(ms, 0);
  if (!steady_ || !timer_started_) return;
  const int64_t passed = (virtual_ms_ - steady_start_ms_) / timer_period_ms_ - steady_ticks_taken_;
  if (passed <= 0) return;
  steady_ticks_taken_ += passed;
  pump_.timer_pending = true;
  // Periods add up over several calls until the tick is taken, and stop at INT32_MAX rather than
  // overflow.
  pump_.timer_periods = static_cast<int32_t>(
      std::min<int64_t>(int64_t{pump_.timer_periods} + passed, int64_t{INT32_MAX}));
}

PlatformMessage SimWindowSystem::next_message() {
  const int64_t taken_before = pump_.taken_from_queue;
  const PlatformMessage message = message_pump_next(pump_, &SimWindowSystem::advance_clock, this);
  // The count of taken messages tells a destroy message that came off the queue from one the pump
  // returned otherwise. graphics_destroyed_ then keeps a later start_timer from starting the timer
  // again.
  if (pump_.taken_from_queue != taken_before && message.window == PLATFORM_WINDOW_GRAPHICS &&
      message.kind == PLATFORM_MSG_DESTROY) {
    // The window's timer ends with the window.
    graphics_destroyed_ = true;
    timer_started_ = false;
  }
  return message;
}

bool SimWindowSystem::advance_clock(void* self) {
  auto& sim = *static_cast<SimWindowSystem*>(self);
  // Any message taken from the queue breaks a run of ticks.
  if (sim.pump_.taken_from_queue != sim.taken_seen_) {
    sim.taken_seen_ = sim.pump_.taken_from_queue;
    sim.idle_ticks_ = 0;
  }
  // With no timer, or after too long with nothing but ticks, nothing could ever end the wait.
  if (!sim.timer_started_) return false;
  // With the default limit and a 50 ms period, this is 50,000 virtual seconds of nothing but
  // ticks. event_returned also sets the count back to 0.
  if (sim.idle_ticks_ >= sim.max_idle_ticks) {
    sim.idle_limit_reached_ = true;
    return false;
  }
  ++sim.idle_ticks_;
  // Counts the ticks made by waiting; a late tick from busy_for is not among them.
  ++sim.timer_messages_;
  if (sim.steady_) {
    // To the next deadline.
    ++sim.steady_ticks_taken_;
    // Worked out from the start rather than added to the clock, so a busy stretch does not shift
    // later deadlines: from 230 the clock goes to 250, not 280.
    sim.virtual_ms_ = sim.steady_start_ms_ + sim.steady_ticks_taken_ * sim.timer_period_ms_;
  } else {
    sim.virtual_ms_ += sim.timer_period_ms_;
  }
  sim.pump_.timer_id = sim.timer_id_;
  sim.pump_.timer_pending = true;
  return true;
}

void SimWindowSystem::present_picture(const Surface& picture) {
  // Presents are counted even when keeps_screen is off and the picture is not copied.
  ++present_count_;
  if (keeps_screen) surface_copy_top_left(screen_, picture);
}

void SimWindowSystem::invalidate_text_window() {
  if (!text_closed_) pump_.text_paint_pending = true;
}

void SimWindowSystem::text_window_client_size(int32_t* width, int32_t* height) {
  *width = text_screen_.width;
  *height = text_screen_.height;
}

void SimWindowSystem::present_text_window(const Surface& surface) {
  // After closing, text_screen() keeps the last picture presented.
  if (text_closed_) return;
  surface_copy_top_left(text_screen_, surface);
}

int64_t SimWindowSystem::calendar_time() {
  // A program may start the clock anywhere: it stops at the last second rather than wrap round.
  int64_t now = 0;
  // Whole seconds: 1999 virtual ms add 1. The virtual clock does not run backwards, so the sum can
  // overflow only upwards.
  if (__builtin_add_overflow(start_seconds_, virtual_ms_ / 1000, &now)) return INT64_MAX;
  return now;
}

int64_t SimWindowSystem::clock_ms() {
  return virtual_ms_;
}

// Sends the code as given, with no character message; type() sends both.
void SimWindowSystem::key_down(int32_t code, PlatformWindow window) {
  post_message(make_message(window, PLATFORM_MSG_KEY_DOWN, code));
}

void SimWindowSystem::key_up(int32_t code, PlatformWindow window) {
  post_message(make_message(window, PLATFORM_MSG_KEY_UP, code));
}

void SimWindowSystem::move_pointer(int32_t column, int32_t row) {
  post_message(make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_MOUSE_MOVE, column, row));
}

void SimWindowSystem::press_button(int32_t button, int32_t column, int32_t row) {
  // The left button's press is the classic click message.
  if (button == 1) {
    click(column, row);
    return;
  }
  post_message(
      make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_BUTTON_DOWN, column, row, button));
}

// The left button has no special case here: its press goes out as the click message, its release
// as a button-up with button 1.
void SimWindowSystem::release_button(int32_t button, int32_t column, int32_t row) {
  post_message(make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_BUTTON_UP, column, row, button));
}

void SimWindowSystem::turn_wheel(int32_t notches, int32_t column, int32_t row) {
  post_message(make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_WHEEL, column, row, notches));
}

void SimWindowSystem::click(int32_t column, int32_t row) {
  post_message(make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_LBUTTON_DOWN, column, row));
}

// 'a' gives key-down 65, character 97, key-up 65. The cast keeps bytes beyond ASCII positive: 0xE9
// arrives as 233, with PLATFORM_KEY_OTHER as its key.
void SimWindowSystem::type(char character, PlatformWindow window) {
  const int32_t key = key_code(character);
  post_message(make_message(window, PLATFORM_MSG_KEY_DOWN, key));
  post_message(make_message(window, PLATFORM_MSG_CHAR, static_cast<unsigned char>(character)));
  post_message(make_message(window, PLATFORM_MSG_KEY_UP, key));
}

// The modifiers go down before the letter and come up after it in reverse order, so they are held
// throughout. No character message is sent.
void SimWindowSystem::ctrl_key(char letter, bool shift, PlatformWindow window) {
  const int32_t key = key_code(letter);
  post_message(make_message(window, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_CONTROL));
  if (shift) post_message(make_message(window, PLATFORM_MSG_KEY_DOWN, PLATFORM_KEY_SHIFT));
  post_message(make_message(window, PLATFORM_MSG_KEY_DOWN, key));
  post_message(make_message(window, PLATFORM_MSG_KEY_UP, key));
  if (shift) post_message(make_message(window, PLATFORM_MSG_KEY_UP, PLATFORM_KEY_SHIFT));
  post_message(make_message(window, PLATFORM_MSG_KEY_UP, PLATFORM_KEY_CONTROL));
}

void SimWindowSystem::command(int32_t id) {
  post_message(make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, id));
}

// Just posts the message: the timer runs on until next_message hands it out.
void SimWindowSystem::close_graphics_window() {
  post_message(make_message(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_DESTROY));
}

// Takes effect at once and posts no message, unlike closing the graphics window. Nothing here
// opens the text window again.
void SimWindowSystem::close_text_window() {
  text_closed_ = true;
  text_visible_ = false;
  pump_.text_paint_pending = false;
  pump_.text_paintable = text_visible_ && !text_closed_;
}

// Negative sizes become 0. While the window is hidden no paint is requested; showing it does that.
void SimWindowSystem::set_text_window_size(int32_t width, int32_t height) {
  surface_init(text_screen_, std::max(width, 0), std::max(height, 0), 0);
  // A resized window repaints its whole client area.
  if (text_visible_ && !text_closed_) pump_.text_paint_pending = true;
}

bool SimWindowSystem::menu_checked(int32_t id) const {
  // A lookup with find, so asking about an unknown id adds no entry.
  const auto found = checks_.find(id);
  return found != checks_.end() && found->second;
}
