// The intro explosion and the title screen, one step per periodic tick of the title phase.
#pragma once

struct Game;

void intro_step(Game& g);
void title_step(Game& g);
void draw_title_planes(Game& g);
void draw_title_screen();
