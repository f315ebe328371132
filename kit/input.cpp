// The kit's opt-in input: the further event kinds and their script lines, the held keys, the
// steady pace, the millisecond clock and the text encoding.
#include "kit/input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "kit/vexlo_state.h"
#include "platform/platform_message.h"
#include "platform/window_system.h"

// The platform's key codes and input bits are the public ones: the kit hands them on as they are.
constexpr bool same(int platform, int kit) {
  return platform == kit;
}
// A code that differs on the two sides stops the build here, because vexlo_input_public_code hands
// platform codes on by value and has no table to translate them.
static_assert(same(PLATFORM_KEY_BACKSPACE, VEXLO_KEY_BACKSPACE));
static_assert(same(PLATFORM_KEY_TAB, VEXLO_KEY_TAB));
static_assert(same(PLATFORM_KEY_RETURN, VEXLO_KEY_RETURN));
static_assert(same(PLATFORM_KEY_SHIFT, VEXLO_KEY_SHIFT));
static_assert(same(PLATFORM_KEY_CONTROL, VEXLO_KEY_CONTROL));
static_assert(same(PLATFORM_KEY_ALT, VEXLO_KEY_ALT));
static_assert(same(PLATFORM_KEY_ESCAPE, VEXLO_KEY_ESCAPE));
static_assert(same(PLATFORM_KEY_SPACE, VEXLO_KEY_SPACE));
static_assert(same(PLATFORM_KEY_DELETE, VEXLO_KEY_DELETE));
static_assert(same(PLATFORM_KEY_LEFT, VEXLO_KEY_LEFT));
static_assert(same(PLATFORM_KEY_UP, VEXLO_KEY_UP));
static_assert(same(PLATFORM_KEY_RIGHT, VEXLO_KEY_RIGHT));
static_assert(same(PLATFORM_KEY_DOWN, VEXLO_KEY_DOWN));
static_assert(same(PLATFORM_KEY_INSERT, VEXLO_KEY_INSERT));
static_assert(same(PLATFORM_KEY_HOME, VEXLO_KEY_HOME));
static_assert(same(PLATFORM_KEY_END, VEXLO_KEY_END));
static_assert(same(PLATFORM_KEY_PAGE_UP, VEXLO_KEY_PAGE_UP));
static_assert(same(PLATFORM_KEY_PAGE_DOWN, VEXLO_KEY_PAGE_DOWN));
static_assert(same(PLATFORM_KEY_CAPS_LOCK, VEXLO_KEY_CAPS_LOCK));
static_assert(same(PLATFORM_KEY_SUPER, VEXLO_KEY_SUPER));
static_assert(same(PLATFORM_KEY_MENU, VEXLO_KEY_MENU));
static_assert(same(PLATFORM_KEY_F1, VEXLO_KEY_F1));
static_assert(same(PLATFORM_KEY_F12, VEXLO_KEY_F12));
static_assert(same(PLATFORM_INPUT_KEYS, VEXLO_INPUT_KEYS));
static_assert(same(PLATFORM_INPUT_MOTION, VEXLO_INPUT_MOUSE_MOTION));
static_assert(same(PLATFORM_INPUT_BUTTONS, VEXLO_INPUT_BUTTONS));
static_assert(same(PLATFORM_INPUT_WHEEL, VEXLO_INPUT_WHEEL));

