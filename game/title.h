// The intro explosion and the title screen. title_event calls these on each periodic tick of the
// title phase: draw_title_screen once the title is ready, then intro_step while the intro runs
// and title_step after it.
#pragma once

struct Game;

void intro_step(Game& g);
void title_step(Game& g);
// Draws the two title planes and moves them toward the centre. Not only draws: once a plane
// has reached the centre it sets title_ready, which shows the buttons and lets them answer.
void draw_title_planes(Game& g);
void draw_title_screen();
// Ends the intro and the title's build-up at once, as they stand when the planes have met; the
// flashes not yet shown still take their random numbers, so the game that follows is the same.
void skip_to_title(Game& g);
