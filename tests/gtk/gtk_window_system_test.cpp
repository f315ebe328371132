// The GTK window system on a real X server: windows, menu, messages and what reaches the screen.
#include "platform/gtk/gtk_window_system.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/window_sizes.h"

namespace {

// The three flags are, in order: a check item, its mark at the start, and greyed out, as the menu
// test's table shows. A null text makes a separator. The number is the command that choosing the
// item queues. Tests pick popup items by their row here (items[0], items[2]), so a new row in the
// middle shifts them.
const PlatformMenuItem MENU[] = {
    {"&Animate\tCtrl+A", 1, false, false, false}, {nullptr, 0, false, false, false},
    {"&Logging\tCtrl+L", 4, true, true, false},   {"&Record Script\tCtrl+R", 5, true, false, false},
    {"Save_as && &quit", 8, false, false, false}, {"MAC: see the README", 9, false, false, true},
};

PlatformWindowsLayout test_layout(int32_t screen_height) {
  PlatformWindowsLayout layout;
  layout.graphics_title = "VEXLO Graphics";
  layout.client_width = VEXLO_CLIENT_WIDTH;
  layout.client_height = VEXLO_CLIENT_HEIGHT;
  layout.menu_title = "&Run";
  layout.menu_items = MENU;
  layout.menu_item_count = static_cast<int32_t>(std::size(MENU));
  layout.text_title = "VEXLO Text";
  layout.text_y = 550;
  layout.text_width = VEXLO_TEXT_WINDOW_WIDTH;
  // A third of the screen in whole pixels, rounded down: 768 rows give 256. The size test repeats
  // this division, so the two must change together.
  layout.text_height = screen_height / 3;
  layout.show_mode = 1;
  return layout;
}

// Returns a borrowed pointer, or null when no window has the title. The loop does not stop at a
// match, so of two windows with one title the later in GTK's list is returned. Untitled windows
// give a null title, which must not reach std::string.
GtkWidget* toplevel_titled(const char* title) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* l = windows; l != nullptr; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t != nullptr && std::string(t) == title) found = GTK_WIDGET(l->data);
  }
  // Frees the list's own cells; the windows in it carry no reference for the caller to drop.
  g_list_free(windows);
  return found;
}

// The widgets stay owned by their container and the pointers hold no reference, so they are good
// just as long as the container keeps them.
std::vector<GtkWidget*> children(GtkWidget* container) {
  std::vector<GtkWidget*> result;
  GList* list = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* l = list; l != nullptr; l = l->next) result.push_back(GTK_WIDGET(l->data));
  g_list_free(list);
  return result;
}

// Texts of the labels inside a menu item, in order (the mnemonic label keeps its underscores).
std::vector<std::string> item_labels(GtkWidget* item) {
  std::vector<std::string> labels;
  // A std::function and not auto, because the lambda calls itself by name. It goes depth first, so
  // a label and its accelerator text come out in the order they are packed.
  std::function<void(GtkWidget*)> walk = [&](GtkWidget* w) {
    if (GTK_IS_LABEL(w)) {
      // gtk_label_get_label gives the text as it was set; gtk_label_get_text would drop the
      // mnemonic underscores that the menu test compares.
      labels.push_back(gtk_label_get_label(GTK_LABEL(w)));
    } else if (GTK_IS_CONTAINER(w)) {
      for (GtkWidget* child : children(w)) walk(child);
    }
  };
  walk(item);
  return labels;
}

// Kinds that arrive on their own while a test waits for input. PLATFORM_MSG_MOUSE_MOVE is not
// among them, so next_input returns motion, which the pointer test's last case relies on.
bool is_noise(const PlatformMessage& m) {
  return m.kind == PLATFORM_MSG_TIMER || m.kind == PLATFORM_MSG_PAINT ||
         m.kind == PLATFORM_MSG_OTHER || m.kind == PLATFORM_MSG_SIZE;
}

