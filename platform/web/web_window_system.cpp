// The browser window system. The page's listeners queue input in JavaScript; when the pump runs
// dry its wait moves that input into the pump, or marks the tick that is due, or suspends the
// program until one of the two. The timer rests while the kit wants no tick, so a halted page
// schedules nothing.
#include "platform/web/web_window_system.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// --- the page's half (page.js provides Module.zk)

EM_JS(void, js_create_windows,
      (const char* graphics_title, const char* menu_title, const char* text_title,
       int32_t text_width, int32_t text_height),
      {
        Module.zk.createWindows(UTF8ToString(graphics_title), UTF8ToString(menu_title),
                                UTF8ToString(text_title), text_width, text_height);
      });

EM_JS(void, js_add_menu_item,
      (const char* text, int32_t id, int32_t checkable, int32_t checked, int32_t grayed), {
        Module.zk.addMenuItem(text ? UTF8ToString(text) : null, id, !!checkable, !!checked,
                              !!grayed);
      });

EM_JS(void, js_show_windows, (), { Module.zk.showWindows(); });

EM_JS(void, js_set_text_visible, (int32_t visible), { Module.zk.setTextVisible(!!visible); });

// Whether the text panel's face has arrived: the page fetches it only once the panel is shown.
EM_JS(int32_t, js_text_face_ready, (), { return Module.zk.textFaceReady ? 1 : 0; });

EM_JS(void, js_check_menu_item, (int32_t id, int32_t checked),
      { Module.zk.checkMenuItem(id, !!checked); });

// One queued input message into out[0..5): window, kind, a, b, c. Returns 0 when none is queued.
EM_JS(int32_t, js_take_input, (int32_t * out), {
  const m = Module.zk.takeInput();
  if (!m) return 0;
  HEAP32.set(m, out >> 2);
  return 1;
});

// Suspends the program until input is queued or, when timeout_ms is not negative, that time has
// passed.
EM_ASYNC_JS(void, js_wait, (double timeout_ms), { await Module.zk.wait(timeout_ms); });

// A part of a window: width x height pixels at (x, y); none when width or height is 0.
EM_JS(void, js_present,
      (int32_t which, const uint8_t* rgba, int32_t x, int32_t y, int32_t width, int32_t height), {
        Module.zk.present(which, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x,
                          y);
      });

EM_JS(double, js_calendar_time, (), { return Module.zk.calendarTime(); });

// Which further input the program asked for (the kit's VEXLO_INPUT_* bits): the page sends none
// of it until then.
EM_JS(void, js_set_input_wanted, (int32_t what), { Module.zk.inputWanted = what; });

EM_JS(void, js_program_ended, (), { Module.zk.programEnded(); });

PlatformMessage make_message(int32_t window, int32_t kind, int32_t a = 0, int32_t b = 0,
                             int32_t c = 0) {
  return PlatformMessage{window, kind, a, b, c};
}

struct WebWindowSystem final : WindowSystem {
  WebWindowSystem() { pump_.text_paintable = false; }  // until the windows are shown

  int32_t screen_height() override { return SCREEN_HEIGHT; }
  void create_windows(const PlatformWindowsLayout& layout) override;
  void show_windows() override;
  void graphics_client_size(int32_t* width, int32_t* height) override;
  bool set_text_window_visible(bool visible) override;
  void check_menu_item(int32_t id, bool checked) override { js_check_menu_item(id, checked); }
  void start_timer(int32_t id, int32_t period_ms) override;
  void set_ticks_wanted(bool wanted) override { ticks_wanted = wanted; }
  PlatformMessage next_message() override;
  void present_picture(const Surface& picture) override;
  void present_picture_area(const Surface& picture, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) override;
  void invalidate_text_window() override { pump_.text_paint_pending = true; }
  void text_window_client_size(int32_t* width, int32_t* height) override;
  void present_text_window(const Surface& surface) override;
  int64_t calendar_time() override { return static_cast<int64_t>(std::floor(js_calendar_time())); }
  int64_t clock_ms() override { return static_cast<int64_t>(std::floor(emscripten_get_now())); }
  void set_input_wanted(uint32_t what) override { js_set_input_wanted(static_cast<int32_t>(what)); }

  static bool wait(void* self);
  bool take_page_input();
  bool mark_tick_if_due();
  void present(int32_t which, const Surface& surface, int32_t left, int32_t top, int32_t width,
               int32_t height);

  // The text panel's height comes from a third of this, as a desktop's text window's does.
  static constexpr int32_t SCREEN_HEIGHT = 900;

  int32_t client_width = 0;  // from create_windows
  int32_t client_height = 0;
  int32_t text_width = 0;
  int32_t text_height = 0;
  bool timer_started = false;
  bool ticks_wanted = true;
  bool ended = false;
  bool text_visible = false;  // as the program last asked; painted only once its face is there
  double timer_period_ms = 50;
  double next_tick_ms = 0;  // emscripten_get_now() time of the next tick
  std::vector<uint8_t> rgba;
};

void WebWindowSystem::create_windows(const PlatformWindowsLayout& layout) {
  client_width = layout.client_width;
  client_height = layout.client_height;
  text_width = layout.text_width;
  text_height = layout.text_height;
  js_create_windows(layout.graphics_title, layout.menu_title, layout.text_title, text_width,
                    text_height);
  for (int32_t i = 0; i < layout.menu_item_count; ++i) {
    const PlatformMenuItem& item = layout.menu_items[i];
    js_add_menu_item(item.text, item.id, item.checkable, item.checked, item.grayed);
  }
}

