// A game's course: new game, levels, game over and the high-score table.
#pragma once

struct Game;

// Resets the game and builds a new city.
void new_game(Game& g);
void generate_mountains(Game& g);
// Level-up test, banner, aircraft counts, kills required; once per pass.
void level_step(Game& g);
// Sets game_over when no building stands, then runs game_over_step while game_over is 1.
void game_over_test(Game& g);
void game_over_step(Game& g);
// Offers the score to the high-score table (the first step of game_over_step).
void offer_high_score(Game& g);
void draw_high_scores(const Game& g);
