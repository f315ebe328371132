// The real window system: two GTK 3 windows whose signals become platform messages in the pump.
#include "platform/gtk/gtk_window_system.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/gtk/gtk_program_identity.h"
#include "platform/window_scale.h"

namespace {

constexpr int32_t NO_CHAR = -1;

struct GtkMenuEntry {
  GtkWidget* item = nullptr;
  GtkWidget* label = nullptr;  // the text before the accelerator
  int32_t id = 0;
  bool checkable = false;
  bool checked = false;
  bool setting_mark = false;
  struct GtkWindowSystem* system = nullptr;
};

struct GtkWindowSystem final : WindowSystem {
  ~GtkWindowSystem() override;

  int32_t screen_height() override;
  void create_windows(const PlatformWindowsLayout& layout) override;
  void show_windows() override;
  void graphics_client_size(int32_t* width, int32_t* height) override;
  bool set_text_window_visible(bool visible) override;
  void check_menu_item(int32_t id, bool checked) override;
  void set_menu_item_text(int32_t id, const char* text) override;
  bool reduced_motion() override;
  void start_timer(int32_t id, int32_t period_ms) override;
  void start_steady_timer(int32_t id, int32_t period_ms) override;
  void set_ticks_wanted(bool wanted) override;
  // Adds the timer's source, its first tick one period from now; removes it.
  void arm_timer();
  void disarm_timer();
  PlatformMessage next_message() override;
  void present_picture(const Surface& picture) override;
  void present_picture_area(const Surface& picture, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) override;
  // Points the window's image at the picture's pixels (or copies them); false without a window.
  bool take_picture(const Surface& picture);
  void invalidate_text_window() override;
  void text_window_client_size(int32_t* width, int32_t* height) override;
  void present_text_window(const Surface& surface) override;
  int64_t calendar_time() override;
  int64_t clock_ms() override { return g_get_monotonic_time() / 1000; }
  void set_input_wanted(uint32_t what) override { input_wanted = what; }

  // The signal handlers feed the pump.
  MessagePump& pump() { return pump_; }

  bool motion_queued = false;
  uint32_t input_wanted = 0;  // the kit's VEXLO_INPUT_* bits
  // The timer's GLib source, present only while ticks are wanted: halted, the loop sleeps until
  // input comes.
  guint timer_source = 0;
  guint timer_period_ms = 0;  // 0 until the timer is started
  bool ticks_wanted = true;
  // A steady timer ticks on deadlines, steady_start_us + n x period on the monotonic clock,
  // through a source of its own whose ready time is the next deadline (a GLib timeout counts
  // each period from its dispatch, so its lateness adds up); steady_ticks deadlines passed.
  bool steady = false;
  GSource* steady_source = nullptr;
  gint64 steady_start_us = 0;
  gint64 steady_ticks = 0;

  GtkWidget* graphics_window = nullptr;
  GtkWidget* graphics_menu_bar = nullptr;
  GtkWidget* graphics_area = nullptr;
  // Fullscreen (F11, or the window manager's own): the picture at the largest whole factor the
  // monitor holds, centred on black, and no menu bar.
  bool fullscreen = false;
  // Whether one of the two windows has the focus, as last told to the kit.
  bool focused = true;
  // The timeout that tells the kit the focus left both windows, if it still has by then.
  guint focus_lost_source = 0;
  GtkWidget* text_window = nullptr;
  GtkWidget* text_area = nullptr;
  int32_t client_width = 0;  // from create_windows
  int32_t client_height = 0;
  // GTK draws in logical pixels of display_scale device pixels each; the picture is shown with
  // picture_scale device pixels per pixel, which is less when the display's scale would not fit.
  int32_t display_scale = 1;
  int32_t picture_scale = 1;
  int32_t text_width = 0;
  int32_t text_height = 0;
  bool text_closed = false;

  // A draw that follows our own present is not an expose: it must not ask the kit to present
  // again, or presenting would never stop.
  bool graphics_own_draw = false;
  bool text_own_draw = false;
  cairo_surface_t* picture_surface = nullptr;
  bool picture_wrapped = false;  // the surface shows the kit's picture itself
  cairo_surface_t* text_surface = nullptr;

  std::vector<GtkMenuEntry> menu;
};

// The window system open now: the one the signals and a lost display end.
GtkWindowSystem* open_system = nullptr;

void queue_message(GtkWindowSystem* system, int32_t window, int32_t kind, int32_t a = 0,
                   int32_t b = 0, int32_t c = 0) {
  system->post_message(PlatformMessage{window, kind, a, b, c});
}

// From the graphics area's logical pixels to the picture's client pixels.
int32_t client_pixel(const GtkWindowSystem* system, double v) {
  const double to_picture = static_cast<double>(system->display_scale) / system->picture_scale;
  return static_cast<int32_t>(std::clamp(std::floor(v * to_picture), 0.0, 65535.0));
}

// '&' marks the mnemonic ("&&" is a literal '&'); GTK marks it with '_', so literal underscores
// are doubled.
std::string mnemonic_label(const char* text, size_t length) {
  std::string label;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '&') {
      if (i + 1 < length && text[i + 1] == '&') {
        label += '&';
        ++i;
      } else {
        label += '_';
      }
    } else if (c == '_') {
      label += "__";
    } else {
      label += c;
    }
  }
  return label;
}

// GTK changes a mark by activating the item again: that activation is no command.
void set_mark(GtkMenuEntry* entry, bool checked) {
  if (entry->item == nullptr) return;  // the window and its menu are gone
  entry->setting_mark = true;
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry->item), checked);
  entry->setting_mark = false;
}

void on_menu_item_activate(GtkMenuItem*, gpointer data) {
  GtkMenuEntry* entry = static_cast<GtkMenuEntry*>(data);
  if (entry->setting_mark) return;
  // GTK has already flipped the mark; only the kit sets it.
  if (entry->checkable) set_mark(entry, entry->checked);
  queue_message(entry->system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, entry->id);
}

