// Every fixed label fits the box drawn around it, measured with the kit's own text metrics: the
// face that "VEXLO-font" resolves to has to be narrow enough for the layout the game was made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/course.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/title.h"
#include "platform/font.h"
#include "tests/support/draw_capture.h"

namespace {

// Kit coordinates, every edge inclusive (y grows upward).
struct Extent {
  int32_t left, top, right, bottom;
};

enum Screen {
  FRAME,
  FILE_MENU,
  OPTIONS_MENU,
  LEVELS_MENU,
  SCENERY_MENU,
  TITLE_SCREEN,
  HELP_PAGE_1,
  HELP_PAGE_2,
  LEVEL_BANNER,
  GAME_OVER,
  HIGH_SCORES,
};

const char* screen_name(Screen s) {
  static const char* const names[] = {"frame",        "File menu",    "Options menu", "Levels menu",
                                      "Scenery menu", "title screen", "Help page 1",  "Help page 2",
                                      "level banner", "game over",    "high scores"};
  return names[s];
}

// The rows of the high-score window are drawn with values this long: a score of nine digits (far
// beyond what the aircraft tables let a game reach) and a level of three.
constexpr int32_t LONG_SCORE = 999999999;
constexpr int32_t LONG_LEVEL = 999;

// Draws one screen as the game does, in a state that shows each of its labels at its longest.
void draw_screen(Screen s) {
  auto g = std::make_unique<Game>();
  switch (s) {
    case FRAME:
      g->score = -99999;
      g->kills = 9999;
      g->kills_required = 99999;
      draw_frame(*g);
      break;
    case FILE_MENU:
      draw_file_menu();
      break;
    case OPTIONS_MENU:
      draw_options_menu(1);
      break;
    case LEVELS_MENU:
      draw_levels_menu(1);
      break;
    case SCENERY_MENU:
      draw_scenery_menu();
      break;
    case TITLE_SCREEN:
      draw_title_screen();
      break;
    case HELP_PAGE_1:
      draw_help(1);
      break;
    case HELP_PAGE_2:
      draw_help(2);
      break;
    case LEVEL_BANNER:
      g->level = LONG_LEVEL;
      g->kills = 0;
      g->kills_required = 1;
      g->level_banner_passes = 0;
      level_step(*g);
      break;
    case GAME_OVER:
      g->game_over_recorded = 1;
      g->scores_beaten = 2;
      game_over_step(*g);
      break;
    case HIGH_SCORES:
      for (HighScore& entry : g->high_scores) entry = {LONG_SCORE, LONG_LEVEL};
      draw_high_scores(*g);
      break;
  }
}

// A label as drawn (text, size, anchor) and the box around it: the innermost outline the game
// draws there, its own pixels included, so a label may touch that line but not cross it.
struct LabelBox {
  Screen screen;
  const char* label;
  int32_t size, x, y;
  Extent box;
  bool box_is_drawn;  // false: the room a row leaves a label, up to its neighbour or the border
};

// Inside a drop-down button centred on (x, y): the inner of its two outlines.
constexpr Extent button(int32_t x, int32_t y) {
  return {x - 38, y + 7, x + 38, y - 7};
}

constexpr Extent HELP_PANEL = {-148, 78, 148, -78};
constexpr Extent GAME_OVER_WINDOW = {-98, 78, 98, -78};
constexpr Extent HIGH_SCORE_WINDOW = {-98, 98, 98, -98};

// A high-score row: the number, the points up to the level, the level up to the window's edge.
// Rows stand 15 apart, so each has the 15 rows above its anchor.
constexpr Extent row_number(int32_t y) {
  return {-80, y + 15, -61, y + 1};
}
constexpr Extent row_points(int32_t y) {
  return {-60, y + 15, 19, y + 1};
}
constexpr Extent row_level(int32_t y) {
  return {20, y + 15, 97, y + 1};
}

const LabelBox LABELS[] = {
    // The menu bar: each title in its button.
    {FRAME, "File", 11, -207, 226, button(-198, 233), true},
    {FRAME, "Options", 11, -115, 226, button(-99, 233), true},
    {FRAME, "Levels", 11, -12, 226, button(0, 233), true},
    {FRAME, "Scenery", 11, 82, 226, button(98, 233), true},
    {FRAME, "Help", 11, 187, 226, button(197, 233), true},
    // The score and kills boxes, as far as the border drawn over them leaves them visible.
    {FRAME, "Score: -99999", 11, -280, -234, {-285, -218, -198, -235}, false},
    {FRAME, "Kills: 9999 / 99999", 11, 206, -234, {198, -218, 285, -235}, false},
    // The drop-downs: every item's label in its button.
    {FILE_MENU, "New Game", 12, -233, 198, button(-198, 206), true},
    {FILE_MENU, "Quit", 12, -233, 176, button(-198, 184), true},
    {FILE_MENU, "Resume", 12, -233, 154, button(-198, 162), true},
    {OPTIONS_MENU, "Easy", 12, -134, 198, button(-99, 206), true},
    {OPTIONS_MENU, "Medium", 12, -134, 176, button(-99, 184), true},
    {OPTIONS_MENU, "Hard", 12, -134, 154, button(-99, 162), true},
    {OPTIONS_MENU, "High Scores", 12, -134, 132, button(-99, 140), true},
    {OPTIONS_MENU, "Resume", 12, -134, 110, button(-99, 118), true},
    {LEVELS_MENU, "Level 5", 12, -35, 198, button(0, 206), true},
    {LEVELS_MENU, "Level 10", 12, -35, 176, button(0, 184), true},
    {LEVELS_MENU, "Level 15", 12, -35, 154, button(0, 162), true},
    {LEVELS_MENU, "Resume", 12, -35, 132, button(0, 140), true},
    {SCENERY_MENU, "Day ", 12, 63, 198, button(98, 206), true},
    {SCENERY_MENU, "Night ", 12, 63, 176, button(98, 184), true},
    {SCENERY_MENU, "Change Trucks", 12, 63, 154, button(98, 162), true},
    {SCENERY_MENU, "Change Enemy", 12, 63, 132, button(98, 140), true},
    {SCENERY_MENU, "Restore Color", 12, 63, 110, button(98, 118), true},
    {SCENERY_MENU, "Windows", 12, 63, 88, button(98, 96), true},
    {SCENERY_MENU, "Resume", 12, 63, 66, button(98, 74), true},
    // The title screen's buttons.
    {TITLE_SCREEN, "PLAY GAME", 15, -44, -119, {-48, -102, 48, -118}, true},
    {TITLE_SCREEN, "QUIT", 15, -20, -149, {-48, -132, 48, -148}, true},
    // Help: the title, both pages' lines and the two buttons.
    {HELP_PAGE_1, "HELP", 15, -15, 52, HELP_PANEL, true},
    {HELP_PAGE_1, "Welcome to Zanto Korvelim, a challenging game of", 12, -110, 30, HELP_PANEL,
     true},
    {HELP_PAGE_1, "simulated city defense. You have two trucks with which", 12, -130, 18,
     HELP_PANEL, true},
    {HELP_PAGE_1, "you can shoot down aircraft.To select a truck press a key", 12, -130, 6,
     HELP_PANEL, true},
    {HELP_PAGE_1, "from one to four, one being the left most truck. The goal", 12, -130, -6,
     HELP_PANEL, true},
    {HELP_PAGE_1, "of  the  mission  is  to protect  the  city  for as  long  as", 12, -130, -18,
     HELP_PANEL, true},
    {HELP_PAGE_1, "possible. To accomplish this, you must destroy bombers", 12, -130, -30,
     HELP_PANEL, true},
    {HELP_PAGE_1, "Next Page", 12, -74, -68, button(-50, -60), true},
    {HELP_PAGE_1, "Resume", 12, 30, -68, button(50, -60), true},
    {HELP_PAGE_2, "HELP", 15, -15, 52, HELP_PANEL, true},
    {HELP_PAGE_2, "before they disharge their payload. To destroy an aircraf,", 12, -130, 30,
     HELP_PANEL, true},
    {HELP_PAGE_2, "select the truck you want to use and click on the screen ", 12, -130, 18,
     HELP_PANEL, true},
    {HELP_PAGE_2, "where you want it to fire. If the city is totally destroyed,", 12, -130, 6,
     HELP_PANEL, true},
    {HELP_PAGE_2, "you lose. With each successive level, more aircraft will ", 12, -130, -6,
     HELP_PANEL, true},
    {HELP_PAGE_2, "appear and a greater number of kills will  be required to ", 12, -130, -18,
     HELP_PANEL, true},
    {HELP_PAGE_2, "move on. With a high score you can enter the hall of fame.", 12, -130, -30,
     HELP_PANEL, true},
    {HELP_PAGE_2, "Next Page", 12, -74, -68, button(-50, -60), true},
    {HELP_PAGE_2, "Resume", 12, 30, -68, button(50, -60), true},
    // The level banner with a three-digit level.
    {LEVEL_BANNER, "Level 999", 15, -23, -9, {-38, 10, 38, -10}, true},
    // The game-over window with its congratulation.
    {GAME_OVER, "New Game", 12, -75, -68, button(-50, -60), true},
    {GAME_OVER, "Quit", 12, 40, -68, button(50, -60), true},
    {GAME_OVER, "GAME OVER", 30, -90, 20, GAME_OVER_WINDOW, true},
    {GAME_OVER, "Congratulations!", 15, -55, -10, GAME_OVER_WINDOW, true},
    {GAME_OVER, "You got got a high score.", 15, -75, -25, GAME_OVER_WINDOW, true},
    // The high-score window, every row filled with a long score.
    {HIGH_SCORES, "High Scores", 15, -35, 80, HIGH_SCORE_WINDOW, true},
    {HIGH_SCORES, "Back", 12, -10, -92, button(0, -85), true},
    {HIGH_SCORES, "1.)", 12, -80, 60, row_number(60), false},
    {HIGH_SCORES, "2.)", 12, -80, 45, row_number(45), false},
    {HIGH_SCORES, "3.)", 12, -80, 30, row_number(30), false},
    {HIGH_SCORES, "4.)", 12, -80, 15, row_number(15), false},
    {HIGH_SCORES, "5.)", 12, -80, 0, row_number(0), false},
    {HIGH_SCORES, "6.)", 12, -80, -15, row_number(-15), false},
    {HIGH_SCORES, "7.)", 12, -80, -30, row_number(-30), false},
    {HIGH_SCORES, "8.)", 12, -80, -45, row_number(-45), false},
    {HIGH_SCORES, "9.)", 12, -80, -60, row_number(-60), false},
    {HIGH_SCORES, "10.)", 12, -80, -75, row_number(-75), false},
    {HIGH_SCORES, "points: 999999999", 12, -60, 60, row_points(60), false},
    {HIGH_SCORES, "level: 999", 12, 20, 60, row_level(60), false},
    {HIGH_SCORES, "points: 999999999", 12, -60, -75, row_points(-75), false},
    {HIGH_SCORES, "level: 999", 12, 20, -75, row_level(-75), false},
};

// Labels drawn with no box around them.
const char* const FREE_STANDING[] = {"v1.1"};

// The cell a text call covers: its advance width, and the line height's rows directly above the
// anchor's row.
Extent label_extent(const char* label, int32_t size, int32_t x, int32_t y) {
  const int64_t width = font_text_width(FONT_FACE_KIT, size, label, std::strlen(label));
  const int32_t height = font_metrics(FONT_FACE_KIT, size).height;
  return {x, y + height, x + static_cast<int32_t>(width) - 1, y + 1};
}

// Room between a label's cell and its box on each side; negative where the label crosses it.
struct Margins {
  int32_t left, top, right, bottom;
};

Margins margins(const Extent& label, const Extent& box) {
  return {label.left - box.left, box.top - label.top, box.right - label.right,
          label.bottom - box.bottom};
}

// Pixels by which the label runs past its box, 0 when it fits.
int32_t overflow(const Extent& label, const Extent& box) {
  const Margins m = margins(label, box);
  return std::max({0, -m.left, -m.top, -m.right, -m.bottom});
}

struct TextCall {
  std::string label;
  int32_t size, x, y;
};

bool operator==(const TextCall& a, const TextCall& b) {
  return a.label == b.label && a.size == b.size && a.x == b.x && a.y == b.y;
}

// The text and rectangle calls of one drawn screen.
struct Drawn {
  std::vector<TextCall> texts;
  std::vector<Extent> rectangles;  // corners as drawn, normalised
};

Drawn drawn_screen(Screen s) {
  KitSession kit;
  draw_screen(s);
  Drawn drawn;
  for (const std::string& call : kit.calls()) {
    int colour = 0, x = 0, y = 0, size = 0, x2 = 0, y2 = 0, width = 0, used = 0;
    if (std::sscanf(call.c_str(), "text %d %d %d %d \"%n", &colour, &x, &y, &size, &used) == 4 &&
        used > 0 && call.back() == '"') {
      drawn.texts.push_back({call.substr(used, call.size() - used - 1), size, x, y});
    } else if (std::sscanf(call.c_str(), "rectangle %d %d %d %d %d %d", &colour, &x, &y, &x2, &y2,
                           &width) == 6) {
      drawn.rectangles.push_back(
          {std::min(x, x2), std::max(y, y2), std::max(x, x2), std::min(y, y2)});
    }
  }
  return drawn;
}

bool same_extent(const Extent& a, const Extent& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(LabelFit, EveryFixedLabelFitsTheBoxDrawnAroundIt) {
  RecordProperty("face", font_family_name(FONT_FACE_KIT));
  // Labels grow to the right, so the room on the right is the margin worth watching.
  const LabelBox* tightest_right = nullptr;
  const LabelBox* tightest_vertical = nullptr;
  int32_t least_right = INT32_MAX, least_vertical = INT32_MAX;
  for (const LabelBox& row : LABELS) {
    const Extent cell = label_extent(row.label, row.size, row.x, row.y);
    const int32_t over = overflow(cell, row.box);
    if (over > 0) {
      ADD_FAILURE() << screen_name(row.screen) << ": \"" << row.label << "\" (size " << row.size
                    << ") overflows its box by " << over << " pixels in "
                    << font_family_name(FONT_FACE_KIT);
    }
    const Margins m = margins(cell, row.box);
    if (m.right < least_right) least_right = m.right, tightest_right = &row;
    if (std::min(m.top, m.bottom) < least_vertical)
      least_vertical = std::min(m.top, m.bottom), tightest_vertical = &row;
  }
  ASSERT_NE(tightest_right, nullptr);
  RecordProperty("tightest_right",
                 std::string(tightest_right->label) + ": " + std::to_string(least_right) + " px");
  RecordProperty("tightest_vertical", std::string(tightest_vertical->label) + ": " +
                                          std::to_string(least_vertical) + " px");
}

// The table stands for what the game draws: each screen's text calls are exactly its rows (plus
// the free-standing labels), and each box said to be drawn is one of the screen's rectangles.
TEST(LabelFit, TableHoldsEveryLabelEachScreenDrawsAndTheBoxesItDraws) {
  for (int s = FRAME; s <= HIGH_SCORES; ++s) {
    const Screen screen = static_cast<Screen>(s);
    SCOPED_TRACE(screen_name(screen));
    const Drawn drawn = drawn_screen(screen);
    std::vector<TextCall> expected;
    for (const LabelBox& row : LABELS) {
      if (row.screen != screen) continue;
      expected.push_back({row.label, row.size, row.x, row.y});
      if (row.box_is_drawn) {
        const bool found = std::any_of(drawn.rectangles.begin(), drawn.rectangles.end(),
                                       [&](const Extent& r) { return same_extent(r, row.box); });
        EXPECT_TRUE(found) << "no rectangle drawn as the box of \"" << row.label << "\"";
      }
    }
    std::vector<TextCall> texts;
    for (const TextCall& t : drawn.texts) {
      const bool free_standing = std::any_of(std::begin(FREE_STANDING), std::end(FREE_STANDING),
                                             [&](const char* label) { return t.label == label; });
      if (!free_standing) texts.push_back(t);
    }
    // The high-score rows are checked on the first and last rows; the others are alike.
    if (screen == HIGH_SCORES) {
      std::erase_if(texts, [](const TextCall& t) {
        return t.label.rfind("points: ", 0) == 0 || t.label.rfind("level: ", 0) == 0
                   ? t.y != 60 && t.y != -75
                   : false;
      });
    }
    for (const TextCall& e : expected) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), e), texts.end())
          << "\"" << e.label << "\" size " << e.size << " at (" << e.x << "," << e.y
          << ") is not drawn";
    }
    for (const TextCall& t : texts) {
      EXPECT_NE(std::find(expected.begin(), expected.end(), t), expected.end())
          << "\"" << t.label << "\" size " << t.size << " at (" << t.x << "," << t.y
          << ") is drawn but has no row in the table";
    }
  }
}

