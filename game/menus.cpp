// The drawn frame, menu bar, drop-down menus and Help window.
#include "game/menus.h"

#include <cstdint>

#include "game/game.h"
#include "kit/vexlo.h"

namespace {

// A rectangle given by two opposite corners; width 0 fills it.
struct Box {
  int32_t colour;
  int32_t x1, y1, x2, y2;
  int32_t width;
};

void draw_boxes(const Box* boxes, int count) {
  for (int i = 0; i < count; ++i) {
    const Box& b = boxes[i];
    vexlo_draw_rectangle(b.colour, b.x1, b.y1, b.x2, b.y2, b.width);
  }
}

struct MenuItem {
  const char* label;
  int32_t y;  // the item's centre; the menu's items share one centre x
};

// Draws a drop-down: the panel with two outlines, then each item's button and label.
// label_colour(i) gives item i's label colour.
template <typename LabelColour>
void draw_drop_down(const Box& panel, const Box& second_outline, int32_t centre_x,
                    const MenuItem* items, int count, LabelColour label_colour) {
  const Box boxes[3] = {
      {VEXLO_GRAY_50, panel.x1, panel.y1, panel.x2, panel.y2, 0},
      {VEXLO_BLACK, panel.x1, panel.y1, panel.x2, panel.y2, 1},
      second_outline,
  };
  draw_boxes(boxes, 3);
  for (int i = 0; i < count; ++i) {
    draw_menu_button(centre_x, items[i].y);
    vexlo_draw_text(label_colour(i), centre_x - 35, items[i].y - 8, 12, items[i].label);
  }
}

int32_t white(int) {
  return VEXLO_WHITE;
}

struct HelpLine {
  int32_t y;
  const char* page1;
  const char* page2;
};

// The texts stand exactly as the game has always shown them, blanks and spelling included.
const HelpLine help_lines[6] = {
    {30, "Welcome to Zanto Korvelim, a challenging game of",
     "before they disharge their payload. To destroy an aircraf,"},
    {18, "simulated city defense. You have two trucks with which",
     "select the truck you want to use and click on the screen "},
    {6, "you can shoot down aircraft.To select a truck press a key",
     "where you want it to fire. If the city is totally destroyed,"},
    {-6, "from one to four, one being the left most truck. The goal",
     "you lose. With each successive level, more aircraft will "},
    {-18, "of  the  mission  is  to protect  the  city  for as  long  as",
     "appear and a greater number of kills will  be required to "},
    {-30, "possible. To accomplish this, you must destroy bombers",
     "move on. With a high score you can enter the hall of fame."},
};

}  // namespace

void draw_menu_button(int32_t x, int32_t y) {
  const Box boxes[2] = {
      {VEXLO_BLACK, x + 40, y + 9, x - 40, y - 9, 1},
      {VEXLO_BLACK, x + 38, y + 7, x - 38, y - 7, 1},
  };
  draw_boxes(boxes, 2);
}

void draw_frame(const Game& g) {
  static const Box score_box[3] = {
      {VEXLO_GRAY_50, -296, -246, -196, -216, 0},
      {VEXLO_BLACK, -296, -246, -196, -216, 1},
      {VEXLO_BLACK, -296, -246, -198, -218, 1},
  };
  static const Box kills_box[3] = {
      {VEXLO_GRAY_50, 296, -246, 196, -216, 0},
      {VEXLO_BLACK, 296, -246, 196, -216, 1},
      {VEXLO_BLACK, 296, -246, 198, -218, 1},
  };
  static const Box border[6] = {
      {VEXLO_GRAY_50, 296, 246, -296, -246, 20},
      {VEXLO_GRAY_50, 296, 246, -296, 220, 0},  // the menu bar
      {VEXLO_BLACK, 296, 246, -296, -246, 1},
      {VEXLO_BLACK, 286, 220, -286, -236, 1},
      {VEXLO_BLACK, 294, 244, -294, -244, 1},
      {VEXLO_BLACK, 288, 222, -288, -238, 1},
  };
  struct Title {
    int32_t x;
    const char* text;
  };
  static const Title titles[5] = {
      {-207, "File"}, {-115, "Options"}, {-12, "Levels"}, {82, "Scenery"}, {187, "Help"},
  };

  draw_boxes(score_box, 3);
  vexlo_draw_formatted_text(VEXLO_WHITE, -280, -234, 11, "Score: %d", g.score);
  draw_boxes(kills_box, 3);
  vexlo_draw_formatted_text(VEXLO_WHITE, 206, -234, 11, "Kills: %d / %d", g.kills,
                            g.kills_required);
  draw_boxes(border, 6);
  // The five buttons share the bar in thirds of 296 (truncated): -198, -99, 0, 98, 197.
  for (int32_t k = 296; k <= 1480; k += 296) draw_menu_button(k / 3 - 296, 233);
  for (const Title& t : titles) vexlo_draw_text(VEXLO_WHITE, t.x, 226, 11, t.text);
}