// The label's text: the item's text up to its tab, its mnemonic marked as GTK marks it.
std::string item_label(const char* text) {
  const char* tab = std::strchr(text, '\t');
  return mnemonic_label(text, tab ? static_cast<size_t>(tab - text) : std::strlen(text));
}

GtkWidget* build_menu_item(const PlatformMenuItem& item, GtkWidget** label_out) {
  if (item.text == nullptr) return gtk_separator_menu_item_new();
  const char* tab = std::strchr(item.text, '\t');
  GtkWidget* widget = item.checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
  GtkWidget* label = gtk_label_new_with_mnemonic(item_label(item.text).c_str());
  *label_out = label;
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
  gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
  if (tab != nullptr) {
    // Shown only: the kit reads Ctrl+letter from key messages, so a real accelerator would run
    // the command twice.
    GtkWidget* accel = gtk_label_new(tab + 1);
    gtk_label_set_xalign(GTK_LABEL(accel), 1.0f);
    gtk_style_context_add_class(gtk_widget_get_style_context(accel), "dim-label");
    gtk_box_pack_end(GTK_BOX(row), accel, FALSE, FALSE, 0);
  }
  gtk_container_add(GTK_CONTAINER(widget), row);
  if (item.checkable) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
  if (item.grayed) gtk_widget_set_sensitive(widget, FALSE);
  return widget;
}

// Key codes as the kit knows them: the key's unshifted meaning, so Shift+1 is still '1'.
int32_t key_code(const GdkEventKey* event) {
  guint keyval = event->keyval;
  guint base = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                          static_cast<GdkModifierType>(0), event->group, &base,
                                          nullptr, nullptr, nullptr)) {
    keyval = base;
  }
  // The named keys: the kit's public codes (vexlo.h).
  struct Named {
    guint keyval;
    int32_t code;
  };
  static constexpr Named NAMED[] = {
      {GDK_KEY_Control_L, PLATFORM_KEY_CONTROL},
      {GDK_KEY_Control_R, PLATFORM_KEY_CONTROL},
      {GDK_KEY_Shift_L, PLATFORM_KEY_SHIFT},
      {GDK_KEY_Shift_R, PLATFORM_KEY_SHIFT},
      {GDK_KEY_Alt_L, PLATFORM_KEY_ALT},
      {GDK_KEY_Alt_R, PLATFORM_KEY_ALT},
      {GDK_KEY_BackSpace, PLATFORM_KEY_BACKSPACE},
      {GDK_KEY_Tab, PLATFORM_KEY_TAB},
      {GDK_KEY_ISO_Left_Tab, PLATFORM_KEY_TAB},
      {GDK_KEY_Return, PLATFORM_KEY_RETURN},
      {GDK_KEY_KP_Enter, PLATFORM_KEY_RETURN},
      {GDK_KEY_Escape, PLATFORM_KEY_ESCAPE},
      {GDK_KEY_Delete, PLATFORM_KEY_DELETE},
      {GDK_KEY_KP_Delete, PLATFORM_KEY_DELETE},
      {GDK_KEY_Left, PLATFORM_KEY_LEFT},
      {GDK_KEY_KP_Left, PLATFORM_KEY_LEFT},
      {GDK_KEY_Up, PLATFORM_KEY_UP},
      {GDK_KEY_KP_Up, PLATFORM_KEY_UP},
      {GDK_KEY_Right, PLATFORM_KEY_RIGHT},
      {GDK_KEY_KP_Right, PLATFORM_KEY_RIGHT},
      {GDK_KEY_Down, PLATFORM_KEY_DOWN},
      {GDK_KEY_KP_Down, PLATFORM_KEY_DOWN},
      {GDK_KEY_Insert, PLATFORM_KEY_INSERT},
      {GDK_KEY_KP_Insert, PLATFORM_KEY_INSERT},
      {GDK_KEY_Home, PLATFORM_KEY_HOME},
      {GDK_KEY_KP_Home, PLATFORM_KEY_HOME},
      {GDK_KEY_End, PLATFORM_KEY_END},
      {GDK_KEY_KP_End, PLATFORM_KEY_END},
      {GDK_KEY_Page_Up, PLATFORM_KEY_PAGE_UP},
      {GDK_KEY_KP_Page_Up, PLATFORM_KEY_PAGE_UP},
      {GDK_KEY_Page_Down, PLATFORM_KEY_PAGE_DOWN},
      {GDK_KEY_KP_Page_Down, PLATFORM_KEY_PAGE_DOWN},
      {GDK_KEY_Caps_Lock, PLATFORM_KEY_CAPS_LOCK},
      {GDK_KEY_Super_L, PLATFORM_KEY_SUPER},
      {GDK_KEY_Super_R, PLATFORM_KEY_SUPER},
      {GDK_KEY_Menu, PLATFORM_KEY_MENU},
  };
  for (const Named& named : NAMED) {
    if (named.keyval == keyval) return named.code;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return static_cast<int32_t>(PLATFORM_KEY_F1 + (keyval - GDK_KEY_F1));
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return static_cast<int32_t>('0' + (keyval - GDK_KEY_KP_0));
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<int32_t>(keyval - 'a' + 'A');
  // Space, digits, upper-case letters and the punctuation keys: their unshifted character.
  if (keyval >= GDK_KEY_space && keyval < 0x7F) return static_cast<int32_t>(keyval);
  return PLATFORM_KEY_OTHER;
}

// The Latin-1 character a key press types, or NO_CHAR.
int32_t key_char(const GdkEventKey* event) {
  int32_t c = NO_CHAR;
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      c = '\r';
      break;
    case GDK_KEY_BackSpace:
      c = 8;
      break;
    case GDK_KEY_Escape:
      c = 27;
      break;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
      c = '\t';
      break;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return NO_CHAR;
    default: {
      const guint32 unicode = gdk_keyval_to_unicode(event->keyval);
      if (unicode >= 1 && unicode <= 255) c = static_cast<int32_t>(unicode);
      break;
    }
  }
  if (c != NO_CHAR && (event->state & GDK_CONTROL_MASK)) {
    if (c >= 0x40 && c <= 0x7F) return c & 0x1F;
    if (c >= 0x20) return NO_CHAR;
  }
  return c;
}

