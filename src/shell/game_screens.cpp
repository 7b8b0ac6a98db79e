// The New Game and Continue Game screens: the battle's rules run them, the view draws them.
#include "shell/game_screens.h"

#include "battle/game_states.h"
#include "view/game_draw.h"

namespace {

int new_game_id()
{
    return STATE_NEW_GAME;
}

int continue_game_id()
{
    return STATE_CONTINUE_GAME;
}

}  // namespace

void new_game_state(state *s)
{
    s->id = new_game_id;
    s->init = new_game_init;
    s->deinit = game_deinit;
    s->logic = game_logic;
    s->draw = draw_game;
}

void continue_game_state(state *s)
{
    s->id = continue_game_id;
    s->init = continue_game_init;
    s->deinit = game_deinit;
    s->logic = game_logic;
    s->draw = draw_game;
}