// The display that the test's set-up (tests/gtk/on_own_display.sh) started for this test alone;
// never the DISPLAY it was given, which may be someone's desktop.
struct Display {
  bool ok = false;
  std::string reason;
};

// One record for the whole process, so the outcome of the first attempt is shared by all tests
// here.
Display& display() {
  static Display d;
  return d;
}

// Leaves either ok set or a reason for the failure. Without a display of its own it returns before
// it touches the environment or opens anything.
void open_display() {
  Display& d = display();
  const char* own = std::getenv("ZK_TEST_DISPLAY");
  if (own == nullptr || *own == '\0') {
    d.reason = "no display of the test's own: run it through tests/gtk/on_own_display.sh";
    return;
  }
  // The environment must be settled before GTK opens its display. With WAYLAND_DISPLAY still set
  // GDK could pick Wayland instead of the X server, and NO_AT_BRIDGE keeps GTK from starting its
  // accessibility bridge.
  setenv("DISPLAY", own, 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("NO_AT_BRIDGE", "1", 1);
  int argc = 0;
  char** argv = nullptr;
  // Opened just to learn whether it works; it is closed again when this function returns, and
  // SetUp opens a fresh one for each test.
  std::unique_ptr<WindowSystem> probe = gtk_window_system_open(&argc, &argv, &d.reason);
  d.ok = probe != nullptr;
}

class GtkWindowSystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Tries once: a later call, as under --gtest_repeat, finds either ok or a reason. The failure
    // is not asserted here but in SetUp, so that each test reports it.
    if (!display().ok && display().reason.empty()) open_display();
  }
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test's body, so the bodies may use ws and
    // the widgets without checking them.
    ASSERT_TRUE(display().ok) << "no X display: " << display().reason;
    int argc = 0;
    char** argv = nullptr;
    std::string error;
    ws = gtk_window_system_open(&argc, &argv, &error);
    ASSERT_TRUE(ws) << error;
    // The layout needs the screen's height, so the window system has to be open first.
    layout = test_layout(ws->screen_height());
    ws->create_windows(layout);
    ws->show_windows();
    // This tick also paces the waiting helpers: they count messages, not time, and 40 ticks of 50
    // ms make the two seconds they mention. With no timer running, a loop that reads up to the
    // next tick would have nothing to end it.
    ws->start_timer(2, 50);
    graphics = toplevel_titled("VEXLO Graphics");
    text = toplevel_titled("VEXLO Text");
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(text, nullptr);
    // The graphics window's one child is a column with the menu bar on top and the drawing area
    // below; the order of these two is relied on here.
    std::vector<GtkWidget*> column = children(children(graphics)[0]);
    ASSERT_EQ(column.size(), 2u);
    menu_bar = column[0];
    area = column[1];
    // Let both windows map and paint, so that later messages are the test's own.
    ASSERT_TRUE(
        wait_for([&] { return gtk_widget_get_mapped(area) && gtk_widget_get_mapped(text); }));
    // Four ticks, about 200 ms, for late size and paint messages. They go to the log, not away:
    // the test of the first sizes reads them there.
    for (int i = 0; i < 4; ++i) wait_message(PLATFORM_MSG_TIMER);
  }

  // Runs the message loop until the condition holds (at most about two seconds).
  bool wait_for(const std::function<bool()>& done) {
    // The condition is tested before each message, so one that already holds takes nothing from
    // the queue, and once more after the fortieth. Other messages use up the count too, so a busy
    // queue ends the wait sooner than two seconds.
    for (int i = 0; i < 40; ++i) {
      if (done()) return true;
      const PlatformMessage m = ws->next_message();
      log.push_back(m);
    }
    return done();
  }

  // The next message of that kind, skipping others (none within about two seconds: NONE).
  PlatformMessage wait_message(int32_t kind) {
    for (int i = 0; i < 40; ++i) {
      const PlatformMessage m = ws->next_message();
      log.push_back(m);
      if (m.kind == kind) return m;
    }
    return PlatformMessage{};
  }

  // The next message that is not a tick, paint, size or motion.
  PlatformMessage next_input() {
    // Unlike wait_for and wait_message this does not log what it takes, so messages read or
    // skipped here are missing from the log.
    for (int i = 0; i < 40; ++i) {
      const PlatformMessage m = ws->next_message();
      if (!is_noise(m)) return m;
    }
    return PlatformMessage{};
  }

  // Hands the widget a made-up key event directly, without the X server, so neither focus nor a
  // real keyboard matters. The handlers have run by the time it returns, and the test can read
  // their messages next.
  void send_key(GtkWidget* window, GdkEventType type, guint keyval, guint state) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference to the event's window, so the event must be given one of
    // its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.time = GDK_CURRENT_TIME;
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    // Fills in the first physical key that can produce this keyval, as a real press would carry.
    // If the keymap has none, as for a Cyrillic letter on a Latin layout, keycode and group stay
    // 0.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          keyval, &keys, &n) &&
        n > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    // GTK expects an input event to name its device, and a newly made event has none.
    gdk_event_set_device(
        event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(window, event);
    gdk_event_free(event);
  }

  // Delivers a pointer event, its own fields filled by the caller, to the drawing area from the
  // pointer device (the event's time stays GDK_CURRENT_TIME).
  void send_to_area(GdkEvent* event) {
    // The extra reference is the one gdk_event_free gives back at the end; this function also
    // takes over the event, so callers must not free it.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(area, event);
    gdk_event_free(event);
  }

  void send_button(guint button, double x, double y, GdkEventType type = GDK_BUTTON_PRESS) {
    GdkEvent* event = gdk_event_new(type);
    event->button.button = button;
    event->button.x = x;
    event->button.y = y;
    send_to_area(event);
  }

  // The direction counts just for scrolling; a motion event ignores it, so callers may pass either
  // value.
  void send_pointer(GdkEventType type, double x, double y, GdkScrollDirection direction) {
    GdkEvent* event = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      event->motion.x = x;
      event->motion.y = y;
    } else {
      event->scroll.x = x;
      event->scroll.y = y;
      event->scroll.direction = direction;
    }
    send_to_area(event);
  }

  // Reads the first title's submenu without popping it up, so no menu grabs the pointer during a
  // test.
  std::vector<GtkWidget*> popup_items() {
    GtkWidget* title = children(menu_bar)[0];
    return children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)));
  }

  std::unique_ptr<WindowSystem> ws;
  PlatformWindowsLayout layout;
  // These four are borrowed from the window system's widget tree: found in SetUp, never released
  // by the tests.
  GtkWidget* graphics = nullptr;
  GtkWidget* text = nullptr;
  GtkWidget* menu_bar = nullptr;
  GtkWidget* area = nullptr;
  // What wait_for and wait_message have read, oldest first, from SetUp on.
  std::vector<PlatformMessage> log;
};