// The digit of a key's place, '0'..'9', or 0: the main row's ten keys from the one left of Q's
// column on, and the keypad's digits, by their hardware keycode (evdev's, X11's and Wayland's
// alike), which no layout changes.
int32_t place_digit(const GdkEventKey* event) {
  struct Place {
    guint16 keycode;
    int32_t digit;
  };
  static constexpr Place PLACES[] = {
      {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'},
      {17, '8'}, {18, '9'}, {19, '0'}, {87, '1'}, {88, '2'}, {89, '3'}, {83, '4'},
      {84, '5'}, {85, '6'}, {79, '7'}, {80, '8'}, {81, '9'}, {90, '0'},
  };
  for (const Place& place : PLACES) {
    if (place.keycode == event->hardware_keycode) return place.digit;
  }
  return 0;
}

// Alt combinations and F10 belong to the menu bar (mnemonics), as system keys do elsewhere.
bool is_menu_key(const GdkEventKey* event) {
  if (event->state & GDK_MOD1_MASK) return true;
  switch (event->keyval) {
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_F10:
      return true;
    default:
      return false;
  }
}

// F11 switches the graphics window to fullscreen and back; Escape also leaves it. Neither is
// the program's key then: the switch is the window's, like its title bar's buttons.
bool fullscreen_key(GtkWindowSystem* system, GtkWidget* widget, const GdkEventKey* event,
                    int32_t code) {
  if (widget != system->graphics_window) return false;
  // F11's code, as key_code gives it.
  constexpr int32_t KEY_F11 = PLATFORM_KEY_F1 + 10;
  const bool leave = system->fullscreen && code == PLATFORM_KEY_ESCAPE;
  if (code != KEY_F11 && !leave) return false;
  if (event->type == GDK_KEY_PRESS) {
    if (system->fullscreen) {
      gtk_window_unfullscreen(GTK_WINDOW(system->graphics_window));
    } else {
      // A window of fixed size may be refused the monitor's size.
      gtk_window_set_resizable(GTK_WINDOW(system->graphics_window), TRUE);
      gtk_window_fullscreen(GTK_WINDOW(system->graphics_window));
    }
  }
  return true;
}

gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  const int32_t window =
      widget == system->text_window ? PLATFORM_WINDOW_TEXT : PLATFORM_WINDOW_GRAPHICS;
  // Looked up once: the keymap's translation serves every use below.
  const int32_t code = key_code(event);
  if (fullscreen_key(system, widget, event, code)) {
    queue_message(system, window, PLATFORM_MSG_OTHER);
    return TRUE;
  }
  if (is_menu_key(event)) {
    // The menu bar still gets the key; a program that asked for keys hears of Alt itself.
    const bool alt = event->keyval == GDK_KEY_Alt_L || event->keyval == GDK_KEY_Alt_R;
    if (alt && (system->input_wanted & PLATFORM_INPUT_KEYS) != 0) {
      queue_message(system, window,
                    event->type == GDK_KEY_RELEASE ? PLATFORM_MSG_KEY_UP : PLATFORM_MSG_KEY_DOWN,
                    code);
    } else {
      queue_message(system, window, PLATFORM_MSG_OTHER);
    }
    return FALSE;
  }
  if (event->type == GDK_KEY_RELEASE) {
    queue_message(system, window, PLATFORM_MSG_KEY_UP, code);
    return TRUE;
  }
  // Translated at once: the character follows its key-down, to the same window, and a key-down
  // posted on later is not translated again.
  queue_message(system, window, PLATFORM_MSG_KEY_DOWN, code);
  const int32_t c = key_char(event);
  const int32_t digit = (event->state & GDK_CONTROL_MASK) == 0 ? place_digit(event) : 0;
  if (c != NO_CHAR || digit != 0) queue_message(system, window, PLATFORM_MSG_CHAR, c, digit);
  return TRUE;
}

// Where the picture stands in the fullscreen area, in device pixels.
PictureLayout fullscreen_layout(const GtkWindowSystem* system, GtkWidget* area) {
  return fullscreen_picture_layout(
      system->client_width, system->client_height,
      int64_t{gtk_widget_get_allocated_width(area)} * system->display_scale,
      int64_t{gtk_widget_get_allocated_height(area)} * system->display_scale);
}

// Where the picture stands in the graphics area, in the area's logical pixels: its top-left corner
// and the size of one picture pixel. In the window it starts at the area's corner; fullscreen, it
// stands centred on whole device pixels.
struct PicturePlacement {
  double x = 0;
  double y = 0;
  double scale = 1;
};

PicturePlacement picture_placement(const GtkWindowSystem* system, GtkWidget* area) {
  const double device = system->display_scale;
  if (!system->fullscreen) return {0, 0, system->picture_scale / device};
  const PictureLayout layout = fullscreen_layout(system, area);
  return {static_cast<double>(layout.x) / device, static_cast<double>(layout.y) / device,
          layout.factor / device};
}

// The picture's client pixel under a point of the graphics area; false on the black around the
// picture in fullscreen, which is nowhere in it.
bool picture_pixel(const GtkWindowSystem* system, GtkWidget* area, double x, double y,
                   int32_t* column, int32_t* row) {
  if (system->fullscreen) {
    return picture_pixel_at(fullscreen_layout(system, area), system->client_width,
                            system->client_height, x * system->display_scale,
                            y * system->display_scale, column, row);
  }
  *column = client_pixel(system, x);
  *row = client_pixel(system, y);
  return true;
}

gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  if (event->type != GDK_BUTTON_PRESS || event->button < 1 || event->button > 3) return FALSE;
  const bool left = event->button == 1;
  if (!left && (system->input_wanted & PLATFORM_INPUT_BUTTONS) == 0) return FALSE;
  int32_t column = 0;
  int32_t row = 0;
  if (!picture_pixel(system, widget, event->x, event->y, &column, &row)) return TRUE;
  if (left) {
    queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_LBUTTON_DOWN, column, row);
  } else {
    queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_BUTTON_DOWN, column, row,
                  static_cast<int32_t>(event->button));
  }
  return TRUE;
}

