// The drawn frame, menu bar, drop-down menus and Help window.
#include "game/menus.h"

#include <vexlo/vexlo.h>

#include <cstdint>

#include "game/buttons.h"
#include "game/game.h"
#include "game/menu_items.h"

namespace {

// A rectangle given by two opposite corners; width 0 fills it.
struct Box {
  int32_t colour;
  int32_t x1, y1, x2, y2;
  // The frame uses 20 for its grey border and 1 for the black outlines.
  int32_t width;
};

// Boxes are drawn in array order, so a later one lies over an earlier one; draw_frame's list
// relies on this to keep its black lines on top of the grey.
void draw_boxes(const Box* boxes, int count) {
  for (int i = 0; i < count; ++i) {
    const Box& b = boxes[i];
    vexlo_draw_rectangle(b.colour, b.x1, b.y1, b.x2, b.y2, b.width);
  }
}

// Draws a drop-down: the panel with two outlines, then each item's button and label; an item
// that does not answer at the level has a red label.
template <int N>
void draw_drop_down(const Rect& panel, const Rect& inner_outline, const MenuItemRow (&items)[N],
                    int32_t level) {
  // The panel is filled, so it has to come before the buttons and labels or it would cover them.
  draw_panel(panel, inner_outline);
  for (const MenuItemRow& item : items) {
    draw_menu_button(item.drawn.x, item.drawn.y);
    // This is the same test that answers() makes, so a red label and a dead click cannot disagree
    // about the level.
    const int32_t colour = item.answers_at(level) ? VEXLO_WHITE : VEXLO_RED;
    vexlo_draw_text(colour, item.drawn.x - 35, item.drawn.y - 8, 12, item.label);
  }
}

// Both pages share one y per line, so turning the page leaves the lines where they were.
struct HelpLine {
  int32_t y;
  const char* page1;
  const char* page2;
};

// The texts stand exactly as the game has always shown them, blanks and spelling included.
constexpr HelpLine HELP_LINES[6] = {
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

// The fill comes first, since it would hide both outlines if it were drawn after them.
void draw_panel(const Rect& panel, const Rect& inner_outline) {
  vexlo_draw_rectangle(VEXLO_GRAY_50, panel.x1, panel.y1, panel.x2, panel.y2, 0);
  vexlo_draw_rectangle(VEXLO_BLACK, panel.x1, panel.y1, panel.x2, panel.y2, 1);
  vexlo_draw_rectangle(VEXLO_BLACK, inner_outline.x1, inner_outline.y1, inner_outline.x2,
                       inner_outline.y2, 1);
}

// For example, 150 and 80 give a panel from (150, 80) to (-150, -80) and an inner outline from
// (148, 78) to (-148, -78). Both halves must be larger than 2, or the inner corners meet or cross.
void draw_centred_panel(int32_t half_width, int32_t half_height) {
  draw_panel({half_width, half_height, -half_width, -half_height},
             {half_width - 2, half_height - 2, 2 - half_width, 2 - half_height});
}

// Only outlines are drawn, so whatever lies beneath shows through and must be drawn earlier. An
// item centred at y 206 spans 197 to 215 and the next one, at 184, spans 175 to 193, which leaves
// 4 between them.
void draw_menu_button(int32_t x, int32_t y) {
  const Box boxes[2] = {
      {VEXLO_BLACK, x + 40, y + 9, x - 40, y - 9, 1},
      {VEXLO_BLACK, x + 38, y + 7, x - 38, y - 7, 1},
  };
  draw_boxes(boxes, 2);
}

void draw_button(const Button& button, int32_t label_colour) {
  draw_menu_button(button.centre.x, button.centre.y);
  vexlo_draw_text(label_colour, button.label_at.x, button.label_at.y, 12, button.label);
}

void draw_frame(const Game& g) {
  static constexpr Box BORDER[6] = {
      {VEXLO_GRAY_50, 296, 246, -296, -246, 20},
      {VEXLO_GRAY_50, 296, 246, -296, 220, 0},  // the menu bar
      {VEXLO_BLACK, 296, 246, -296, -246, 1},
      {VEXLO_BLACK, 286, 220, -286, -236, 1},
      {VEXLO_BLACK, 294, 244, -294, -244, 1},
      {VEXLO_BLACK, 288, 222, -288, -238, 1},
  };
  // The score and kills panels reach the frame's outer corners, so they are drawn before the
  // border, which then goes over the edges they share with it.
  draw_panel({-296, -246, -196, -216}, {-296, -246, -198, -218});
  vexlo_draw_formatted_text(VEXLO_WHITE, -280, -234, 11, "Score: %d", g.score);
  draw_panel({296, -246, 196, -216}, {296, -246, 198, -218});
  vexlo_draw_formatted_text(VEXLO_WHITE, 206, -234, 11, "Kills: %d / %d", g.kills,
                            g.kills_required);
  draw_boxes(BORDER, 6);
  // The titles follow the boxes because the menu bar among them is a filled rectangle that would
  // hide them.
  for (const Button& title : MENU_BAR) draw_menu_button(title.centre.x, title.centre.y);
  for (const Button& title : MENU_BAR) {
    vexlo_draw_text(VEXLO_WHITE, title.label_at.x, title.label_at.y, 11, title.label);
  }
}

// Level 0 is a placeholder: each File item uses any_level, which ignores it. An item with a level
// condition would need the real level passed in, as draw_options_menu does.
void draw_file_menu() {
  draw_drop_down({-153, 246, -242, 146}, {-155, 246, -240, 148}, FILE_MENU_ITEMS, 0);
}

void draw_options_menu(int32_t level) {
  draw_drop_down({-54, 246, -143, 104}, {-56, 246, -141, 106}, OPTIONS_MENU_ITEMS, level);
}

// At level 12, for example, "Level 5" and "Level 10" are red and "Level 15" is white. The panel's
// bottom, 126, is set by hand to lie below the last button, which ends at 131, so another item
// needs a lower panel.
void draw_levels_menu(int32_t level) {
  draw_drop_down({44, 246, -44, 126}, {42, 246, -42, 128}, LEVELS_MENU_ITEMS, level);
}

void draw_scenery_menu() {
  draw_drop_down({142, 246, 55, 60}, {140, 246, 57, 62}, SCENERY_MENU_ITEMS, 0);
}

// Any page number other than 1 shows the second page. Only the first line of page 1 is indented,
// starting at -110 instead of -130.
void draw_help(int32_t help_page) {
  draw_centred_panel(150, 80);
  vexlo_draw_text(VEXLO_WHITE, -15, 52, 15, "HELP");
  for (int i = 0; i < 6; ++i) {
    const HelpLine& line = HELP_LINES[i];
    if (help_page == 1) {
      vexlo_draw_text(VEXLO_WHITE, i == 0 ? -110 : -130, line.y, 12, line.page1);
    } else {
      vexlo_draw_text(VEXLO_WHITE, -130, line.y, 12, line.page2);
    }
  }
  // Red marks that no page follows the second; the button itself is drawn on both pages.
  draw_button(HELP_NEXT_PAGE, help_page == 1 ? VEXLO_WHITE : VEXLO_RED);
  draw_button(HELP_RESUME, VEXLO_WHITE);
}
