// The drawn frame, drop-down menus and Help window.
#include "game/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/buttons.h"
#include "game/game.h"
#include "game/menu_items.h"
#include "tests/support/draw_capture.h"

namespace {

// Checks menu, frame and help drawing by comparing recorded drawing calls, one string per call,
// with expected text, so position, size, colour number and label are pinned together. The
// fixture's KitSession holds the record, and a test reads it with calls() or takes it with
// take_calls(). Where order matters the whole list or fixed indices are compared; elsewhere
// contains() looks for one exact string anywhere in the list. The last test draws nothing and
// instead holds the button tables against each other, drawn centre against click area.
bool contains(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// GoogleTest builds a new fixture object for each test, so no test sees the calls of the one
// before and indices can count from zero.
class MenusTest : public ::testing::Test {
 protected:
  KitSession kit;
};

TEST_F(MenusTest, MenuButtonIsTwoOutlines) {
  // The arguments are the button's centre. The outer outline reaches 40 sideways and 9 up and
  // down: -198 + 40 = -158, -198 - 40 = -238, 233 + 9 = 242, 233 - 9 = 224. The inner one is 2
  // smaller on each side.
  draw_menu_button(-198, 233);
  const std::vector<std::string> expected = {"rectangle 0 -158 242 -238 224 1",
                                             "rectangle 0 -160 240 -236 226 1"};
  EXPECT_EQ(kit.calls(), expected);
}

TEST_F(MenusTest, FrameShowsANegativeScoreAndTheKillsOfTheLevel) {
  auto g = std::make_unique<Game>();
  g->score = -15;
  g->kills = 3;
  g->kills_required = 5;
  draw_frame(*g);
  const std::vector<std::string>& calls = kit.calls();
  // The sum follows the drawing order: four calls ending in the score, four ending in the kills,
  // six more, two outlines for each of five buttons, then five titles. ASSERT stops here because
  // the indices below and calls.end() - 5 need the full list.
  ASSERT_EQ(calls.size(), 4u + 4u + 6u + 10u + 5u);
  EXPECT_EQ(calls[0], "rectangle 22 -296 -246 -196 -216 0");
  EXPECT_EQ(calls[3], "text 1 -280 -234 11 \"Score: -15\"");
  EXPECT_EQ(calls[7], "text 1 206 -234 11 \"Kills: 3 / 5\"");
  EXPECT_EQ(calls[8], "rectangle 22 296 246 -296 -246 20");
  EXPECT_EQ(calls[9], "rectangle 22 296 246 -296 220 0");
  // Buttons at -198, -99, 0, 98, 197, then the five titles.
  EXPECT_EQ(calls[14], "rectangle 0 -158 242 -238 224 1");
  // A button takes two calls, so the outer outlines stand at indices 14, 16, 18, 20 and 22.
  EXPECT_EQ(calls[16], "rectangle 0 -59 242 -139 224 1");
  EXPECT_EQ(calls[18], "rectangle 0 40 242 -40 224 1");
  EXPECT_EQ(calls[20], "rectangle 0 138 242 58 224 1");
  EXPECT_EQ(calls[22], "rectangle 0 237 242 157 224 1");
  const std::vector<std::string> titles(calls.end() - 5, calls.end());
  const std::vector<std::string> expected = {
      "text 1 -207 226 11 \"File\"", "text 1 -115 226 11 \"Options\"",
      "text 1 -12 226 11 \"Levels\"", "text 1 82 226 11 \"Scenery\"", "text 1 187 226 11 \"Help\""};
  EXPECT_EQ(titles, expected);
}

// The first number of a text call is its colour: 2 is the red of a label that does not answer, 1
// the ordinary colour.
struct LabelCase {
  int32_t level;
  const char* label_call;
};

TEST_F(MenusTest, LabelsThatDoNotAnswerAtTheLevelAreRed) {
  const LabelCase options[] = {
      {1, "text 1 -134 198 12 \"Easy\""},        {1, "text 1 -134 154 12 \"Hard\""},
      {2, "text 2 -134 198 12 \"Easy\""},        {7, "text 2 -134 176 12 \"Medium\""},
      {7, "text 1 -134 132 12 \"High Scores\""}, {7, "text 1 -134 110 12 \"Resume\""}};
  for (const LabelCase& c : options) {
    // Without this, a label drawn for an earlier case could satisfy a later one, such as "High
    // Scores" from level 1 at level 7.
    kit.clear_calls();
    draw_options_menu(c.level);
    EXPECT_TRUE(contains(kit.calls(), c.label_call)) << c.label_call;
  }
  // Level 15 is still ordinary at level 7 but red at 15, so a label equal to the current level
  // already counts as reached. Resume stays ordinary.
  const LabelCase levels[] = {
      {7, "text 2 -35 198 12 \"Level 5\""},   {7, "text 1 -35 176 12 \"Level 10\""},
      {7, "text 1 -35 154 12 \"Level 15\""},  {1, "text 1 -35 198 12 \"Level 5\""},
      {15, "text 2 -35 154 12 \"Level 15\""}, {15, "text 1 -35 132 12 \"Resume\""}};
  for (const LabelCase& c : levels) {
    kit.clear_calls();
    draw_levels_menu(c.level);
    EXPECT_TRUE(contains(kit.calls(), c.label_call)) << c.label_call;
  }
}

TEST_F(MenusTest, DropDownIsAPanelWithTwoOutlinesThenItsItems) {
  draw_file_menu();
  // Three calls make the panel, then each item adds two outlines and its text. Item centres step
  // down by 22 (206, 184, 162), and the text starts 8 below the centre: 206 - 8 = 198.
  const std::vector<std::string> expected = {
      "rectangle 22 -153 246 -242 146 0", "rectangle 0 -153 246 -242 146 1",
      "rectangle 0 -155 246 -240 148 1",  "rectangle 0 -158 215 -238 197 1",
      "rectangle 0 -160 213 -236 199 1",  "text 1 -233 198 12 \"New Game\"",
      "rectangle 0 -158 193 -238 175 1",  "rectangle 0 -160 191 -236 177 1",
      "text 1 -233 176 12 \"Quit\"",      "rectangle 0 -158 171 -238 153 1",
      "rectangle 0 -160 169 -236 155 1",  "text 1 -233 154 12 \"Resume\""};
  EXPECT_EQ(kit.calls(), expected);
}

TEST_F(MenusTest, SceneryLabelsKeepTheirTrailingBlanks) {
  draw_scenery_menu();
  // The blank before the closing quote is part of the label; contains() compares whole strings, so
  // trimming the label would fail here.
  EXPECT_TRUE(contains(kit.calls(), "text 1 63 198 12 \"Day \""));
  EXPECT_TRUE(contains(kit.calls(), "text 1 63 176 12 \"Night \""));
  EXPECT_TRUE(contains(kit.calls(), "text 1 63 66 12 \"Resume\""));
}

TEST_F(MenusTest, HelpPagesShowTheirTextsAndNextPageTurnsRedOnPageTwo) {
  draw_help(1);
  // The size comparison at the end only works because take_calls() leaves the record empty for
  // page two.
  std::vector<std::string> page1 = kit.take_calls();
  EXPECT_TRUE(contains(page1, "text 1 -15 52 15 \"HELP\""));
  EXPECT_TRUE(
      contains(page1, "text 1 -110 30 12 \"Welcome to Zanto Korvelim, a challenging game of\""));
  EXPECT_TRUE(contains(
      page1,
      "text 1 -130 -18 12 \"of  the  mission  is  to protect  the  city  for as  long  as\""));
  EXPECT_TRUE(contains(page1, "text 1 -74 -68 12 \"Next Page\""));
  EXPECT_TRUE(contains(page1, "text 1 30 -68 12 \"Resume\""));

  draw_help(2);
  std::vector<std::string> page2 = kit.take_calls();
  EXPECT_TRUE(contains(
      page2, "text 1 -130 30 12 \"before they disharge their payload. To destroy an aircraf,\""));
  EXPECT_TRUE(contains(
      page2, "text 1 -130 18 12 \"select the truck you want to use and click on the screen \""));
  // Same place and text as on page one, with only the colour changed from 1 to 2.
  EXPECT_TRUE(contains(page2, "text 2 -74 -68 12 \"Next Page\""));
  EXPECT_EQ(page1.size(), page2.size());
}

// A row whose drawn place and click area were typed apart would leave a button that cannot be
// clicked where it stands.
TEST(ButtonRows, EveryButtonAndMenuItemAnswersAClickAtTheCentreOfItsOutline) {
  // The list is kept by hand: a new button is covered only once its address is added here.
  const Button* buttons[] = {&MENU_BAR[FILE_TITLE],
                             &MENU_BAR[OPTIONS_TITLE],
                             &MENU_BAR[LEVELS_TITLE],
                             &MENU_BAR[SCENERY_TITLE],
                             &MENU_BAR[HELP_TITLE],
                             &HELP_NEXT_PAGE,
                             &HELP_RESUME,
                             &GAME_OVER_NEW_GAME,
                             &GAME_OVER_QUIT,
                             &HIGH_SCORES_BACK,
                             &TITLE_PLAY_GAME,
                             &TITLE_QUIT};
  for (const Button* b : buttons) {
    EXPECT_TRUE(inside(b->click, b->centre.x, b->centre.y)) << b->label;
  }
  // The items are reached through a pointer, which carries no length, so the count travels with
  // it.
  struct Menu {
    const MenuItemRow* items;
    int count;
    MenuTitle title;
  };
  const Menu menus[] = {{FILE_MENU_ITEMS, FILE_ITEM_COUNT, FILE_TITLE},
                        {OPTIONS_MENU_ITEMS, OPTIONS_ITEM_COUNT, OPTIONS_TITLE},
                        {LEVELS_MENU_ITEMS, LEVELS_ITEM_COUNT, LEVELS_TITLE},
                        {SCENERY_MENU_ITEMS, SCENERY_ITEM_COUNT, SCENERY_TITLE}};
  for (const Menu& m : menus) {
    for (int i = 0; i < m.count; ++i) {
      const MenuItemRow& item = m.items[i];
      EXPECT_TRUE(inside(item.click, item.drawn.x, item.drawn.y)) << item.label;
      // Items hang straight below their title, so both must share one centre x.
      EXPECT_EQ(item.drawn.x, MENU_BAR[m.title].centre.x) << item.label;
    }
  }
}

}  // namespace
