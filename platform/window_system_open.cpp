// The one place that knows every backend.
#include "platform/window_system_open.h"

#include "platform/sim/sim_window_system.h"
#ifdef ZK_HAVE_GTK
#include "platform/gtk/gtk_window_system.h"
#endif
#ifdef ZK_HAVE_WEB
#include "platform/web/web_window_system.h"
#endif

std::unique_ptr<WindowSystem> open_window_system(PlatformWindowSystemKind kind,
                                                 int64_t start_seconds, std::string* error) {
  if (kind == PLATFORM_WINDOWS_SIMULATED) {
    // Only the caller holds it, as a WindowSystem: no one can look at its screen.
    auto sim = std::make_unique<SimWindowSystem>(start_seconds);
    sim->keeps_screen = false;
    return sim;
  }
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
