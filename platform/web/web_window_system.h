// The browser window system: the picture in a <canvas>, the Run menu as the page's menu bar, the
// text window as a panel. Its JavaScript half is platform/web/page/page.js; the blocking wait
// suspends the program through ASYNCIFY, so the kit and its programs stay as they are.
#pragma once

#include <memory>

#include "platform/window_system.h"

// The page's window system, once the page has set itself up (page.js runs before main).
std::unique_ptr<WindowSystem> web_window_system_open();