namespace {

// Limits for a non-zero pace in vexlo_set_pace: 5 becomes 10 and 5000 becomes 1000. Zero is not
// held to them, since it selects the classic timer.
constexpr int32_t PACE_MIN_MS = 10;
constexpr int32_t PACE_MAX_MS = 1000;
// Ticks of the steady pace that may wait for a busy program: a slow pass catches up by a few,
// not by everything it missed.
constexpr int32_t PACE_DUE_MAX = 3;

vexlo_input_record& input() {
  return vexlo_state.input;
}

// Turns a picture column and row into the program's coordinates, where y grows upwards from the
// origin. With the origin at 100, 200, column 130 and row 150 give x = 30 and y = 50. Only the low
// 16 bits of column and row are used.
void set_event(int32_t kind, int32_t column, int32_t row) {
  vexlo_state.event_kind = kind;
  vexlo_state.event_x = static_cast<uint16_t>(column) - vexlo_state.origin_x;
  vexlo_state.event_y = vexlo_state.origin_y - static_cast<uint16_t>(row);
}

// One common bit is enough, so a mask of several kinds would pass when just one of them was asked
// for.
bool wanted(int32_t what) {
  return (input().wanted & what) != 0;
}

// One script line of the further kinds: its name and how many numbers follow it.
struct ScriptLineKind {
  int32_t kind;
  // Ends with the opening parenthesis, so the numbers begin right after a match.
  const char* name;
  // Also decides the layout: 1 is the event's number alone, 2 the position alone, 3 the number
  // followed by the position.
  int32_t numbers;
  int32_t needs;  // the VEXLO_INPUT_* a program must have asked for to be given it
};

// Both the writer and the reader of script lines go through this table, which keeps the two in
// step. A new kind with a number also needs its case in vexlo_input_event_number.
constexpr ScriptLineKind SCRIPT_LINES[] = {
    {VEXLO_KEY_PRESS, "VEXLO_INPUT_KEY_PRESS(", 1, VEXLO_INPUT_KEYS},
    {VEXLO_KEY_RELEASE, "VEXLO_INPUT_KEY_RELEASE(", 1, VEXLO_INPUT_KEYS},
    {VEXLO_MOUSE_MOVE, "VEXLO_INPUT_MOVE(", 2, VEXLO_INPUT_MOUSE_MOTION},
    {VEXLO_BUTTON_PRESS, "VEXLO_INPUT_BUTTON_PRESS(", 3, VEXLO_INPUT_BUTTONS},
    {VEXLO_BUTTON_RELEASE, "VEXLO_INPUT_BUTTON_RELEASE(", 3, VEXLO_INPUT_BUTTONS},
    {VEXLO_WHEEL, "VEXLO_INPUT_WHEEL(", 3, VEXLO_INPUT_WHEEL},
};

// Reads "n, n, ...);" strictly: each number an optional minus sign and digits within the 32-bit
// range, a comma and one blank between them, ");" and the line's end (a newline, with a carriage
// return before it or not, or none on a last line). Anything else is no event of these kinds.
bool read_numbers(const char* text, const char* end, int32_t count, int32_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) {
      if (end - text < 2 || text[0] != ',' || text[1] != ' ') return false;
      text += 2;
    }
    bool negative = false;
    if (text < end && *text == '-') {
      negative = true;
      ++text;
    }
    // At least one digit is required, so a lone minus sign or a second blank fails. Leading zeros
    // pass.
    if (text == end || *text < '0' || *text > '9') return false;
    int64_t value = 0;
    for (; text < end && *text >= '0' && *text <= '9'; ++text) {
      value = value * 10 + (*text - '0');
      // Checked after each digit, so a long row of digits can't overflow the 64-bit value. The
      // extra 1 lets 2147483648 through for the sake of -2147483648; without a minus sign the
      // range check below turns it down.
      if (value > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    // Earlier numbers are already stored when a later one fails, so out means something only after
    // a true result.
    out[i] = static_cast<int32_t>(value);
  }
  if (end - text < 2 || text[0] != ')' || text[1] != ';') return false;
  text += 2;
  if (text < end && *text == '\r') ++text;
  if (text < end && *text == '\n') ++text;
  // Anything left over, even a blank after the semicolon or a second newline, makes the line
  // invalid.
  return text == end;
}

}  // namespace

int32_t vexlo_input_event_number(int32_t kind) {
  const vexlo_input_record& in = input();
  switch (kind) {
    case VEXLO_KEY_PRESS:
    case VEXLO_KEY_RELEASE:
      return in.event_code;
    case VEXLO_BUTTON_PRESS:
    case VEXLO_BUTTON_RELEASE:
      return in.event_button;
    case VEXLO_WHEEL:
      return in.event_wheel;
    default:
      return 0;
  }
}