gboolean on_button_release(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  if ((system->input_wanted & PLATFORM_INPUT_BUTTONS) == 0 || event->button < 1 ||
      event->button > 3)
    return FALSE;
  int32_t column = 0;
  int32_t row = 0;
  if (!picture_pixel(system, widget, event->x, event->y, &column, &row)) return TRUE;
  queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_BUTTON_UP, column, row,
                static_cast<int32_t>(event->button));
  return TRUE;
}

gboolean on_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  if ((system->input_wanted & PLATFORM_INPUT_WHEEL) == 0) return FALSE;
  int32_t notches = 0;
  if (event->direction == GDK_SCROLL_UP) notches = 1;
  if (event->direction == GDK_SCROLL_DOWN) notches = -1;
  if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0)
    notches = event->delta_y < 0 ? 1 : -1;
  int32_t column = 0;
  int32_t row = 0;
  if (notches == 0 || !picture_pixel(system, widget, event->x, event->y, &column, &row))
    return FALSE;
  queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_WHEEL, column, row, notches);
  return TRUE;
}

gboolean on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  if (widget == system->graphics_area && (system->input_wanted & PLATFORM_INPUT_MOTION) != 0) {
    // Every position counts for a program steered by the pointer; GTK already merges motion
    // into one event a frame.
    int32_t column = 0;
    int32_t row = 0;
    if (picture_pixel(system, widget, event->x, event->y, &column, &row))
      queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_MOUSE_MOVE, column, row);
    return FALSE;
  }
  if (!system->motion_queued) {
    system->motion_queued = true;
    const int32_t window =
        widget == system->text_area ? PLATFORM_WINDOW_TEXT : PLATFORM_WINDOW_GRAPHICS;
    queue_message(system, window, PLATFORM_MSG_OTHER);
  }
  return FALSE;
}

void paint_surface(cairo_t* cr, cairo_surface_t* surface, double scale = 1.0) {
  if (surface == nullptr) return;
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, surface, 0, 0);
  // On a scaled screen the picture grows by whole factors and must stay sharp.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
}

gboolean on_graphics_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  // Black only where the picture does not reach (a window grown larger than it), and the picture
  // copied over whatever is there: painting it is the one upload per present.
  const PicturePlacement placement = picture_placement(system, widget);
  const double scale = placement.scale;
  double width = gtk_widget_get_allocated_width(widget);
  double height = gtk_widget_get_allocated_height(widget);
  if (system->fullscreen) {
    // Black all round, and the picture from its corner.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_translate(cr, placement.x, placement.y);
    width = system->client_width * scale;
    height = system->client_height * scale;
  }
  double picture_width = 0;
  double picture_height = 0;
  if (system->picture_surface != nullptr) {
    picture_width = cairo_image_surface_get_width(system->picture_surface) * scale;
    picture_height = cairo_image_surface_get_height(system->picture_surface) * scale;
  }
  if (width > picture_width || height > picture_height) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, picture_width, 0, std::max(width - picture_width, 0.0), height);
    cairo_rectangle(cr, 0, picture_height, std::min(width, picture_width),
                    std::max(height - picture_height, 0.0));
    cairo_fill(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  paint_surface(cr, system->picture_surface, scale);
  if (system->graphics_own_draw) {
    system->graphics_own_draw = false;
  } else {
    system->pump().graphics_paint_pending = true;
  }
  return TRUE;
}

gboolean on_text_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  paint_surface(cr, system->text_surface);
  if (system->text_own_draw) {
    system->text_own_draw = false;
  } else {
    system->pump().text_paint_pending = true;
  }
  return TRUE;
}

void on_text_size_allocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  if (allocation->width == system->text_width && allocation->height == system->text_height) return;
  system->text_width = allocation->width;
  system->text_height = allocation->height;
  system->pump().text_paint_pending = true;
}

gboolean on_graphics_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  gtk_widget_hide(widget);
  queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_DESTROY);
  return TRUE;
}

// GDK warns once when another client destroys one of our windows; the destroy handlers below
// end the program as after a close, so that warning says nothing the player needs. Every other
// message goes on to GLib's own writer.
GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize count,
                           gpointer data) {
  const char* domain = "";
  const char* message = "";
  for (gsize i = 0; i < count; ++i) {
    if (fields[i].length != -1) continue;  // only text fields are compared
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
      domain = static_cast<const char*>(fields[i].value);
    if (std::strcmp(fields[i].key, "MESSAGE") == 0)
      message = static_cast<const char*>(fields[i].value);
  }
  if (std::strcmp(domain, "Gdk") == 0 && std::strstr(message, "unexpectedly destroyed") != nullptr)
    return G_LOG_WRITER_HANDLED;
  return g_log_writer_default(level, fields, count, data);
}

// The graphics window destroyed without a close request (another X client destroyed it): the
// program ends as after a close. Nothing may touch its widgets again.
void on_graphics_destroy(GtkWidget*, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  system->graphics_window = nullptr;
  system->graphics_menu_bar = nullptr;
  system->graphics_area = nullptr;
  for (GtkMenuEntry& entry : system->menu) entry.item = nullptr;
  queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_DESTROY);
}

void on_text_destroy(GtkWidget*, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  system->text_window = nullptr;
  system->text_area = nullptr;
  system->text_closed = true;
  system->pump().text_paint_pending = false;
  system->pump().text_paintable = false;
}

// The text window destroyed by another X client: closed for good, as after a close. GTK's own
// handling would dispose of the widget, whose unrealizing then disconnects a handler the foreign
// destroy already took (a GObject warning on standard error): the widget is left alone instead,
// unused, until the process ends.
gboolean on_text_destroy_event(GtkWidget* widget, GdkEvent*, gpointer data) {
  g_signal_handlers_disconnect_by_data(widget, data);
  on_text_destroy(widget, data);
  return TRUE;
}

