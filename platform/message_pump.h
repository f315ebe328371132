// The one message pump of every window system: what a backend posts or marks pending, handed to
// the kit one message at a time in a fixed order of priority.
//
// Order: queued messages first (in the order posted), then a paint of the graphics window, then a
// paint of the text window, then the timer's tick. Paints and ticks are flags, not queued
// messages: like a desktop's they coalesce and come only when nothing else is waiting. That order
// decides when a pending periodic event is delivered, so it lives here once and both backends
// feed it; a backend only posts, marks and waits.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/platform_message.h"

struct MessagePump {
  std::deque<PlatformMessage> queue;
  bool graphics_paint_pending = false;
  bool text_paint_pending = false;
  // A pending text paint waits while the window cannot be painted (hidden or closed).
  bool text_paintable = true;
  bool timer_pending = false;
  int32_t timer_id = 0;
  // Periods of a steady timer that passed since its last tick was taken; the tick message
  // carries them as b when more than one did.
  int32_t timer_periods = 0;
  // Counts the messages taken from the queue (the simulated clock's safety net reads it).
  int64_t taken_from_queue = 0;

  // Called when nothing is there, before the backend waits; it may post messages (the headless
  // runner ends runs that can produce no more events).
  void (*on_idle)(void* context) = nullptr;
  void* idle_context = nullptr;
};

void message_pump_post(MessagePump& pump, const PlatformMessage& message);

// Takes the next message in the order above; false when nothing is there.
bool message_pump_take(MessagePump& pump, PlatformMessage* message);

// Blocks until the next message is there: takes one if it can; else calls the idle hook and
// takes what it posted; else calls wait(context), which blocks until something may have been
// posted or marked, and tries again. When wait returns false nothing can ever come, and the
// pump hands out the quit message instead.
PlatformMessage message_pump_next(MessagePump& pump, bool (*wait)(void* context), void* context);