void draw_file_menu() {
  static const MenuItem items[3] = {{"New Game", 206}, {"Quit", 184}, {"Resume", 162}};
  draw_drop_down({0, -153, 246, -242, 146, 0}, {VEXLO_BLACK, -155, 246, -240, 148, 1}, -198, items,
                 3, white);
}

void draw_options_menu(int32_t level) {
  static const MenuItem items[5] = {
      {"Easy", 206}, {"Medium", 184}, {"Hard", 162}, {"High Scores", 140}, {"Resume", 118}};
  // A difficulty can be chosen only at level 1.
  auto colour = [level](int i) { return i < 3 && level != 1 ? VEXLO_RED : VEXLO_WHITE; };
  draw_drop_down({0, -54, 246, -143, 104, 0}, {VEXLO_BLACK, -56, 246, -141, 106, 1}, -99, items, 5,
                 colour);
}

void draw_levels_menu(int32_t level) {
  static const MenuItem items[4] = {
      {"Level 5", 206}, {"Level 10", 184}, {"Level 15", 162}, {"Resume", 140}};
  static const int32_t targets[3] = {5, 10, 15};
  // A level jump goes only upward.
  auto colour = [level](int i) { return i < 3 && level >= targets[i] ? VEXLO_RED : VEXLO_WHITE; };
  draw_drop_down({0, 44, 246, -44, 126, 0}, {VEXLO_BLACK, 42, 246, -42, 128, 1}, 0, items, 4,
                 colour);
}

void draw_scenery_menu() {
  static const MenuItem items[7] = {
      {"Day ", 206},          {"Night ", 184}, {"Change Trucks", 162}, {"Change Enemy", 140},
      {"Restore Color", 118}, {"Windows", 96}, {"Resume", 74}};
  draw_drop_down({0, 142, 246, 55, 60, 0}, {VEXLO_BLACK, 140, 246, 57, 62, 1}, 98, items, 7, white);
}

void draw_help(int32_t help_page) {
  static const Box window[3] = {
      {VEXLO_GRAY_50, 150, 80, -150, -80, 0},
      {VEXLO_BLACK, 150, 80, -150, -80, 1},
      {VEXLO_BLACK, 148, 78, -148, -78, 1},
  };
  draw_boxes(window, 3);
  vexlo_draw_text(VEXLO_WHITE, -15, 52, 15, "HELP");
  for (int i = 0; i < 6; ++i) {
    const HelpLine& line = help_lines[i];
    if (help_page == 1) {
      vexlo_draw_text(VEXLO_WHITE, i == 0 ? -110 : -130, line.y, 12, line.page1);
    } else {
      vexlo_draw_text(VEXLO_WHITE, -130, line.y, 12, line.page2);
    }
  }
  draw_menu_button(-50, -60);
  vexlo_draw_text(help_page == 1 ? VEXLO_WHITE : VEXLO_RED, -74, -68, 12, "Next Page");
  draw_menu_button(50, -60);
  vexlo_draw_text(VEXLO_WHITE, 30, -68, 12, "Resume");
}