// A size below what the window's content needs, set from outside (another X client, a tiling
// rule that ignores the size hints): GTK would give the menu bar less room than its items take
// and complain. The window keeps its allocation, clipped to the smaller window.
gboolean on_graphics_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer) {
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(widget, &minimum, nullptr);
  return event->width < minimum.width || event->height < minimum.height;
}

// Closed for good: hidden, and no later show brings it back.
gboolean on_text_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  gtk_widget_hide(widget);
  system->text_closed = true;
  system->pump().text_paint_pending = false;
  system->pump().text_paintable = false;
  return TRUE;
}

bool either_window_active(const GtkWindowSystem* system) {
  for (GtkWidget* window : {system->graphics_window, system->text_window}) {
    if (window != nullptr && gtk_window_is_active(GTK_WINDOW(window))) return true;
  }
  return false;
}

// How long the focus may be in neither window before the program has lost it.
constexpr guint FOCUS_LOST_GRACE_MS = 250;

gboolean on_focus_lost(gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  system->focus_lost_source = 0;
  if (system->focused && !either_window_active(system)) {
    system->focused = false;
    queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_FOCUS, 0);
  }
  return G_SOURCE_REMOVE;
}

// The program has the focus while either of its windows has it. A move from one to the other
// passes through neither (the one loses the focus before the other gains it, under a window
// manager a millisecond apart, with the events read between), so a loss is told only when
// neither window is active a while later, after the events waiting: else the keys held would be
// let go and the background halt would halt and run again.
void on_active_changed(GObject*, GParamSpec*, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  if (!either_window_active(system)) {
    if (system->focused && system->focus_lost_source == 0)
      system->focus_lost_source =
          g_timeout_add_full(G_PRIORITY_LOW, FOCUS_LOST_GRACE_MS, on_focus_lost, system, nullptr);
    return;
  }
  if (system->focus_lost_source != 0) g_source_remove(system->focus_lost_source);
  system->focus_lost_source = 0;
  if (system->focused) return;
  system->focused = true;
  queue_message(system, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_FOCUS, 1);
}

// Fullscreen however it came (F11 or the window manager): the area takes the whole window, the
// menu bar steps aside; back in the window, both are as before and the size is fixed again.
gboolean on_graphics_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  const bool fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (fullscreen == system->fullscreen || system->graphics_area == nullptr) return FALSE;
  system->fullscreen = fullscreen;
  GtkWidget* area = system->graphics_area;
  const GtkAlign align = fullscreen ? GTK_ALIGN_FILL : GTK_ALIGN_START;
  gtk_widget_set_halign(area, align);
  gtk_widget_set_valign(area, align);
  gtk_box_set_child_packing(GTK_BOX(gtk_widget_get_parent(area)), area, fullscreen, fullscreen, 0,
                            GTK_PACK_START);
  if (system->graphics_menu_bar != nullptr)
    gtk_widget_set_visible(system->graphics_menu_bar, !fullscreen);
  // A fullscreen the window manager began keeps a fixed-size window at its size until the size
  // is free; back in the window, the size is fixed again.
  gtk_window_set_resizable(GTK_WINDOW(system->graphics_window), fullscreen ? TRUE : FALSE);
  gtk_widget_queue_draw(area);
  return FALSE;
}

gboolean on_timer(gpointer data) {
  static_cast<GtkWindowSystem*>(data)->pump().timer_pending = true;
  return G_SOURCE_CONTINUE;
}

// The steady timer's tick: every deadline passed since the last one is owed to the kit, and the
// source waits for the next deadline.
gboolean on_steady_timer(gpointer data) {
  GtkWindowSystem* system = static_cast<GtkWindowSystem*>(data);
  const gint64 period_us = gint64{system->timer_period_ms} * 1000;
  const gint64 passed = (g_get_monotonic_time() - system->steady_start_us) / period_us;
  const gint64 owed = std::max<gint64>(passed - system->steady_ticks, 1);
  system->steady_ticks = std::max(passed, system->steady_ticks + 1);
  MessagePump& pump = system->pump();
  pump.timer_pending = true;
  pump.timer_periods = static_cast<int32_t>(std::min<gint64>(pump.timer_periods + owed, 1000));
  g_source_set_ready_time(system->steady_source,
                          system->steady_start_us + (system->steady_ticks + 1) * period_us);
  return G_SOURCE_CONTINUE;
}

gboolean dispatch_steady_timer(GSource*, GSourceFunc callback, gpointer data) {
  return callback(data);
}

// No prepare or check: the source is ready exactly when its ready time has come.
GSourceFuncs STEADY_TIMER_FUNCS = {nullptr, nullptr, dispatch_steady_timer,
                                   nullptr, nullptr, nullptr};

// The display's scale where the graphics window opens, and the whole factor its picture takes
// there: the display's own unless the window would not fit the monitor's work area.
void choose_picture_scale(GtkWindowSystem* system, int32_t x, int32_t y, GtkWidget* menu_bar) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor =
      display != nullptr ? gdk_display_get_monitor_at_point(display, x, y) : nullptr;
  if (monitor == nullptr) return;
  const int32_t scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  // A hidden widget asks for no room; the window shows it anyway.
  gtk_widget_show_all(menu_bar);
  int menu_height = 0;
  gtk_widget_get_preferred_height(menu_bar, nullptr, &menu_height);
  system->display_scale = scale;
  system->picture_scale =
      window_scale_factor(scale, system->client_width, system->client_height,
                          int64_t{work.width} * scale, int64_t{work.height - menu_height} * scale);
}

// Logical pixels that hold n picture pixels, rounded up.
int32_t logical_size(const GtkWindowSystem* system, int32_t n) {
  return static_cast<int32_t>((int64_t{n} * system->picture_scale + system->display_scale - 1) /
                              system->display_scale);
}