TEST(LabelFit, OverflowIsCountedInPixelsOnTheSideThatCrosses) {
  const Extent box = {0, 20, 50, 0};
  struct Case {
    Extent label;
    int32_t overflow;
  };
  const Case cases[] = {
      {{0, 20, 50, 0}, 0},   // touching every edge still fits
      {{1, 19, 49, 1}, 0},   // room on every side
      {{0, 20, 53, 0}, 3},   // past the right edge
      {{-2, 20, 50, 0}, 2},  // past the left edge
      {{0, 24, 50, 0}, 4},   // past the top
      {{0, 20, 50, -1}, 1},  // past the bottom
      {{-1, 25, 52, 0}, 5},  // the worst side counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overflow(c.label, box), c.overflow)
        << c.label.left << "," << c.label.top << " to " << c.label.right << "," << c.label.bottom;
  }
}

TEST(LabelFit, LabelCellIsItsAdvanceWidthAndTheLineHeightAboveTheAnchor) {
  const Extent cell = label_extent("Change Enemy", 12, 63, 132);
  EXPECT_EQ(cell.left, 63);
  EXPECT_EQ(cell.bottom, 133);
  EXPECT_EQ(cell.right - cell.left + 1,
            font_text_width(FONT_FACE_KIT, 12, "Change Enemy", std::strlen("Change Enemy")));
  EXPECT_EQ(cell.top - cell.bottom + 1, font_metrics(FONT_FACE_KIT, 12).height);
}

}  // namespace