int32_t vexlo_input_public_code(int32_t platform_code) {
  // Callers index the held-key tables with the result without a check of their own, so codes at or
  // above VEXLO_KEY_CODES must not get through. All keys without a public code share the one
  // unknown entry.
  if (platform_code == PLATFORM_KEY_OTHER || platform_code <= 0 || platform_code >= VEXLO_KEY_CODES)
    return VEXLO_KEY_UNKNOWN;
  return platform_code;
}

// Fills in the event but leaves the held table alone; that changes in vexlo_input_event_returned,
// once the program is given the event. Any kind other than PLATFORM_MSG_KEY_DOWN is taken as a
// release.
bool vexlo_input_key_message(int32_t kind, int32_t platform_code) {
  if (!wanted(VEXLO_INPUT_KEYS)) return false;
  const int32_t code = vexlo_input_public_code(platform_code);
  // A release of a key the program was never told of (the letter of a Run menu accelerator)
  // is none of its business either.
  if (kind == PLATFORM_MSG_KEY_UP && input().held[code] == 0) return false;
  vexlo_state.event_kind = kind == PLATFORM_MSG_KEY_DOWN ? VEXLO_KEY_PRESS : VEXLO_KEY_RELEASE;
  input().event_code = code;
  return true;
}

// Each refusal comes before any event field is written, so a false result leaves the state as it
// was for the classic handling. The values a and b are the column and row; c is the button or the
// wheel's movement, depending on the kind.
bool vexlo_input_pointer_message(int32_t kind, int32_t a, int32_t b, int32_t c) {
  switch (kind) {
    // The left press has a message of its own, so the button is set here and c is not looked at.
    case PLATFORM_MSG_LBUTTON_DOWN:
      if (!wanted(VEXLO_INPUT_BUTTONS)) return false;
      set_event(VEXLO_BUTTON_PRESS, a, b);
      input().event_button = VEXLO_BUTTON_LEFT;
      return true;
    case PLATFORM_MSG_BUTTON_DOWN:
    case PLATFORM_MSG_BUTTON_UP:
      if (!wanted(VEXLO_INPUT_BUTTONS) || c < VEXLO_BUTTON_LEFT || c > VEXLO_BUTTON_RIGHT)
        return false;
      set_event(kind == PLATFORM_MSG_BUTTON_DOWN ? VEXLO_BUTTON_PRESS : VEXLO_BUTTON_RELEASE, a, b);
      input().event_button = c;
      return true;
    case PLATFORM_MSG_MOUSE_MOVE:
      if (!wanted(VEXLO_INPUT_MOUSE_MOTION)) return false;
      set_event(VEXLO_MOUSE_MOVE, a, b);
      return true;
    case PLATFORM_MSG_WHEEL:
      // A wheel message without movement makes no event.
      if (!wanted(VEXLO_INPUT_WHEEL) || c == 0) return false;
      set_event(VEXLO_WHEEL, a, b);
      input().event_wheel = c;
      return true;
    default:
      return false;
  }
}

// Runs whether or not keys were asked for: the modifiers of a program without key events and the
// state after a playback both rest on this table.
void vexlo_input_key_seen(int32_t kind, int32_t platform_code) {
  const int32_t code = vexlo_input_public_code(platform_code);
  if (kind == PLATFORM_MSG_KEY_DOWN) input().really_held[code] = 1;
  if (kind == PLATFORM_MSG_KEY_UP) input().really_held[code] = 0;
}

// The table is replaced without making events, so a key the script left down simply stops being
// held, with no release delivered for it.
void vexlo_input_playback_ended() {
  vexlo_input_record& in = input();
  if (!wanted(VEXLO_INPUT_KEYS)) return;
  // The user's own presses and releases were replaced by the script's meanwhile.
  std::copy(std::begin(in.really_held), std::end(in.really_held), std::begin(in.held));
}

void vexlo_input_focus_lost() {
  const vexlo_input_record& in = input();
  if (!wanted(VEXLO_INPUT_KEYS) || vexlo_state.window_system == nullptr) return;
  // The held entries are not cleared here. Each one changes when its queued release has been
  // returned as an event, so the program sees the release and the table change together.
  for (int32_t code = 0; code < VEXLO_KEY_CODES; ++code) {
    if (in.held[code] != 0) {
      vexlo_state.window_system->post_message(
          PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_KEY_UP, code, 0, 0});
    }
  }
}