TEST_F(GtkWindowSystemTest, GraphicsClientAreaIsExactly601By501AndFixed) {
  int32_t width = 0, height = 0;
  ws->graphics_client_size(&width, &height);
  EXPECT_EQ(width, 601);
  EXPECT_EQ(height, 501);
  EXPECT_EQ(gtk_widget_get_allocated_width(area), 601);
  EXPECT_EQ(gtk_widget_get_allocated_height(area), 501);
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(graphics)));
  EXPECT_TRUE(gtk_window_get_resizable(GTK_WINDOW(text)));
}

// Works on what SetUp logged: the two size messages arrive before the body starts. Exactly two are
// expected, so a repeated or intermediate size fails as well.
TEST_F(GtkWindowSystemTest, ShowingReportsTextSizeThenGraphicsSize) {
  std::vector<PlatformMessage> sizes;
  for (const PlatformMessage& m : log) {
    if (m.kind == PLATFORM_MSG_SIZE) sizes.push_back(m);
  }
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].window, PLATFORM_WINDOW_TEXT);
  EXPECT_EQ(sizes[0].a, 601);
  EXPECT_EQ(sizes[0].b, ws->screen_height() / 3);
  EXPECT_EQ(sizes[1].window, PLATFORM_WINDOW_GRAPHICS);
  EXPECT_EQ(sizes[1].a, 601);
  EXPECT_EQ(sizes[1].b, 501);
  int32_t width = 0, height = 0;
  ws->text_window_client_size(&width, &height);
  EXPECT_EQ(width, 601);
  EXPECT_EQ(height, ws->screen_height() / 3);
}

