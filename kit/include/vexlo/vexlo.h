/* VEXLO: a small kit for graphics programs with events, animation and recorded scripts.
 * Every call and constant a program uses; usable from C and C++.
 *
 * Kit coordinates: one unit per pixel, origin at the centre of the graphics window's client
 * area, x to the right, y upward. Colours are indices 0..23 into the kit's palette. */
#ifndef VEXLO_VEXLO_H
#define VEXLO_VEXLO_H

#include <stddef.h>
#include <stdint.h>

#define VEXLO_VERSION_MAJOR 1
#define VEXLO_VERSION_MINOR 2

#if defined(__GNUC__)
#define VEXLO_API __attribute__((visibility("default")))
#define VEXLO_PRINTF(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define VEXLO_API
#define VEXLO_PRINTF(format_index, first_arg)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Event kinds returned by vexlo_next_event. */
enum { VEXLO_MOUSE = 1, VEXLO_KBD = 2, VEXLO_PERIODIC = 3, VEXLO_QUIT = 4 };

/* Animation codes taken by vexlo_set_animation. */
enum {
  VEXLO_STOP_ANIMATION = 0,
  VEXLO_STEP_FRAME = 1,
  VEXLO_RUN_ANIMATION = 2,
  VEXLO_REQUEST_QUIT = 5
};

/* Palette indices. */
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
  VEXLO_COLOUR_COUNT = 24
};

/* Sizes of the kit's picture and fixed buffers. */
enum {
  VEXLO_PICTURE_WIDTH = 601,
  VEXLO_PICTURE_HEIGHT = 540,
  VEXLO_FORMAT_BUFFER = 1024, /* formatted texts and messages: at most 1023 characters */
  VEXLO_TEXT_LINES = 25       /* the message store keeps the last 25 messages */
};

/* --- windows and events --- */

/* Opens the graphics window (with its Run menu) and the text window, the picture and the 50 ms
 * timer. Pass what the program's entry received, or null pointers, "" and 1. Returns 1, or 0
 * when no window can be opened (no display): the reason is then in the message store and on
 * standard error, and every event is VEXLO_QUIT. */
VEXLO_API int vexlo_startup(void* instance, void* previous_instance, const char* command_line,
                            int show_mode);
/* Before start-up: how the desktop knows the program. name is what its desktop entry and icon
 * go by (the windows' class); icon_pngs holds icon_count PNG files in memory, one per size, shown
 * where the desktop's icon theme has no icon of that name (0 and nulls: none). Neither is copied:
 * both must outlive the windows. */
VEXLO_API void vexlo_set_program_identity(const char* name, const unsigned char* const* icon_pngs,
                                          const size_t* icon_png_sizes, int32_t icon_count);
/* Closes the script file. Returns 1. */
VEXLO_API int vexlo_shutdown(void);
/* Blocks until an event is there; returns its kind and stores its data in the three outputs
 * (any of which may be null): the click's x and y for VEXLO_MOUSE, the character for
 * VEXLO_KBD, zeros otherwise. */
VEXLO_API int vexlo_next_event(int32_t* x, int32_t* y, char* key);
/* One of the animation codes. 0 before start-up (nothing changes), else 1. */
VEXLO_API int vexlo_set_animation(int32_t code);
/* Switches the log lines of the drawing calls (non-zero: on, which also shows the text window).
 * 0 before start-up, else 1. */
VEXLO_API int vexlo_set_logging(int32_t on);
/* Shows (non-zero) or hides (0) the text window. Non-zero if it was visible before the call. */
VEXLO_API int vexlo_set_text_window_visible(int32_t visible);
/* Whether the animation halts while the program is in the background (non-zero: it does): while
 * none of the kit's windows has the focus (in a page, while its tab is hidden) no periodic events
 * come, and they come again when the program is back, unless the animation was halted or run by
 * then. Off at start-up. 0 before start-up (nothing changes), else 1. */
VEXLO_API int vexlo_set_background_halt(int32_t on);
/* Whether the keys in the places of the digits, on the main row and the keypad, type their digit
 * (non-zero: they do) whatever the keyboard's layout puts on them, shifted or not, and the keypad's
 * with Num Lock off too: a program that reads digits, as a game choosing among numbered things,
 * works on every layout, and its scripts hold the digits. Off at start-up, when the keys type the
 * layout's characters. May be called before start-up. Returns 1 if it was on before the call. */
VEXLO_API int vexlo_set_digits_by_position(int32_t on);
/* 1 when the desktop asks programs for less motion (GTK's gtk-enable-animations switched off, as
 * GNOME's "Reduce animation" does), else 0; 0 before start-up and in a headless run. */
VEXLO_API int vexlo_reduced_motion(void);
/* Calendar time in seconds, as the window system's clock gives it (a headless run's clock is
 * virtual: it starts at the run's chosen time and advances 50 ms per tick). */