void vexlo_input_tick(int32_t periods) {
  vexlo_input_record& in = input();
  if (in.pace_ms == 0) return;
  // Nothing is owed while the animation stands still and no single step is asked for, so ticks
  // can't pile up during a stop.
  if (vexlo_state.animating == 0 && vexlo_state.step_requested == 0) {
    in.pace_due = 0;
    return;
  }
  // The inner clamp counts a tick as at least one period and keeps the sum small, and the outer
  // limit caps what is owed. With 2 due and 5 periods passed, 2 + 3 is cut to 3.
  in.pace_due = std::min(in.pace_due + std::clamp(periods, 1, PACE_DUE_MAX), PACE_DUE_MAX);
}

void vexlo_input_animation_started() {
  vexlo_input_record& in = input();
  if (in.pace_ms == 0 || vexlo_state.window_system == nullptr) return;
  // Ticks still owed from before the stop would otherwise be delivered at once.
  in.pace_due = 0;
  vexlo_state.window_system->start_steady_timer(VEXLO_TIMER_ID, in.pace_ms);
}

bool vexlo_input_take_paced_tick() {
  vexlo_input_record& in = input();
  // An event kind of -1 means the wait has found nothing yet. An event already there goes first,
  // and the tick stays due for a later wait.
  if (in.pace_due == 0 || vexlo_state.event_kind != -1) return false;
  // Looked at again because the animation may have stopped after the tick was counted.
  if (vexlo_state.animating == 0 && vexlo_state.step_requested == 0) return false;
  --in.pace_due;
  vexlo_state.event_kind = VEXLO_PERIODIC;
  vexlo_state.timer_ticked = 1;
  // One tick uses up a step request, so a stopped animation gets a single periodic event even when
  // more ticks are due.
  vexlo_state.step_requested = 0;
  return true;
}

// Has to run before a handler or a script line fills these in, or it would wipe the new event's
// number.
void vexlo_input_begin_wait() {
  input().event_code = 0;
  input().event_button = 0;
  input().event_wheel = 0;
}

// The only place where single entries of held change, so vexlo_key_held agrees with the events the
// program has received, not with messages still on their way.
void vexlo_input_event_returned(int32_t kind) {
  vexlo_input_record& in = input();
  if (kind == VEXLO_KEY_PRESS || kind == VEXLO_KEY_RELEASE) {
    const int32_t code = std::clamp(in.event_code, 0, VEXLO_KEY_CODES - 1);
    in.held[code] = kind == VEXLO_KEY_PRESS ? 1 : 0;
  }
}

// Writes from the current event's fields, so it must be called before the next wait resets them. A
// wheel event of -1 at 30, 50 gives "VEXLO_INPUT_WHEEL(-1, 30, 50);". For a kind outside the table
// the buffer is left untouched.
const char* vexlo_input_script_line(int32_t kind, char* buffer, int size) {
  const vexlo_state_record& s = vexlo_state;
  for (const ScriptLineKind& line : SCRIPT_LINES) {
    if (line.kind != kind) continue;
    if (line.numbers == 1) {
      std::snprintf(buffer, static_cast<size_t>(size), "%s%d);\n", line.name,
                    vexlo_input_event_number(kind));
    } else if (line.numbers == 2) {
      std::snprintf(buffer, static_cast<size_t>(size), "%s%d, %d);\n", line.name, s.event_x,
                    s.event_y);
    } else {
      std::snprintf(buffer, static_cast<size_t>(size), "%s%d, %d, %d);\n", line.name,
                    vexlo_input_event_number(kind), s.event_x, s.event_y);
    }
    return buffer;
  }
  return nullptr;
}