// Checks how an item's text is turned into GTK's form: the tab splits off the accelerator text, &
// becomes the mnemonic underscore, && a plain &, and a literal underscore is doubled. So "Save_as
// && &quit" must give "Save__as & _quit".
TEST_F(GtkWindowSystemTest, MenuShowsMnemonicsAcceleratorTextSeparatorsAndStates) {
  EXPECT_EQ(item_labels(children(menu_bar)[0]), std::vector<std::string>{"_Run"});
  const std::vector<GtkWidget*> items = popup_items();
  ASSERT_EQ(items.size(), std::size(MENU));
  struct Case {
    size_t index;
    std::vector<std::string> labels;
    bool separator, check, active, sensitive;
  };
  const Case cases[] = {
      {0, {"_Animate", "Ctrl+A"}, false, false, false, true},
      {1, {}, true, false, false, true},
      {2, {"_Logging", "Ctrl+L"}, false, true, true, true},
      {3, {"_Record Script", "Ctrl+R"}, false, true, false, true},
      {4, {"Save__as & _quit"}, false, false, false, true},
      {5, {"MAC: see the README"}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    GtkWidget* item = items[c.index];
    EXPECT_EQ(item_labels(item), c.labels);
    EXPECT_EQ(GTK_IS_SEPARATOR_MENU_ITEM(item), c.separator);
    EXPECT_EQ(GTK_IS_CHECK_MENU_ITEM(item), c.check);
    // A plain item or separator is no GtkCheckMenuItem, so its mark can't be asked for.
    if (c.check) {
      EXPECT_EQ(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)), c.active);
    }
    EXPECT_EQ(gtk_widget_get_sensitive(item), c.sensitive);
  }
}

// GTK flips a check item's mark when it is activated. The window system has to undo that, so that
// the mark changes through check_menu_item alone.
TEST_F(GtkWindowSystemTest, ChoosingAnItemQueuesItsCommandAndLeavesTheMarkToTheKit) {
  const std::vector<GtkWidget*> items = popup_items();
  GtkCheckMenuItem* logging = GTK_CHECK_MENU_ITEM(items[2]);
  gtk_menu_item_activate(GTK_MENU_ITEM(logging));
  PlatformMessage m = next_input();
  EXPECT_EQ(m.kind, PLATFORM_MSG_COMMAND);
  EXPECT_EQ(m.a, 4);
  EXPECT_TRUE(gtk_check_menu_item_get_active(logging));

  ws->check_menu_item(4, false);
  EXPECT_FALSE(gtk_check_menu_item_get_active(logging));
  // No menu item has command 77, so it serves as an end marker: if it is the next input, nothing
  // was queued ahead of it. Here that matters because GTK activates a check item also when code
  // sets its mark.
  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 77, 0});
  EXPECT_EQ(next_input().a, 77) << "setting a mark must not run its command";
  gtk_menu_item_activate(GTK_MENU_ITEM(logging));
  EXPECT_EQ(next_input().a, 4);
  EXPECT_FALSE(gtk_check_menu_item_get_active(logging));

  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 77, 0});
  EXPECT_EQ(next_input().a, 77) << "one choice must run its command once";
  gtk_menu_item_activate(GTK_MENU_ITEM(items[0]));
  m = next_input();
  EXPECT_EQ(m.kind, PLATFORM_MSG_COMMAND);
  EXPECT_EQ(m.a, 1);
  EXPECT_EQ(m.window, PLATFORM_WINDOW_GRAPHICS);
}