void WebWindowSystem::show_windows() {
  js_show_windows();
  text_visible = true;
  pump_.text_paintable = js_text_face_ready() != 0;
  pump_.text_paint_pending = true;
}

void WebWindowSystem::graphics_client_size(int32_t* width, int32_t* height) {
  *width = client_width;
  *height = client_height;
}

bool WebWindowSystem::set_text_window_visible(bool visible) {
  const bool was_visible = text_visible;
  text_visible = visible;
  js_set_text_visible(visible);
  // Painted once its face is there; until then the panel stands empty.
  pump_.text_paintable = visible && js_text_face_ready() != 0;
  if (visible && !was_visible) pump_.text_paint_pending = true;
  return was_visible;
}

void WebWindowSystem::start_timer(int32_t id, int32_t period_ms) {
  pump_.timer_id = id;
  timer_period_ms = period_ms > 0 ? period_ms : 1;
  timer_started = true;
  next_tick_ms = emscripten_get_now() + timer_period_ms;
}

// Moves what the page queued into the pump; true if there was anything.
bool WebWindowSystem::take_page_input() {
  bool took = false;
  int32_t m[5];
  while (js_take_input(m) != 0) {
    if (m[0] == PLATFORM_WINDOW_GRAPHICS && m[1] == PLATFORM_MSG_DESTROY)
      timer_started = false;  // the window's timer ends with the window
    if (m[0] == PLATFORM_WINDOW_TEXT && m[1] == PLATFORM_MSG_PAINT) {
      // The text panel's face has arrived: the shown panel is painted now.
      pump_.text_paintable = text_visible;
      pump_.text_paint_pending = text_visible;
      took = true;
      continue;
    }
    post_message(make_message(m[0], m[1], m[2], m[3], m[4]));
    took = true;
  }
  return took;
}

bool WebWindowSystem::mark_tick_if_due() {
  if (!timer_started || !ticks_wanted) return false;
  const double now = emscripten_get_now();
  if (now < next_tick_ms) return false;
  // A steady rate; after a long stall (a hidden tab) the ticks restart rather than catch up.
  next_tick_ms += timer_period_ms;
  if (next_tick_ms <= now) next_tick_ms = now + timer_period_ms;
  pump_.timer_pending = true;
  return true;
}

// The pump has run dry: hand it the page's input or the due tick, suspending until one is there.
bool WebWindowSystem::wait(void* self) {
  auto& ws = *static_cast<WebWindowSystem*>(self);
  for (;;) {
    if (ws.take_page_input() || ws.mark_tick_if_due()) return true;
    const bool resting = !ws.timer_started || !ws.ticks_wanted;
    // Resting, nothing is scheduled: only input wakes the page.
    js_wait(resting ? -1 : ws.next_tick_ms - emscripten_get_now());
    // After a rest the first wanted tick comes at once.
    if (resting && ws.next_tick_ms < emscripten_get_now()) ws.next_tick_ms = emscripten_get_now();
  }
}

PlatformMessage WebWindowSystem::next_message() {
  const PlatformMessage message = message_pump_next(pump_, &WebWindowSystem::wait, this);
  if (message.kind == PLATFORM_MSG_QUIT && !ended) {
    // The program's event wait now returns its quit event: the page takes no more input.
    ended = true;
    js_program_ended();
  }
  return message;
}

// The width x height part of the surface at (left, top) onto the window's canvas at the same
// place; white where the surface does not reach.
void WebWindowSystem::present(int32_t which, const Surface& surface, int32_t left, int32_t top,
                              int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  for (int32_t y = 0; y < height && top + y < surface.height; ++y) {
    const uint32_t* row = surface.pixels.data() + static_cast<size_t>(top + y) * surface.width;
    for (int32_t x = 0; x < width && left + x < surface.width; ++x) {
      const uint32_t p = row[left + x];
      uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
    }
  }
  js_present(which, rgba.data(), left, top, width, height);
}

void WebWindowSystem::present_picture(const Surface& picture) {
  if (client_width <= 0 || client_height <= 0) return;
  present(PLATFORM_WINDOW_GRAPHICS, picture, 0, 0, client_width, client_height);
}

// Only the changed box is converted and put on the canvas; with nothing changed, nothing is.
void WebWindowSystem::present_picture_area(const Surface& picture, int32_t left, int32_t top,
                                           int32_t right, int32_t bottom) {
  right = std::min({right, client_width, picture.width});
  bottom = std::min({bottom, client_height, picture.height});
  left = std::max(left, 0);
  top = std::max(top, 0);
  present(PLATFORM_WINDOW_GRAPHICS, picture, left, top, right - left, bottom - top);
}

void WebWindowSystem::text_window_client_size(int32_t* width, int32_t* height) {
  *width = text_width;
  *height = text_height;
}

void WebWindowSystem::present_text_window(const Surface& surface) {
  if (text_width <= 0 || text_height <= 0) return;
  present(PLATFORM_WINDOW_TEXT, surface, 0, 0, text_width, text_height);
}

}  // namespace

std::unique_ptr<WindowSystem> web_window_system_open() {
  // The page's C library starts with every permission masked, so that files were made with mode
  // 0; the usual mask keeps them the owner's to read and write.
  umask(022);
  return std::make_unique<WebWindowSystem>();
}