VEXLO_API int64_t vexlo_time(void);

/* --- opt-in input, time and text (a program that asks for none of it gets only the four kinds
 * above, the classic pace and Latin-1 texts) --- */

/* What vexlo_enable_input asks for: an or of these. */
enum {
  VEXLO_INPUT_KEYS = 1,         /* VEXLO_KEY_PRESS and VEXLO_KEY_RELEASE for every key */
  VEXLO_INPUT_MOUSE_MOTION = 2, /* VEXLO_MOUSE_MOVE with the pointer's position */
  VEXLO_INPUT_BUTTONS = 4,      /* VEXLO_BUTTON_PRESS and VEXLO_BUTTON_RELEASE for three buttons */
  VEXLO_INPUT_WHEEL = 8,        /* VEXLO_WHEEL */
  VEXLO_INPUT_ALL = 15
};

/* The further event kinds, returned only to a program that asked for them. */
enum {
  VEXLO_KEY_PRESS = 5,      /* code: the key; repeats while the key is held */
  VEXLO_KEY_RELEASE = 6,    /* code: the key */
  VEXLO_MOUSE_MOVE = 7,     /* x, y: the pointer in kit coordinates */
  VEXLO_BUTTON_PRESS = 8,   /* button, x, y (with VEXLO_INPUT_BUTTONS the left button gives
                             * this, not VEXLO_MOUSE) */
  VEXLO_BUTTON_RELEASE = 9, /* button, x, y */
  VEXLO_WHEEL = 10          /* wheel: +1 a notch up (away from the user), -1 down; x, y */
};

enum { VEXLO_BUTTON_LEFT = 1, VEXLO_BUTTON_MIDDLE = 2, VEXLO_BUTTON_RIGHT = 3 };

/* Key codes: a key with a character is its unshifted character ('A'..'Z' for letters, '0'..'9',
 * ' ', and the punctuation keys as ',' '-' '.' '/' ';' '=' '[' '\\' ']' '`' '\''); the others
 * below. A key's code does not depend on Shift or the keyboard's layout of symbols. */
enum {
  VEXLO_KEY_BACKSPACE = 8,
  VEXLO_KEY_TAB = 9,
  VEXLO_KEY_RETURN = 13,
  VEXLO_KEY_SHIFT = 16,
  VEXLO_KEY_CONTROL = 17,
  VEXLO_KEY_ALT = 18,
  VEXLO_KEY_ESCAPE = 27,
  VEXLO_KEY_SPACE = 32,
  VEXLO_KEY_DELETE = 127,
  VEXLO_KEY_LEFT = 256,
  VEXLO_KEY_UP,
  VEXLO_KEY_RIGHT,
  VEXLO_KEY_DOWN,
  VEXLO_KEY_INSERT,
  VEXLO_KEY_HOME,
  VEXLO_KEY_END,
  VEXLO_KEY_PAGE_UP,
  VEXLO_KEY_PAGE_DOWN,
  VEXLO_KEY_CAPS_LOCK,
  VEXLO_KEY_SUPER,
  VEXLO_KEY_MENU,
  VEXLO_KEY_F1 = 272, /* F1..F12 are VEXLO_KEY_F1 + 0..11 */
  VEXLO_KEY_F12 = 283,
  VEXLO_KEY_UNKNOWN = 511,
  VEXLO_KEY_CODES = 512 /* every code is below this */
};

/* Modifier bits of vexlo_input.modifiers: the keys held when the event was made. */
enum { VEXLO_MOD_SHIFT = 1, VEXLO_MOD_CONTROL = 2, VEXLO_MOD_ALT = 4 };

/* One event with everything the kit knows of it. */
typedef struct vexlo_input {
  int32_t kind;      /* VEXLO_MOUSE .. VEXLO_WHEEL */
  int32_t x, y;      /* kit coordinates: clicks, buttons, motion and the wheel */
  char key;          /* VEXLO_KBD: the character typed */
  int32_t code;      /* VEXLO_KEY_PRESS, VEXLO_KEY_RELEASE: the key's code */
  int32_t button;    /* VEXLO_BUTTON_PRESS, VEXLO_BUTTON_RELEASE: VEXLO_BUTTON_* */
  int32_t wheel;     /* VEXLO_WHEEL: notches, + up */
  int32_t modifiers; /* VEXLO_MOD_* held */
  int64_t time_ms;   /* vexlo_time_ms() when the event was returned */
} vexlo_input;

/* Asks for the further event kinds (an or of VEXLO_INPUT_*; 0 returns to the four classic
 * kinds). Events of a kind asked for are recorded in scripts and played back. Returns 1, or 0
 * before start-up. */