// The code names the key and the character what it types: a and A both give code 'A', and ! gives
// '1' with '!'. Ctrl with a letter types its control character, for Q 81 - 64 = 17.
TEST_F(GtkWindowSystemTest, KeyPressGivesKeyDownThenItsCharacterThenKeyUp) {
  struct Case {
    const char* name;
    guint keyval;
    guint state;
    int32_t code;
    int32_t character;  // -1: none follows
  };
  const Case cases[] = {
      {"letter", GDK_KEY_a, 0, 'A', 'a'},
      {"shifted letter", GDK_KEY_A, GDK_SHIFT_MASK, 'A', 'A'},
      {"digit", GDK_KEY_1, 0, '1', '1'},
      {"shifted digit keeps the digit's code", GDK_KEY_exclam, GDK_SHIFT_MASK, '1', '!'},
      {"space", GDK_KEY_space, 0, ' ', ' '},
      {"return", GDK_KEY_Return, 0, 13, '\r'},
      {"backspace", GDK_KEY_BackSpace, 0, 8, 8},
      {"escape", GDK_KEY_Escape, 0, 27, 27},
      {"tab", GDK_KEY_Tab, 0, 9, '\t'},
      {"punctuation", GDK_KEY_comma, 0, ',', ','},
      {"arrow", GDK_KEY_Left, 0, 256, -1},
      {"latin-1 letter", GDK_KEY_eacute, 0, PLATFORM_KEY_OTHER, 0xE9},
      {"beyond latin-1", GDK_KEY_Cyrillic_a, 0, PLATFORM_KEY_OTHER, -1},
      {"left ctrl", GDK_KEY_Control_L, 0, PLATFORM_KEY_CONTROL, -1},
      {"right ctrl", GDK_KEY_Control_R, 0, PLATFORM_KEY_CONTROL, -1},
      {"shift", GDK_KEY_Shift_R, 0, PLATFORM_KEY_SHIFT, -1},
      {"function key", GDK_KEY_F5, 0, 276, -1},
      {"ctrl letter", GDK_KEY_q, GDK_CONTROL_MASK, 'Q', 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    send_key(graphics, GDK_KEY_PRESS, c.keyval, c.state);
    PlatformMessage m = next_input();
    EXPECT_EQ(m.kind, PLATFORM_MSG_KEY_DOWN);
    EXPECT_EQ(m.window, PLATFORM_WINDOW_GRAPHICS);
    EXPECT_EQ(m.a, c.code);
    if (c.character >= 0) {
      // Read with next_message and not next_input: the character must follow its key-down at once,
      // without even a tick between them.
      m = ws->next_message();
      EXPECT_EQ(m.kind, PLATFORM_MSG_CHAR);
      EXPECT_EQ(m.a, c.character);
    }
    send_key(graphics, GDK_KEY_RELEASE, c.keyval, c.state);
    // For a key without a character this also proves that none came, since next_input would return
    // the character before the key-up.
    m = next_input();
    EXPECT_EQ(m.kind, PLATFORM_MSG_KEY_UP);
    EXPECT_EQ(m.a, c.code);
  }
}

TEST_F(GtkWindowSystemTest, TextWindowKeyArrivesForTheTextWindowWithItsCharacter) {
  send_key(text, GDK_KEY_PRESS, GDK_KEY_x, 0);
  PlatformMessage m = next_input();
  EXPECT_EQ(m.kind, PLATFORM_MSG_KEY_DOWN);
  EXPECT_EQ(m.window, PLATFORM_WINDOW_TEXT);
  EXPECT_EQ(m.a, 'X');
  m = ws->next_message();
  EXPECT_EQ(m.kind, PLATFORM_MSG_CHAR);
  EXPECT_EQ(m.window, PLATFORM_WINDOW_TEXT);
  EXPECT_EQ(m.a, 'x');
  send_key(text, GDK_KEY_RELEASE, GDK_KEY_x, 0);
  m = next_input();
  EXPECT_EQ(m.kind, PLATFORM_MSG_KEY_UP);
  EXPECT_EQ(m.window, PLATFORM_WINDOW_TEXT);
}

// The kit passes the text window's key messages on, character included: one more would double it.
TEST_F(GtkWindowSystemTest, PostedKeyDownIsNotTranslatedAgain) {
  // If the posted key-down were translated like a typed one, a character would stand before the
  // 77.
  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_KEY_DOWN, 'Q', 0});
  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 77, 0});
  EXPECT_EQ(next_input().kind, PLATFORM_MSG_KEY_DOWN);
  EXPECT_EQ(next_input().a, 77);
}

