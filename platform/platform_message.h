// The messages a window system hands to the kit: which window, what happened, two numbers.
#pragma once

#include <cstdint>

enum PlatformWindow {
  PLATFORM_WINDOW_GRAPHICS = 0,
  PLATFORM_WINDOW_TEXT = 1,
};

// One message of the window system, as the kit's handlers see it.
enum PlatformMessageKind {
  PLATFORM_MSG_NONE = 0,
  PLATFORM_MSG_SIZE,          // a = client width, b = client height
  PLATFORM_MSG_PAINT,         // the window asks to be repainted
  PLATFORM_MSG_KEY_DOWN,      // a = key code (PLATFORM_KEY_*)
  PLATFORM_MSG_KEY_UP,        // a = key code
  PLATFORM_MSG_CHAR,          // a = the character typed, 0..255, or -1 for none; b = the digit
                              // '0'..'9' of the key's place (main row or keypad), else 0
  PLATFORM_MSG_LBUTTON_DOWN,  // a = client column, b = client row (unsigned 16-bit values)
  PLATFORM_MSG_COMMAND,       // a = menu command id
  PLATFORM_MSG_TIMER,    // a = timer id, b = periods passed when a steady timer ran late (else 0)
  PLATFORM_MSG_DESTROY,  // the window is being destroyed
  PLATFORM_MSG_QUIT,     // the platform's quit message: ends the message loop
  PLATFORM_MSG_OTHER,    // anything else (mouse movement ...): default handling only
  PLATFORM_MSG_FOCUS,    // a = 1: one of the program's windows has the focus, 0: none has
  // Sent only while the kit asks for them (WindowSystem::set_input_wanted); positions are
  // client pixels as for the left button.
  PLATFORM_MSG_MOUSE_MOVE,   // a = column, b = row
  PLATFORM_MSG_BUTTON_DOWN,  // a, b; c = button 2 (middle) or 3 (right): the left one is above
  PLATFORM_MSG_BUTTON_UP,    // a, b; c = button 1, 2 or 3
  PLATFORM_MSG_WHEEL,        // a, b; c = notches, + up
};

// Key codes of key-down and key-up messages, the same numbers as the kit's public key codes
// (the kit checks it): a key with a character is its unshifted character (letters upper case),
// the others are named here.
enum PlatformKey {
  PLATFORM_KEY_BACKSPACE = 8,
  PLATFORM_KEY_TAB = 9,
  PLATFORM_KEY_RETURN = 13,
  PLATFORM_KEY_SHIFT = 0x10,
  PLATFORM_KEY_CONTROL = 0x11,
  PLATFORM_KEY_ALT = 0x12,
  PLATFORM_KEY_ESCAPE = 27,
  PLATFORM_KEY_SPACE = 32,
  PLATFORM_KEY_DELETE = 127,
  PLATFORM_KEY_OTHER = 0xFF,  // a key the backend has no code for
  PLATFORM_KEY_LEFT = 256,
  PLATFORM_KEY_UP,
  PLATFORM_KEY_RIGHT,
  PLATFORM_KEY_DOWN,
  PLATFORM_KEY_INSERT,
  PLATFORM_KEY_HOME,
  PLATFORM_KEY_END,
  PLATFORM_KEY_PAGE_UP,
  PLATFORM_KEY_PAGE_DOWN,
  PLATFORM_KEY_CAPS_LOCK,
  PLATFORM_KEY_SUPER,
  PLATFORM_KEY_MENU,
  PLATFORM_KEY_F1 = 272,  // F1..F12 are PLATFORM_KEY_F1 + 0..11
  PLATFORM_KEY_F12 = 283,
};

// The further input the kit may ask a backend for (WindowSystem::set_input_wanted), the same
// bits as the kit's public VEXLO_INPUT_*.
enum PlatformInput {
  PLATFORM_INPUT_KEYS = 1,
  PLATFORM_INPUT_MOTION = 2,
  PLATFORM_INPUT_BUTTONS = 4,
  PLATFORM_INPUT_WHEEL = 8,
};

struct PlatformMessage {
  int32_t window = PLATFORM_WINDOW_GRAPHICS;
  int32_t kind = PLATFORM_MSG_NONE;
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
};
