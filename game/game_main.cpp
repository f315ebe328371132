// Game main stub.
#include "game/game.h"

int game_main(void*, void*, const char*, int) { return 0; }
Game& game_record() { static Game g; return g; }
void game_init(Game& g) { g = Game(); }
void title_phase(Game&) {}
void play_phase(Game&) {}
void handle_click(Game&, int32_t, int32_t) {}
void handle_key(Game&, char) {}
void truck_step(Game&) {}
void run_pass(Game&) {}
