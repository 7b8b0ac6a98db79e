// The New Game and Continue Game screens: the battle's rules run them, the view draws them.
#include "shell/game_screens.h"

#include "core/settings.h"
#include "input/controller.h"
#include "session/battle_session.h"
#include "session/game_states.h"
#include "view/controls_card.h"
#include "view/end_figures.h"
#include "view/game_draw.h"
#include "view/hit_marks.h"
#include "world/world.h"

// Fills in the two battle screens' states, which share logic, deinit and drawing and differ only
// in id and init. A frame draws the battle in play first and then the overlays switched on in the
// settings, in a fixed order that leaves the controls card on top.
void draw_battle_screen(BITMAP *target)
{
    const world *w = battle_in_play();
    draw_game(target, w);
    // draw_game is called even without a world, but the overlays below read w->tick_rate, so a
    // null must stop here.
    if (!w)
        return;
    if (settings.hit_marks)
        draw_hit_marks(target, w, w->tick_rate);
    if (settings.end_figures)
        draw_end_figures(target, w, w->tick_rate);
    if (settings.controls_card && controls_card_ticks_left() > 0)
        draw_controls_card(target, selected_controller());
}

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
    s->draw = draw_battle_screen;
}

void continue_game_state(state *s)
{
    s->id = continue_game_id;
    s->init = continue_game_init;
    s->deinit = game_deinit;
    s->logic = game_logic;
    s->draw = draw_battle_screen;
}