// Copies the top-left of a surface into a cairo image of the same pixel layout.
void copy_into(cairo_surface_t* target, const Surface& source) {
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int32_t width = std::min(source.width, cairo_image_surface_get_width(target));
  const int32_t height = std::min(source.height, cairo_image_surface_get_height(target));
  if (width > 0) {
    for (int32_t y = 0; y < height; ++y) {
      std::memcpy(data + static_cast<size_t>(y) * stride,
                  source.pixels.data() + static_cast<size_t>(y) * source.width,
                  static_cast<size_t>(width) * sizeof(uint32_t));
    }
  }
  cairo_surface_mark_dirty(target);
}

GtkWindowSystem::~GtkWindowSystem() {
  if (open_system == this) open_system = nullptr;
  disarm_timer();
  if (focus_lost_source != 0) g_source_remove(focus_lost_source);
  for (GtkWidget* window : {graphics_window, text_window}) {
    if (window == nullptr) continue;
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_widget_destroy(window);
  }
  if (picture_surface != nullptr) cairo_surface_destroy(picture_surface);
  if (text_surface != nullptr) cairo_surface_destroy(text_surface);
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

int32_t GtkWindowSystem::screen_height() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return 768;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) return 768;
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  return geometry.height > 0 ? geometry.height : 768;
}

void GtkWindowSystem::create_windows(const PlatformWindowsLayout& layout) {
  // GLib takes a writer once per process.
  static const bool log_writer_set = [] {
    g_log_set_writer_func(write_log, nullptr, nullptr);
    return true;
  }();
  (void)log_writer_set;
  client_width = std::max<int32_t>(1, layout.client_width);
  client_height = std::max<int32_t>(1, layout.client_height);
  text_width = std::max<int32_t>(1, layout.text_width);
  text_height = std::max<int32_t>(1, layout.text_height);

  graphics_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(graphics_window), layout.graphics_title);
  gtk_window_set_resizable(GTK_WINDOW(graphics_window), FALSE);
  gtk_window_move(GTK_WINDOW(graphics_window), layout.graphics_x, layout.graphics_y);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(graphics_window), column);

  GtkWidget* menu_bar = gtk_menu_bar_new();
  GtkWidget* popup = gtk_menu_new();
  GtkWidget* title = gtk_menu_item_new_with_mnemonic(
      mnemonic_label(layout.menu_title, std::strlen(layout.menu_title)).c_str());
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), popup);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), title);
  // Entries are addressed by the signal handlers: size the table before connecting any.
  menu.assign(static_cast<size_t>(std::max<int32_t>(0, layout.menu_item_count)), GtkMenuEntry{});
  for (size_t i = 0; i < menu.size(); ++i) {
    const PlatformMenuItem& item = layout.menu_items[i];
    GtkMenuEntry& entry = menu[i];
    entry.item = build_menu_item(item, &entry.label);
    entry.id = item.id;
    entry.checkable = item.text != nullptr && item.checkable;
    entry.checked = item.checked;
    entry.system = this;
    if (item.text != nullptr) {
      g_signal_connect(entry.item, "activate", G_CALLBACK(on_menu_item_activate), &entry);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), entry.item);
  }
  gtk_box_pack_start(GTK_BOX(column), menu_bar, FALSE, FALSE, 0);
  graphics_menu_bar = menu_bar;

  choose_picture_scale(this, layout.graphics_x, layout.graphics_y, menu_bar);
  graphics_area = gtk_drawing_area_new();
  gtk_widget_set_size_request(graphics_area, logical_size(this, client_width),
                              logical_size(this, client_height));
  // Keeps the area at its own size even if the menu bar is wider.
  gtk_widget_set_halign(graphics_area, GTK_ALIGN_START);
  gtk_widget_set_valign(graphics_area, GTK_ALIGN_START);
  gtk_widget_add_events(graphics_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                           GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
  gtk_box_pack_start(GTK_BOX(column), graphics_area, FALSE, FALSE, 0);
  picture_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client_width, client_height);

  g_signal_connect(graphics_area, "draw", G_CALLBACK(on_graphics_draw), this);
  g_signal_connect(graphics_area, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(graphics_area, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(graphics_area, "button-release-event", G_CALLBACK(on_button_release), this);
  g_signal_connect(graphics_area, "scroll-event", G_CALLBACK(on_scroll), this);
  g_signal_connect(graphics_window, "key-press-event", G_CALLBACK(on_key), this);
  g_signal_connect(graphics_window, "key-release-event", G_CALLBACK(on_key), this);
  g_signal_connect(graphics_window, "delete-event", G_CALLBACK(on_graphics_delete), this);
  g_signal_connect(graphics_window, "destroy", G_CALLBACK(on_graphics_destroy), this);
  g_signal_connect(graphics_window, "configure-event", G_CALLBACK(on_graphics_configure), this);
  g_signal_connect(graphics_window, "window-state-event", G_CALLBACK(on_graphics_window_state),
                   this);
  g_signal_connect(graphics_window, "notify::is-active", G_CALLBACK(on_active_changed), this);

  text_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(text_window), layout.text_title);
  gtk_window_set_default_size(GTK_WINDOW(text_window), text_width, text_height);
  gtk_window_move(GTK_WINDOW(text_window), layout.text_x, layout.text_y);
  text_area = gtk_drawing_area_new();
  gtk_widget_add_events(text_area, GDK_POINTER_MOTION_MASK);
  gtk_container_add(GTK_CONTAINER(text_window), text_area);
  g_signal_connect(text_area, "draw", G_CALLBACK(on_text_draw), this);
  g_signal_connect(text_area, "size-allocate", G_CALLBACK(on_text_size_allocate), this);
  g_signal_connect(text_area, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(text_window, "key-press-event", G_CALLBACK(on_key), this);
  g_signal_connect(text_window, "key-release-event", G_CALLBACK(on_key), this);
  g_signal_connect(text_window, "delete-event", G_CALLBACK(on_text_delete), this);
  g_signal_connect(text_window, "destroy", G_CALLBACK(on_text_destroy), this);
  g_signal_connect(text_window, "destroy-event", G_CALLBACK(on_text_destroy_event), this);
  g_signal_connect(text_window, "notify::is-active", G_CALLBACK(on_active_changed), this);
}

void GtkWindowSystem::show_windows() {
  if (graphics_window == nullptr) return;
  if (!text_closed && text_window != nullptr) gtk_widget_show_all(text_window);
  gtk_widget_show_all(graphics_window);
  int32_t width = 0, height = 0;
  text_window_client_size(&width, &height);
  queue_message(this, PLATFORM_WINDOW_TEXT, PLATFORM_MSG_SIZE, width, height);
  graphics_client_size(&width, &height);
  queue_message(this, PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_SIZE, width, height);
}

void GtkWindowSystem::graphics_client_size(int32_t* width, int32_t* height) {
  *width = client_width;
  *height = client_height;
  if (graphics_area != nullptr && gtk_widget_get_realized(graphics_area)) {
    const int allocated_width = gtk_widget_get_allocated_width(graphics_area);
    const int allocated_height = gtk_widget_get_allocated_height(graphics_area);
    // Before the first layout GTK reports 1 x 1.
    if (allocated_width > 1 && allocated_height > 1) {
      // In picture pixels; the area rounded up to whole logical pixels is the picture's size.
      const auto picture_pixels = [this](int allocated, int32_t requested) {
        return allocated == logical_size(this, requested)
                   ? requested
                   : static_cast<int32_t>(int64_t{allocated} * display_scale / picture_scale);
      };
      *width = picture_pixels(allocated_width, client_width);
      *height = picture_pixels(allocated_height, client_height);
    }
  }
}

bool GtkWindowSystem::set_text_window_visible(bool visible) {
  if (text_window == nullptr || text_closed) return false;
  const bool was_visible = gtk_widget_get_visible(text_window);
  if (visible) {
    gtk_widget_show_all(text_window);
  } else {
    gtk_widget_hide(text_window);
  }
  return was_visible;
}

void GtkWindowSystem::check_menu_item(int32_t id, bool checked) {
  for (GtkMenuEntry& entry : menu) {
    if (entry.id != id || !entry.checkable) continue;
    entry.checked = checked;
    set_mark(&entry, checked);
  }
}

void GtkWindowSystem::set_menu_item_text(int32_t id, const char* text) {
  for (GtkMenuEntry& entry : menu) {
    if (entry.id != id || entry.item == nullptr || entry.label == nullptr) continue;
    gtk_label_set_text_with_mnemonic(GTK_LABEL(entry.label), item_label(text).c_str());
  }
}

// GNOME's "Reduce animation" and other desktops' like switches set this GTK setting (through
// XSETTINGS, or a GTK settings file).
bool GtkWindowSystem::reduced_motion() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean animations = TRUE;
  g_object_get(settings, "gtk-enable-animations", &animations, nullptr);
  return animations == FALSE;
}