VEXLO_API int vexlo_enable_input(int32_t what);
/* The same wait as vexlo_next_event, filling the whole record (event may be null); returns the
 * kind. */
VEXLO_API int vexlo_next_input(vexlo_input* event);
/* 1 while the key with that code is held (as the key events delivered so far say), else 0. */
VEXLO_API int vexlo_key_held(int32_t code);
/* Milliseconds since start-up on a clock that never goes back (a headless run's is virtual). */
VEXLO_API int64_t vexlo_time_ms(void);
/* A steady pace: while the animation runs, one periodic event every period_ms milliseconds
 * (10..1000; others are corrected and reported), whatever else arrives: clicks and keys come
 * between them and replace none. 0 returns to the classic pace. Returns 1, or 0 before
 * start-up. */
VEXLO_API int vexlo_set_pace(int32_t period_ms);

/* Texts' encoding: the classic one takes every byte as a Latin-1 character. */
enum { VEXLO_TEXT_LATIN1 = 0, VEXLO_TEXT_UTF8 = 1 };
/* How the texts drawn from now on are read; a byte sequence that is not UTF-8 draws as U+FFFD.
 * Returns the encoding that was in use. */
VEXLO_API int vexlo_set_text_encoding(int32_t encoding);
/* The size a text would take if drawn at that size (0: the default) in the encoding in use:
 * the width of its widest line and the height of all its lines, each line one character cell
 * high; ascent is the cell's rows above the baseline. A text drawn at y covers y .. y + height - 1
 * when it has one line, its baseline at y + height - ascent. Any output may be null. Returns 1. */
VEXLO_API int vexlo_measure_text(int32_t size, const char* text, int32_t* width, int32_t* height,
                                 int32_t* ascent);

/* --- the session record ---
 * From start-up on, the kit keeps the calendar time the program started with and every event
 * vexlo_next_event has returned, in the script format (a run of periodic events is one line), so
 * that the whole session can be replayed: `vexlo-run --script FILE` plays a saved session from
 * its start with its start time. Up to 16 MB of script lines are kept, a day of play. */

/* The bytes of script lines the session record keeps at most (16 MB). */
enum { VEXLO_SESSION_EVENTS_MAX = 16 * 1024 * 1024 };

/* The calendar time the session started with: what vexlo_time answered before the first event
 * (the time a program seeds from), else the time at start-up. 0 before start-up. */
VEXLO_API int64_t vexlo_session_start_time(void);
/* Copies the session's events so far, as script lines, into buffer (size bytes, always
 * terminated, cut when too small; buffer may be null when size is 0). Returns the length of the
 * whole text, or -1 when the session has outgrown the record and can no longer be replayed. */
VEXLO_API int64_t vexlo_session_events(char* buffer, size_t size);
/* One line of the program's own (its settings, say) kept with the session and with every script
 * recorded in it; a newline ends it. A replay of such a script starts with the note the
 * recording had, so a program reads vexlo_session_note before it sets its own. */
VEXLO_API void vexlo_set_session_note(const char* note);
/* The session's note: the one set last, or the one of the script being replayed; "" if none. */
VEXLO_API const char* vexlo_session_note(void);
/* Saves the session so far as a script at path, with its start time and note in the companion
 * file path + ".session". Both are written whole and renamed into place. Returns 1, or 0 with the
 * reason in the message store and on standard error. */
VEXLO_API int vexlo_session_save(const char* path);

/* --- the program's own files (its settings, its scores) ---
 * Read and written by the rules the kit keeps for every file it reads and writes. Only a regular
 * file is read, opened without blocking, and never more than the caller's limit: a FIFO, a device
 * or a directory is refused with its reason. A file is written whole beside its target, flushed
 * to the disk and renamed over it, so that a crash or a full disk leaves the old file or the new
 * one; it keeps the mode it had (a new one is its owner's alone), and a symbolic link is followed
 * and kept. A reason is one line (error_size bytes, always terminated). */

/* Reads the regular file at path, at most limit bytes, into memory that room(context, size)
 * gives: room is called with the file's size, and with a larger size should the file grow while
 * it is read, keeping what it held; it returns null to give up. *size is the length read.
 * Returns 1, 0 when no file has that name, or -1 with the reason in error. */
VEXLO_API int vexlo_file_read(const char* path, int64_t limit,
                              char* (*room)(void* context, size_t size), void* context,
                              size_t* size, char* error, size_t error_size);
/* Writes size bytes as the whole file at path. Returns 1; 2 when the file has other names (hard
 * links), which keep the earlier contents, as error says; or 0 with the reason in error, the
 * file left as it was. */
VEXLO_API int vexlo_file_write(const char* path, const char* bytes, size_t size, char* error,
                               size_t error_size);