bool vexlo_input_read_script_line(const char* text, int32_t length) {
  const char* end = text + length;
  for (const ScriptLineKind& line : SCRIPT_LINES) {
    const size_t name_length = std::strlen(line.name);
    // The length is compared first, so memcmp never reads past the end of a short line.
    if (static_cast<size_t>(length) < name_length || std::memcmp(text, line.name, name_length) != 0)
      continue;
    int32_t numbers[3] = {};
    // The name has matched, so no other entry can fit and the search ends here. No state has been
    // touched yet, and a kind the program did not ask for is refused like a malformed line.
    if (!wanted(line.needs) || !read_numbers(text + name_length, end, line.numbers, numbers))
      return false;
    vexlo_input_record& in = input();
    vexlo_state.event_kind = line.kind;
    vexlo_state.event_key = 0;
    if (line.numbers == 1) {
      // Keeps a code from a script usable as an index into the held keys; a negative one becomes
      // 0.
      in.event_code = std::clamp(numbers[0], 0, VEXLO_KEY_CODES - 1);
      vexlo_state.event_x = vexlo_state.event_y = 0;
    } else if (line.numbers == 2) {
      vexlo_state.event_x = numbers[0];
      vexlo_state.event_y = numbers[1];
    } else {
      if (line.kind == VEXLO_WHEEL) {
        // Wheel movement has no range to keep to and is taken as written, unlike the button below.
        in.event_wheel = numbers[0];
      } else {
        in.event_button =
            std::clamp(numbers[0], int32_t{VEXLO_BUTTON_LEFT}, int32_t{VEXLO_BUTTON_RIGHT});
      }
      vexlo_state.event_x = numbers[1];
      vexlo_state.event_y = numbers[2];
    }
    return true;
  }
  return false;
}

int vexlo_enable_input(int32_t what) {
  if (!vexlo_state.started || vexlo_state.window_system == nullptr) return 0;
  if ((what & ~VEXLO_INPUT_ALL) != 0) {
    vexlo_message("Input kinds %d not known, using %d\n", what, what & VEXLO_INPUT_ALL);
    what &= VEXLO_INPUT_ALL;
  }
  // Replaces the earlier choice instead of adding to it, so 0 turns all the further kinds off.
  input().wanted = what;
  vexlo_state.window_system->set_input_wanted(static_cast<uint32_t>(what));
  return 1;
}

int vexlo_next_input(vexlo_input* event) {
  int32_t x = 0;
  int32_t y = 0;
  char key = 0;
  // The event is taken even when the caller passes a null pointer; then only its kind is returned.
  const int kind = vexlo_next_event(&x, &y, &key);
  if (event != nullptr) {
    const vexlo_input_record& in = input();
    *event = vexlo_input{};
    event->kind = kind;
    event->x = x;
    event->y = y;
    event->key = key;
    // Each field below is filled only for its own kinds and otherwise keeps the zero from the
    // reset above.
    const int32_t number = vexlo_input_event_number(kind);
    if (kind == VEXLO_KEY_PRESS || kind == VEXLO_KEY_RELEASE) event->code = number;
    if (kind == VEXLO_BUTTON_PRESS || kind == VEXLO_BUTTON_RELEASE) event->button = number;
    if (kind == VEXLO_WHEEL) event->wheel = number;
    // With keys asked for, as the key events delivered say (so that a replay gives the same);
    // without, as the window system says.
    const uint8_t* held = wanted(VEXLO_INPUT_KEYS) ? in.held : in.really_held;
    event->modifiers = (held[VEXLO_KEY_SHIFT] != 0 ? VEXLO_MOD_SHIFT : 0) |
                       (held[VEXLO_KEY_CONTROL] != 0 ? VEXLO_MOD_CONTROL : 0) |
                       (held[VEXLO_KEY_ALT] != 0 ? VEXLO_MOD_ALT : 0);
    // The time the recorder wrote for it, and a replay gave it.
    event->time_ms = in.event_time_ms;
  }
  return kind;
}

int vexlo_key_held(int32_t code) {
  if (code < 0 || code >= VEXLO_KEY_CODES) return 0;
  return input().held[code] != 0 ? 1 : 0;
}

int64_t vexlo_time_ms() {
  if (vexlo_state.window_system == nullptr) return 0;
  // A held clock wins over the running one, so during a timed playback the program reads the same
  // times as when recording, as far as the clock need not go back.
  if (input().clock_held) return input().clock_held_ms;
  // With the system clock at 5000, a start at 1000 and an offset of 200, the result is 4200.
  return vexlo_state.window_system->clock_ms() - input().start_ms + input().time_offset_ms;
}