void GtkWindowSystem::arm_timer() {
  if (!steady) {
    timer_source = g_timeout_add(timer_period_ms, on_timer, this);
    return;
  }
  steady_start_us = g_get_monotonic_time();
  steady_ticks = 0;
  steady_source = g_source_new(&STEADY_TIMER_FUNCS, sizeof(GSource));
  g_source_set_callback(steady_source, on_steady_timer, this, nullptr);
  g_source_set_ready_time(steady_source, steady_start_us + gint64{timer_period_ms} * 1000);
  timer_source = g_source_attach(steady_source, nullptr);
  // The main context holds it from now on.
  g_source_unref(steady_source);
}

void GtkWindowSystem::disarm_timer() {
  if (timer_source != 0) g_source_remove(timer_source);
  timer_source = 0;
  steady_source = nullptr;
}

void GtkWindowSystem::start_timer(int32_t id, int32_t period_ms) {
  disarm_timer();
  steady = false;
  pump_.timer_id = id;
  pump_.timer_pending = false;
  pump_.timer_periods = 0;
  timer_period_ms = static_cast<guint>(std::max<int32_t>(1, period_ms));
  if (ticks_wanted) arm_timer();
}

void GtkWindowSystem::start_steady_timer(int32_t id, int32_t period_ms) {
  start_timer(id, period_ms);
  disarm_timer();
  steady = true;
  if (ticks_wanted) arm_timer();
}

// Resumed, the timer begins a fresh period, as a timer started anew does.
void GtkWindowSystem::set_ticks_wanted(bool wanted) {
  ticks_wanted = wanted;
  if (!wanted && timer_source != 0) {
    disarm_timer();
  } else if (wanted && timer_source == 0 && timer_period_ms != 0) {
    arm_timer();
  }
}

// The pump's wait: one blocking iteration of the main loop, whose signal handlers post and mark.
bool run_main_loop_once(void*) {
  g_main_context_iteration(nullptr, TRUE);
  return true;
}

PlatformMessage GtkWindowSystem::next_message() {
  const PlatformMessage message = message_pump_next(pump_, &run_main_loop_once, nullptr);
  if (message.kind == PLATFORM_MSG_OTHER) motion_queued = false;
  return message;
}

bool GtkWindowSystem::take_picture(const Surface& picture) {
  if (picture_surface == nullptr || graphics_area == nullptr) return false;
  // The window shows the kit's own pixels: the image wraps the picture's rows instead of copying
  // them, and the kit draws nothing while the main loop (and so the draw handler) runs.
  const int32_t height = std::min(picture.height, client_height);
  auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels.data()));
  const int stride = picture.width * static_cast<int>(sizeof(uint32_t));
  if (cairo_image_surface_get_data(picture_surface) != pixels ||
      cairo_image_surface_get_height(picture_surface) != height ||
      cairo_image_surface_get_stride(picture_surface) != stride) {
    cairo_surface_t* wrapped = nullptr;
    if (height > 0 && stride == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture.width)) {
      wrapped = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, picture.width,
                                                    height, stride);
    }
    if (wrapped != nullptr && cairo_surface_status(wrapped) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(wrapped);
      wrapped = nullptr;
    }
    if (wrapped == nullptr && picture_wrapped) {
      cairo_surface_destroy(picture_surface);
      picture_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client_width, client_height);
    }
    if (wrapped != nullptr) {
      cairo_surface_destroy(picture_surface);
      picture_surface = wrapped;
    }
    picture_wrapped = wrapped != nullptr;
  }
  // A layout cairo cannot take as it is: an image of our own, copied into.
  if (!picture_wrapped) copy_into(picture_surface, picture);
  return true;
}

