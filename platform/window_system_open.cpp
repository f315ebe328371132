// The one place that knows the display backends.
#include "platform/window_system_open.h"

#ifdef ZK_HAVE_GTK
#include "platform/gtk/gtk_window_system.h"
#endif
#ifdef ZK_HAVE_WEB
#include "platform/web/web_window_system.h"
#endif

// Chooses the backend at compile time: the page comes before GTK when both are built in, and with
// neither the caller gets nullptr and a reason.
std::unique_ptr<WindowSystem> open_display_window_system(std::string* error) {
#if defined(ZK_HAVE_WEB)
  (void)error;
  return web_window_system_open();
#elif defined(ZK_HAVE_GTK)
  return gtk_window_system_open(nullptr, nullptr, error);
#else
  if (error != nullptr) *error = "this build has no window system for a display";
  return nullptr;
#endif
}