bool vexlo_input_timed() {
  return input().wanted != 0 || input().pace_ms != 0;
}

namespace {
constexpr char TIME_LINE_NAME[] = "VEXLO_INPUT_TIME(";
}

int vexlo_input_time_line(int64_t time_ms, int32_t step_ms, char* buffer, int size) {
  // Times beyond the 32-bit range (24 days) are not read back: they stay there.
  const auto time = static_cast<long long>(std::min<int64_t>(time_ms, INT32_MAX));
  // The result is the length the whole line needs, which is more than was written when the buffer
  // is too small.
  return std::snprintf(buffer, static_cast<size_t>(size), "%s%lld, %d);\n", TIME_LINE_NAME, time,
                       step_ms);
}

bool vexlo_input_read_time_line(const char* line, int32_t length, int64_t* time_ms,
                                int32_t* step_ms) {
  const size_t name_length = sizeof TIME_LINE_NAME - 1;
  if (static_cast<size_t>(length) < name_length ||
      std::memcmp(line, TIME_LINE_NAME, name_length) != 0)
    return false;
  int32_t numbers[2] = {};
  // Parsed into a local array first, so the caller's values stay unchanged when the line is
  // refused.
  if (!read_numbers(line + name_length, line + length, 2, numbers)) return false;
  *time_ms = numbers[0];
  *step_ms = numbers[1];
  return true;
}

void vexlo_input_play_time(int64_t time_ms) {
  vexlo_input_record& in = input();
  // While the clock is already held this returns the held time, so the larger of the two never
  // steps back: held at 500, a played time of 400 leaves 500 and one of 700 moves it to 700.
  const int64_t now = vexlo_time_ms();
  in.clock_held = true;
  in.clock_held_ms = std::max(time_ms, now);
}

void vexlo_input_release_clock() {
  vexlo_input_record& in = input();
  if (!in.clock_held) return;
  const int64_t held = in.clock_held_ms;
  // Must be cleared before the time is read, or vexlo_time_ms would return the held time again and
  // the difference would always be zero.
  in.clock_held = false;
  const int64_t now = vexlo_time_ms();
  // Held at 9000 with the running clock at 7000, the offset grows by 2000 and time goes on from
  // 9000. If the running clock is already ahead, time moves on to it and the offset stays.
  if (held > now) in.time_offset_ms += held - now;
}

int vexlo_set_pace(int32_t period_ms) {
  if (!vexlo_state.started || vexlo_state.window_system == nullptr) return 0;
  if (period_ms != 0 && (period_ms < PACE_MIN_MS || period_ms > PACE_MAX_MS)) {
    const int32_t corrected = std::clamp(period_ms, PACE_MIN_MS, PACE_MAX_MS);
    vexlo_message("Pace of %d ms not possible, using %d ms\n", period_ms, corrected);
    period_ms = corrected;
  }
  vexlo_input_record& in = input();
  in.pace_ms = period_ms;
  // Ticks counted under the former period are dropped.
  in.pace_due = 0;
  // Ticks on deadlines, start + n x period, for the steady pace; the classic timer as it was.
  if (period_ms != 0) {
    vexlo_state.window_system->start_steady_timer(VEXLO_TIMER_ID, period_ms);
  } else {
    vexlo_state.window_system->start_timer(VEXLO_TIMER_ID, VEXLO_TIMER_PERIOD_MS);
  }
  return 1;
}

// An unknown encoding is not refused: Latin-1 is set in its place. The result is the encoding in
// force before the call, so a caller can put it back later.
int vexlo_set_text_encoding(int32_t encoding) {
  const int32_t before = input().encoding;
  if (encoding != VEXLO_TEXT_LATIN1 && encoding != VEXLO_TEXT_UTF8) {
    vexlo_message("Text encoding %d not known, using Latin-1\n", encoding);
    encoding = VEXLO_TEXT_LATIN1;
  }
  input().encoding = encoding;
  return before;
}