void GtkWindowSystem::present_picture(const Surface& picture) {
  if (!take_picture(picture)) return;
  cairo_surface_mark_dirty(picture_surface);
  graphics_own_draw = gtk_widget_get_mapped(graphics_area);
  gtk_widget_queue_draw(graphics_area);
}

// Only the changed box is drawn again: the draw handler's paint is clipped to it, so the one upload
// per present covers that box alone; nothing changed, nothing is drawn.
void GtkWindowSystem::present_picture_area(const Surface& picture, int32_t left, int32_t top,
                                           int32_t right, int32_t bottom) {
  if (left >= right || top >= bottom || !take_picture(picture)) return;
  cairo_surface_mark_dirty_rectangle(picture_surface, left, top, right - left, bottom - top);
  graphics_own_draw = gtk_widget_get_mapped(graphics_area);
  // The box in the area's logical pixels, where the draw handler puts it, in the window and
  // fullscreen alike.
  const PicturePlacement at = picture_placement(this, graphics_area);
  const int x0 = static_cast<int>(std::floor(at.x + left * at.scale));
  const int y0 = static_cast<int>(std::floor(at.y + top * at.scale));
  const int x1 = static_cast<int>(std::ceil(at.x + right * at.scale));
  const int y1 = static_cast<int>(std::ceil(at.y + bottom * at.scale));
  gtk_widget_queue_draw_area(graphics_area, x0, y0, x1 - x0, y1 - y0);
}

void GtkWindowSystem::invalidate_text_window() {
  // A hidden window is painted when it is shown again.
  if (text_window != nullptr && !text_closed && gtk_widget_get_visible(text_window)) {
    pump_.text_paint_pending = true;
  }
}

void GtkWindowSystem::text_window_client_size(int32_t* width, int32_t* height) {
  *width = text_width;
  *height = text_height;
}

void GtkWindowSystem::present_text_window(const Surface& surface) {
  if (text_area == nullptr || surface.width <= 0 || surface.height <= 0) return;
  if (text_surface == nullptr || cairo_image_surface_get_width(text_surface) != surface.width ||
      cairo_image_surface_get_height(text_surface) != surface.height) {
    if (text_surface != nullptr) cairo_surface_destroy(text_surface);
    text_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface.width, surface.height);
  }
  copy_into(text_surface, surface);
  text_own_draw = gtk_widget_get_mapped(text_area);
  gtk_widget_queue_draw(text_area);
}

int64_t GtkWindowSystem::calendar_time() {
  return static_cast<int64_t>(std::time(nullptr));
}

std::string display_failure_reason() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool has_x11 = x11 != nullptr && *x11 != '\0';
  const bool has_wayland = wayland != nullptr && *wayland != '\0';
  if (!has_x11 && !has_wayland) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  std::string reason = "cannot connect to ";
  if (has_wayland) reason += std::string("WAYLAND_DISPLAY ") + wayland;
  if (has_wayland && has_x11) reason += " or ";
  if (has_x11) reason += std::string("DISPLAY ") + x11;
  return reason;
}

// --- the end asked for from outside: SIGTERM, SIGHUP, SIGINT ---
// The program ends as after a close of its window (a recording closed, its companion written, a
// kept file finished), then by the signal that asked, as its sender expects. The handler only
// posts the close, from GLib's loop: nothing is written from a signal handler.
const int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
int ending_signal = 0;

void end_by_signal() {
  std::fflush(nullptr);
  std::signal(ending_signal, SIG_DFL);
  raise(ending_signal);
}

gboolean on_end_signal(gpointer data) {
  if (ending_signal == 0) {
    ending_signal = GPOINTER_TO_INT(data);
    std::atexit(end_by_signal);
  }
  // Without windows there is nothing to close: the signal ends the program as by default.
  if (open_system == nullptr) end_by_signal();
  open_system->post_quit();
  // Once this source goes, GLib gives the signal back its default: a second one ends at once.
  return G_SOURCE_REMOVE;
}

// Only signals left at their default are taken: one the caller ignores (a job started in the
// background by a shell without job control ignores SIGINT) stays ignored, one it handles its own.
void take_end_signals() {
  for (const int signal_number : END_SIGNALS) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    g_unix_signal_add(signal_number, on_end_signal, GINT_TO_POINTER(signal_number));
  }
}

#ifdef GDK_WINDOWING_X11
// The X server went away (killed, or the connection cut): no window can come back and the loop
// cannot run again, so the game ends here as GDK would end it, with status 1, but says so in one
// line the player can read, and the kit first closes what it is writing (a recording and its
// companion). Should that meet the dead display again, the end comes at once.
int on_lost_display(Display* display) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    std::fprintf(stderr, "%s: lost the connection to the display %s\n",
                 program_invocation_short_name, DisplayString(display));
    std::fflush(stderr);
    if (open_system != nullptr) open_system->run_final_hook();
  }
  _exit(1);
}
#endif

}  // namespace

std::unique_ptr<WindowSystem> gtk_window_system_open(int* argc, char*** argv, std::string* error) {
  gtk_program_identity_before_init();
  if (!gtk_init_check(argc, argv)) {
    if (error != nullptr) *error = display_failure_reason();
    return nullptr;
  }
  gtk_program_identity_after_init();
#ifdef GDK_WINDOWING_X11
  // Set after GDK's own, which it replaces.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(&on_lost_display);
#endif
  auto system = std::make_unique<GtkWindowSystem>();
  open_system = system.get();
  static bool signals_taken = false;
  if (!signals_taken) take_end_signals();
  signals_taken = true;
  return system;
}
