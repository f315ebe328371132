// The one message pump shared by the window systems.
#include "platform/message_pump.h"

namespace {

PlatformMessage make(int32_t window, int32_t kind, int32_t a = 0) {
  return PlatformMessage{window, kind, a};
}

}  // namespace

void message_pump_post(MessagePump& pump, const PlatformMessage& message) {
  pump.queue.push_back(message);
}

bool message_pump_take(MessagePump& pump, PlatformMessage* message) {
  if (!pump.queue.empty()) {
    *message = pump.queue.front();
    pump.queue.pop_front();
    ++pump.taken_from_queue;
    return true;
  }
  if (pump.graphics_paint_pending) {
    pump.graphics_paint_pending = false;
    *message = make(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_PAINT);
    return true;
  }
  // A text paint that cannot be shown keeps its flag and falls through, so it does not hold back
  // the timer and is delivered once text_paintable is true again.
  if (pump.text_paint_pending && pump.text_paintable) {
    pump.text_paint_pending = false;
    *message = make(PLATFORM_WINDOW_TEXT, PLATFORM_MSG_PAINT);
    return true;
  }
  if (pump.timer_pending) {
    pump.timer_pending = false;
    *message = make(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_TIMER, pump.timer_id);
    // With 3 periods passed, one tick carries b = 3; with 0 or 1, b keeps its default.
    if (pump.timer_periods > 1) message->b = pump.timer_periods;
    pump.timer_periods = 0;
    return true;
  }
  return false;
}

PlatformMessage message_pump_next(MessagePump& pump, bool (*wait)(void* context), void* context) {
  PlatformMessage message;
  for (;;) {
    if (message_pump_take(pump, &message)) return message;
    // The hook runs again on each pass that finds nothing, so it must tolerate repeated calls.
    if (pump.on_idle != nullptr) {
      pump.on_idle(pump.idle_context);
      if (message_pump_take(pump, &message)) return message;
    }
    // A true result promises no message: an early wakeup just loops and tries again.
    if (!wait(context)) return make(PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_QUIT);
  }
}