/* Takes the lock on the directory that holds path, waiting while another program holds it, and
 * removes what killed writers left there. Returns the lock, which vexlo_file_unlock releases (so
 * does the program's end), or -1 with the reason in error. */
VEXLO_API int vexlo_file_lock(const char* path, char* error, size_t error_size);
VEXLO_API void vexlo_file_unlock(int lock);

/* --- drawing into the picture (shown after the next event's first message) ---
 * Width 0 fills a triangle, rectangle or oval; a width w > 0 draws its outline w pixels wide.
 * A line of width 0 is one pixel wide. Rectangles and ovals take any two opposite corners and
 * cover both corner pixels. A text's first line stands on (x, y), the lower-left corner of its
 * character cell; a newline starts the next line below. Bad arguments are corrected and
 * reported in the message store. Each returns 1; the formatted text returns its character
 * count. */
VEXLO_API int vexlo_draw_pixel(int32_t colour, int32_t x, int32_t y);
VEXLO_API int vexlo_draw_circle(int32_t colour, int32_t x, int32_t y, int32_t radius);
VEXLO_API int vexlo_draw_triangle(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  int32_t x3, int32_t y3, int32_t width);
VEXLO_API int vexlo_draw_rectangle(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   int32_t width);
VEXLO_API int vexlo_draw_oval(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t width);
VEXLO_API int vexlo_draw_line(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t width);
VEXLO_API int vexlo_draw_text(int32_t colour, int32_t x, int32_t y, int32_t size, const char* text);
VEXLO_API int vexlo_draw_formatted_text(int32_t colour, int32_t x, int32_t y, int32_t size,
                                        const char* format, ...) VEXLO_PRINTF(5, 6);

/* --- sound ---
 * Every sound is synthesised by the kit: nothing to load. Each call starts its sound at once and
 * returns at once; sounds started together play together. Bad arguments are corrected and
 * reported in the message store. Without a sound output (no sound server, or a headless run) the
 * kit plays nothing and says so once. Each returns 1. */

/* Waveforms of tones and sweeps. */
enum { VEXLO_SINE = 0, VEXLO_SQUARE = 1, VEXLO_TRIANGLE = 2, VEXLO_SAWTOOTH = 3 };

/* A tone of frequency Hz (20..20000) for duration ms (0..5000), at volume 0..100. */
VEXLO_API int vexlo_play_tone(int32_t waveform, int32_t frequency, int32_t duration,
                              int32_t volume);
/* A tone gliding evenly in pitch from start_frequency to end_frequency Hz. */
VEXLO_API int vexlo_play_sweep(int32_t waveform, int32_t start_frequency, int32_t end_frequency,
                               int32_t duration, int32_t volume);
/* A burst of noise, darker the lower frequency (its low-pass cut-off, Hz), whose level halves
 * every decay ms (0..5000; 0 keeps it level). */
VEXLO_API int vexlo_play_noise(int32_t frequency, int32_t duration, int32_t decay, int32_t volume);
/* Switches sound on (non-zero) or off, as the Run menu's Sound does; may be called before
 * start-up. Returns 1 if sound was on before the call. */
VEXLO_API int vexlo_set_sound(int32_t on);
/* 1 while sound is on, else 0. */
VEXLO_API int vexlo_sound_on(void);
/* The user's volume, 0..100 (others are corrected and reported), by which every sound started
 * from now on is scaled: 100 at start-up plays each at its own volume. May be called before
 * start-up. Returns the volume before the call. */
VEXLO_API int vexlo_set_volume(int32_t volume);
/* 1 while sound is on and goes where it is heard (a sound output that is there or still opening)
 * or recorded (a headless run's WAV); 0 while sound is off or there is no output, which the kit
 * also says once, on standard error and in the Run menu's Sound item. */
VEXLO_API int vexlo_sound_playing(void);

/* --- messages and the palette --- */

/* Formats one message (printf-style) into the store of the last 25, which the text window
 * shows; returns the characters formatted. */
VEXLO_API int vexlo_message(const char* format, ...) VEXLO_PRINTF(1, 2);
/* A failure the user must see: formatted and stored as vexlo_message does, the text window shown
 * (a program may have hidden it), and the same line written once to standard error after the
 * program's name. Returns the characters formatted. */
VEXLO_API int vexlo_report_failure(const char* format, ...) VEXLO_PRINTF(1, 2);
/* The palette's name of a colour 0..23 ("black", "navy blue", ...); "" for any other. */
VEXLO_API const char* vexlo_colour_name(int32_t colour);
/* The palette's 0x00RRGGBB value of a colour 0..23; 0 for any other. */
VEXLO_API uint32_t vexlo_colour_value(int32_t colour);

#ifdef __cplusplus
}
#endif

#endif /* VEXLO_VEXLO_H */