// Fractions are cut off, not rounded, so 310.7 gives column 310, and a coordinate past 16 bits is
// held at 65535, as 70000 shows.
TEST_F(GtkWindowSystemTest, LeftClickGivesTheDrawingAreaPixel) {
  struct Case {
    double x, y;
    int32_t column, row;
  };
  const Case cases[] = {{300.0, 250.0, 300, 250},
                        {310.7, 245.2, 310, 245},
                        {0, 0, 0, 0},
                        {70000.0, 500.0, 65535, 500}};
  for (const Case& c : cases) {
    send_button(1, c.x, c.y);
    const PlatformMessage m = next_input();
    EXPECT_EQ(m.kind, PLATFORM_MSG_LBUTTON_DOWN);
    EXPECT_EQ(m.a, c.column);
    EXPECT_EQ(m.b, c.row);
  }
  send_button(3, 10, 10);
  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 77, 0});
  EXPECT_EQ(next_input().a, 77) << "a right click must not queue anything";
}

TEST_F(GtkWindowSystemTest, FurtherPointerInputComesOnlyOnceAskedFor) {
  // Not asked for: nothing of it is queued, so a classic program's pace cannot change.
  send_button(3, 10, 10);
  send_button(1, 10, 10, GDK_BUTTON_RELEASE);
  send_pointer(GDK_SCROLL, 10, 10, GDK_SCROLL_UP);
  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 77, 0});
  EXPECT_EQ(next_input().a, 77);

  ws->set_input_wanted(15);
  // c is the button's number for a press or release and the step of the wheel, 1 up and -1 down.
  // It is 0 for motion and for the left press, which keeps its own message kind.
  struct Case {
    const char* name;
    std::function<void()> send;
    int32_t kind, a, b, c;
  };
  const Case cases[] = {
      {"right press", [&] { send_button(3, 20.5, 30); }, PLATFORM_MSG_BUTTON_DOWN, 20, 30, 3},
      {"middle press", [&] { send_button(2, 1, 2); }, PLATFORM_MSG_BUTTON_DOWN, 1, 2, 2},
      {"left press stays the click", [&] { send_button(1, 5, 6); }, PLATFORM_MSG_LBUTTON_DOWN, 5, 6,
       0},
      {"left release", [&] { send_button(1, 5, 6, GDK_BUTTON_RELEASE); }, PLATFORM_MSG_BUTTON_UP, 5,
       6, 1},
      {"wheel up", [&] { send_pointer(GDK_SCROLL, 7, 8, GDK_SCROLL_UP); }, PLATFORM_MSG_WHEEL, 7, 8,
       1},
      {"wheel down", [&] { send_pointer(GDK_SCROLL, 7, 8, GDK_SCROLL_DOWN); }, PLATFORM_MSG_WHEEL,
       7, 8, -1},
      {"motion", [&] { send_pointer(GDK_MOTION_NOTIFY, 300, 250, GDK_SCROLL_UP); },
       PLATFORM_MSG_MOUSE_MOVE, 300, 250, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.send();
    const PlatformMessage m = next_input();
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.a, c.a);
    EXPECT_EQ(m.b, c.b);
    EXPECT_EQ(m.c, c.c);
  }
}

