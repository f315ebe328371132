// Simulated window system stub.
#include "platform/sim/sim_window_system.h"

SimWindowSystem::SimWindowSystem(int64_t start_seconds) : start_seconds_(start_seconds) {}
int32_t SimWindowSystem::screen_height() { return 1024; }
void SimWindowSystem::create_windows(const PlatformWindowsSpec& spec) { spec_ = spec; }
void SimWindowSystem::show_windows() {}
void SimWindowSystem::graphics_client_size(int32_t* w, int32_t* h) { *w = 601; *h = 501; }
bool SimWindowSystem::set_text_window_visible(bool) { return false; }
void SimWindowSystem::check_menu_item(int32_t, bool) {}
void SimWindowSystem::start_timer(int32_t, int32_t) {}
PlatformMessage SimWindowSystem::next_message() { PlatformMessage m; m.kind = PLATFORM_MSG_QUIT; return m; }
void SimWindowSystem::post_message(const PlatformMessage& m) { queue_.push_back(m); }
void SimWindowSystem::post_quit() {}
void SimWindowSystem::present_picture(const Surface&) {}
void SimWindowSystem::invalidate_text_window() {}
void SimWindowSystem::text_window_client_size(int32_t* w, int32_t* h) { *w = 601; *h = 300; }
void SimWindowSystem::present_text_window(const Surface&) {}
int64_t SimWindowSystem::calendar_time() { return start_seconds_; }
void SimWindowSystem::click(int32_t, int32_t) {}
void SimWindowSystem::type(char, PlatformWindow) {}
void SimWindowSystem::ctrl_key(char, bool, PlatformWindow) {}
void SimWindowSystem::command(int32_t) {}
void SimWindowSystem::close_graphics_window() {}
void SimWindowSystem::close_text_window() {}
void SimWindowSystem::set_text_window_size(int32_t, int32_t) {}
bool SimWindowSystem::menu_checked(int32_t) const { return false; }
