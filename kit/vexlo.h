// VEXLO: the graphics-and-events kit. Every call and constant a program uses.
//
// Kit coordinates: one unit per pixel, origin at the centre of the graphics window's client
// area, x to the right, y upward. Colours are indices 0..23 into the kit's palette.
#pragma once

#include <cstdint>

// Event kinds returned by vexlo_next_event.
enum {
  VEXLO_MOUSE = 1,
  VEXLO_KBD = 2,
  VEXLO_PERIODIC = 3,
  VEXLO_QUIT = 4,
};

// Animation codes taken by vexlo_set_animation.
enum {
  VEXLO_STOP_ANIMATION = 0,
  VEXLO_STEP_FRAME = 1,
  VEXLO_RUN_ANIMATION = 2,
  VEXLO_REQUEST_QUIT = 5,
};

// Palette indices.
enum {
  VEXLO_BLACK = 0,
  VEXLO_WHITE = 1,
  VEXLO_RED = 2,
  VEXLO_GREEN = 3,
  VEXLO_BLUE = 4,
  VEXLO_YELLOW = 5,
  VEXLO_MAGENTA = 6,
  VEXLO_CYAN = 7,
  VEXLO_PURPLE = 8,
  VEXLO_NAVY_BLUE = 9,
  VEXLO_DUSTY_PLUM = 10,
  VEXLO_ICE_BLUE = 11,
  VEXLO_TURQUOISE = 12,
  VEXLO_ORANGE = 13,
  VEXLO_BROWN = 14,
  VEXLO_PINK = 15,
  VEXLO_CHALK = 16,
  VEXLO_GOLD = 17,
  VEXLO_PEACH = 18,
  VEXLO_FOREST_GREEN = 19,
  VEXLO_SEA_GREEN = 20,
  VEXLO_OLIVE = 21,
  VEXLO_GRAY_50 = 22,
  VEXLO_GRAY_20 = 23,
  VEXLO_COLOUR_COUNT = 24,
};

// Shapes of a draw request.
enum {
  VEXLO_SHAPE_TRIANGLE = 0,
  VEXLO_SHAPE_RECTANGLE = 1,
  VEXLO_SHAPE_OVAL = 2,
  VEXLO_SHAPE_LINE = 3,
  VEXLO_SHAPE_PIXEL = 4,
  VEXLO_SHAPE_TEXT = 5,
};

// Sizes of the kit's fixed buffers and tables.
enum {
  VEXLO_PICTURE_WIDTH = 601,
  VEXLO_PICTURE_HEIGHT = 540,
  VEXLO_FORMAT_BUFFER = 1024,  // formatted texts and messages: at most 1023 characters
  VEXLO_TEXT_LINES = 25,       // the message store keeps the last 25 messages
};

// One drawing call's request to the renderer; it does not outlive the call. A box is stored
// normalised: left = smaller x, top = larger y, right = larger x, bottom = smaller y.
struct vexlo_draw_request {
  int32_t kind;
  int32_t colour;  // already validated, 0..23
  int32_t width;   // 0 = filled (triangle, rectangle, oval); a line carries at least 1
  int32_t x1, y1;
  int32_t x2;  // a text request: the character size
  union {
    int32_t y2;
    const char* text;  // a text request: its private copy of the string
  };
  int32_t x3, y3;
};

// --- windows and events ---
// Opens the windows, the picture and the 50 ms timer. Returns 1.
int vexlo_startup(void* instance, void* previous_instance, const char* command_line, int show_mode);
// Releases the window surface and closes the script file. Returns 1.
int vexlo_shutdown();
// Blocks until an event is there; returns its kind and stores its data in the three outputs.
int vexlo_next_event(int32_t* x, int32_t* y, char* key);
// 0 before start-up (nothing changes), else 1.
int vexlo_set_animation(int32_t code);
int vexlo_set_logging(int32_t on);
// Non-zero if the text window was visible before the call.
int vexlo_set_text_window_visible(int32_t visible);

// Calendar time in seconds as the window system's clock gives it (the headless runner's clock is
// virtual).
int64_t vexlo_time();

// --- drawing (each returns 1; the formatted text returns its character count) ---
int vexlo_draw_pixel(int32_t colour, int32_t x, int32_t y);
int vexlo_draw_circle(int32_t colour, int32_t x, int32_t y, int32_t radius);
int vexlo_draw_triangle(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                        int32_t y3, int32_t width);
int vexlo_draw_rectangle(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t width);
int vexlo_draw_oval(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
int vexlo_draw_line(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
int vexlo_draw_text(int32_t colour, int32_t x, int32_t y, int32_t size, const char* text);
int vexlo_draw_formatted_text(int32_t colour, int32_t x, int32_t y, int32_t size,
                              const char* format, ...) __attribute__((format(printf, 5, 6)));

// --- messages ---
// Formats one message into the store of the last 25; returns the characters formatted.
int vexlo_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The colour if it is 0..23; otherwise the illegal-colour message and red.
int32_t vexlo_check_colour(int32_t colour);
// Renders one request into the picture and sets picture_dirty.
void vexlo_render(const vexlo_draw_request* request);
// The palette's name of a colour 0..23.
const char* vexlo_colour_name(int32_t colour);
// The palette's 0x00RRGGBB value of a colour 0..23.
uint32_t vexlo_colour_value(int32_t colour);