// The new timer must take the place of the one from SetUp: three ticks in a row carry 7, and a
// tick of timer 2 among them would fail.
TEST_F(GtkWindowSystemTest, TimerTicksCarryTheirIdAndKeepComing) {
  ws->start_timer(7, 20);
  for (int i = 0; i < 3; ++i) {
    const PlatformMessage m = wait_message(PLATFORM_MSG_TIMER);
    EXPECT_EQ(m.kind, PLATFORM_MSG_TIMER);
    EXPECT_EQ(m.a, 7);
  }
}

// Counts over three ticks, about 150 ms, so that a second paint arriving late is caught too;
// merged into one, the five requests still have to give a paint.
TEST_F(GtkWindowSystemTest, ManyInvalidationsGiveOneTextPaint) {
  for (int i = 0; i < 5; ++i) ws->invalidate_text_window();
  int paints = 0;
  for (int i = 0; i < 3; ++i) {
    for (PlatformMessage m = ws->next_message(); m.kind != PLATFORM_MSG_TIMER;
         m = ws->next_message()) {
      if (m.kind == PLATFORM_MSG_PAINT && m.window == PLATFORM_WINDOW_TEXT) ++paints;
    }
  }
  EXPECT_EQ(paints, 1);
}

TEST_F(GtkWindowSystemTest, PresentedPictureReachesTheClientAreaUnscaled) {
  Surface picture;
  // 39 rows taller than the client area. The marks sit at row * 601 + column: the first pixel, the
  // middle and the last visible one, (600, 500). A picture squeezed to fit would move the last to
  // about row 464.
  surface_init(picture, 601, 540, 0);
  picture.pixels[0] = rgb(255, 0, 0);
  picture.pixels[250 * 601 + 300] = rgb(0, 0, 255);
  picture.pixels[500 * 601 + 600] = rgb(0, 255, 0);
  // Row 501 is the first one below the client area. It is white, so that a picture shifted up by
  // one row would show at (300, 500), which must stay black.
  for (int32_t x = 0; x < 601; ++x) picture.pixels[501 * 601 + x] = rgb(255, 255, 255);
  ws->present_picture(picture);
  // Presenting may reach the screen only when GTK next draws, so a few ticks pass before the
  // pixels are read.
  for (int i = 0; i < 3; ++i) wait_message(PLATFORM_MSG_TIMER);

  // The shot is in device pixels: at scale factor 2 the 601 x 501 area gives 1202 x 1002, and at()
  // reads the top left device pixel of each logical one.
  const int scale = gtk_widget_get_scale_factor(area);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(area), 0, 0, 601, 501);
  ASSERT_NE(shot, nullptr);
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* data = gdk_pixbuf_read_pixels(shot);
  const auto at = [&](int x, int y) {
    const guchar* p = data + (y * scale) * stride + (x * scale) * channels;
    return rgb(p[0], p[1], p[2]);
  };
  EXPECT_EQ(at(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(at(300, 250), rgb(0, 0, 255));
  EXPECT_EQ(at(600, 500), rgb(0, 255, 0));
  // A neighbour of the red corner: smoothing or a shift of one pixel would tint it.
  EXPECT_EQ(at(1, 1), 0u);
  EXPECT_EQ(at(300, 500), 0u) << "the picture's rows below the client area must stay off screen";
  g_object_unref(shot);
}

// A program that presents its picture on each paint message would never come to rest if presenting
// queued another.
TEST_F(GtkWindowSystemTest, PresentingDoesNotAskForAnotherPaint) {
  Surface picture;
  surface_init(picture, 601, 540, rgb(1, 2, 3));
  int graphics_paints = 0;
  for (int round = 0; round < 5; ++round) {
    ws->present_picture(picture);
    for (PlatformMessage m = ws->next_message(); m.kind != PLATFORM_MSG_TIMER;
         m = ws->next_message()) {
      if (m.kind == PLATFORM_MSG_PAINT && m.window == PLATFORM_WINDOW_GRAPHICS) ++graphics_paints;
    }
    // One more tick lets GTK finish drawing this picture before the next round presents it again.
    wait_message(PLATFORM_MSG_TIMER);
  }
  EXPECT_EQ(graphics_paints, 0);
}

// The result is the state before the call, as with ShowWindow on Windows, so hiding twice gives
// true and then false.
TEST_F(GtkWindowSystemTest, ShowAndHideReportWhetherTheTextWindowWasVisible) {
  EXPECT_TRUE(ws->set_text_window_visible(false));
  EXPECT_FALSE(gtk_widget_get_visible(text));
  EXPECT_FALSE(ws->set_text_window_visible(false));
  EXPECT_FALSE(ws->set_text_window_visible(true));
  EXPECT_TRUE(gtk_widget_get_visible(text));
  EXPECT_TRUE(ws->set_text_window_visible(true));
}

TEST_F(GtkWindowSystemTest, ClosedTextWindowStaysClosedAndIsNotPainted) {
  gtk_window_close(GTK_WINDOW(text));
  // gtk_window_close does not close at once but leaves it to the main loop, so messages must be
  // run before the window is gone.
  ASSERT_TRUE(wait_for([&] { return !gtk_widget_get_visible(text); }));
  // Closing is final, unlike hiding: a later request to show the window changes nothing and
  // reports it as not visible.
  EXPECT_FALSE(ws->set_text_window_visible(true));
  EXPECT_FALSE(gtk_widget_get_visible(text));
  ws->invalidate_text_window();
  for (int i = 0; i < 3; ++i) {
    for (PlatformMessage m = ws->next_message(); m.kind != PLATFORM_MSG_TIMER;
         m = ws->next_message()) {
      EXPECT_FALSE(m.kind == PLATFORM_MSG_PAINT && m.window == PLATFORM_WINDOW_TEXT);
    }
  }
}

TEST_F(GtkWindowSystemTest, ClosingTheGraphicsWindowQueuesItsDestroy) {
  gtk_window_close(GTK_WINDOW(graphics));
  const PlatformMessage m = next_input();
  EXPECT_EQ(m.kind, PLATFORM_MSG_DESTROY);
  EXPECT_EQ(m.window, PLATFORM_WINDOW_GRAPHICS);
}

TEST_F(GtkWindowSystemTest, ResizedTextWindowReportsItsSizeAndAsksForAPaint) {
  // The log already holds paints from the first showing; starting at this index keeps them from
  // passing for the one the resize must cause.
  const size_t before = log.size();
  gtk_window_resize(GTK_WINDOW(text), 400, 200);
  ASSERT_TRUE(wait_for([&] {
    int32_t width = 0, height = 0;
    ws->text_window_client_size(&width, &height);
    return width == 400 && height == 200;
  }));
  // The new size can be known before the paint has been queued, so two more ticks are logged
  // before the search.
  for (int i = 0; i < 2; ++i) wait_message(PLATFORM_MSG_TIMER);
  bool painted = false;
  for (size_t i = before; i < log.size(); ++i) {
    painted |= log[i].kind == PLATFORM_MSG_PAINT && log[i].window == PLATFORM_WINDOW_TEXT;
  }
  EXPECT_TRUE(painted);
}

// Quit takes its turn in the queue: the command posted first is still delivered, then the quit.
TEST_F(GtkWindowSystemTest, QuitComesAfterWhatIsAlreadyQueued) {
  ws->post_message(PlatformMessage{PLATFORM_WINDOW_GRAPHICS, PLATFORM_MSG_COMMAND, 77, 0});
  ws->post_quit();
  EXPECT_EQ(next_input().a, 77);
  EXPECT_EQ(next_input().kind, PLATFORM_MSG_QUIT);
}

}  // namespace
