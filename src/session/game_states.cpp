// The battle screen, New Game and Continue Game: the glue around the rules' tick. It hands
// the selected controller's inputs (polled by the main loop) to the tick, steps the stars,
// plays the tick's sounds and tunes, and leaves on a press of Escape, or of Button B once the
// game is over. The rules run headless: this screen plays, polls and draws for them.
#include "session/game_states.h"

#include <allegro.h>

#include <cstdlib>
#include <ctime>

#include "audio/music.h"
#include "audio/sound.h"
#include "battle/battle_tick.h"
#include "battle/world_setup.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "core/state.h"
#include "display/palette.h"
#include "display/progress_bar.h"
#include "display/stars.h"
#include "input/controller.h"
#include "input/key_events.h"
#include "replay/replays.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"
#include "session/internal/battle_takeover.h"
#include "session/internal/ways_in.h"
#include "world/world.h"

namespace {

// Set by the command line for the next New Game; consumed by it.
bool seed_given = false;
unsigned given_seed = 0;
int given_opponents = 0;  // 0: none given

constexpr int CONTROLS_CARD_SECONDS = 6;
int card_ticks_left = 0;  // the controls card's ticks to go over the battle

bool any_held(const controller *c)
{
    for (int i = 0; i < INPUT_COUNT; i++)
        if (c->held.held[i])
            return true;
    return false;
}

SAMPLE *ambience()
{
    return game_data ? static_cast<SAMPLE *>(game_data[OBJ_SND_AMBIENCE].dat) : nullptr;
}

int tune_of(int battle_tune)
{
    return battle_tune == BATTLE_TUNE_VICTORY ? TUNE_VICTORY : TUNE_DEFEAT;
}

}  // namespace

int controls_card_ticks_left()
{
    return card_ticks_left;
}

void give_next_battle_seed(unsigned seed)
{
    seed_given = true;
    given_seed = seed;
}

void give_next_battle_opponents(int opponents)
{
    given_opponents = opponents;
}

void start_game_ambience()
{
    SAMPLE *s = ambience();
    if (s && sample_player)
        sample_player(s, 255, 128, 1000, 1);
}

int battle_tune(const world *w)
{
    if (!w || w->game_over == GAME_RUNNING)
        return TUNE_BATTLE;
    return w->game_over == GAME_WON ? TUNE_VICTORY : TUNE_DEFEAT;
}

void play_battle_events(const world *w, bool sounds)
{
    for (int i = 0; i < w->events.count; i++) {
        const battle_event &e = w->events.list[i];
        if (e.kind == BATTLE_EVENT_SOUND && sounds)
            play_sound(e.id, e.volume, e.pan, e.frequency, 0);
        else if (e.kind == BATTLE_EVENT_TUNE)
            music_play(tune_of(e.id));
    }
}

void new_game_init()
{
    apply_colour_adjustment();  // the menus may have shown a readable stand-in
    music_stop();
    save_battle_recording();
    settle_paused_replay();  // a battle kept from an earlier run is replaced

    // The seed comes from the command line once, else from the menus' stream.
    unsigned seed = seed_given ? given_seed : static_cast<unsigned>(std::rand());
    seed_given = false;
    int opponents = given_opponents ? given_opponents : settings.opponents;
    given_opponents = 0;
    if (opponent_count_index(opponents) < 0)
        opponents = DEFAULT_OPPONENTS;

    // Out of memory: no world, no game running; the logic returns to the main menu.
    if (!start_new_battle(seed, opponents, {settings.logic_framerate, game_data},
                          draw_terrain_progress, nullptr, std::time(nullptr)))
        return;

    start_game_ambience();
    music_play(TUNE_BATTLE);
    card_ticks_left = CONTROLS_CARD_SECONDS * settings.logic_framerate;
}

namespace {

void sound_of_continued_battle()
{
    start_game_ambience();
    // Back from watching how it ended, a battle's own end tune goes on.
    music_play(battle_tune(battle_in_play()));
}

// Try again from before the end: the battle's music and ambience as when continued.
void sound_of_taken_over_battle()
{
    game_deinit();  // stops the ambience, which starts again once
    start_game_ambience();
    music_play(TUNE_BATTLE);
}

}  // namespace

void continue_game_init()
{
    card_ticks_left = 0;
    apply_colour_adjustment();
    // Back from the watch of its end, the battle comes back as it was left. From the menu, with
    // no battle paused, the one kept when the program last ended is rebuilt, as long work
    // before the screen shows; if it cannot be, there is no world and game_logic returns to the
    // main menu.
    if (session_record().watching_end)
        return_from_watch();
    else if (continue_from_menu(draw_terrain_progress, nullptr, sound_of_continued_battle))
        return;
    sound_of_continued_battle();
}

void game_deinit()
{
    if (SAMPLE *s = ambience())
        stop_sample(s);
}

int game_logic()
{
    battle_session &session = session_record();
    world *w = session.w;
    if (!w)
        return STATE_MAIN_MENU;  // New Game could not build a world
    controller *c = selected_controller();

    step_star_layers();
    if (w->game_over != GAME_RUNNING)
        session.running = false;
    // Without a controller the player holds nothing, as a replay of the battle will.
    static const input_set nothing_held{};
    const input_set *given =
        w->game_over == GAME_RUNNING ? (c ? &c->held : &nothing_held) : nullptr;
    battle_tick(w, given);
    record_battle_tick(w, given);
    play_battle_events(w);
    if (card_ticks_left > 0)
        card_ticks_left = c && any_held(c) ? 0 : card_ticks_left - 1;

    // Every way out is a press made here: a key held through the end of the battle (Button B
    // as the fighter dies, Escape still down after a watch) is no press.
    const bool on_end_box = !session.running;
    const bool leave =
        key_pressed_this_tick(KEY_ESC) || (on_end_box && c && c->pressed.held[INPUT_BUTTON_B]);
    const bool watch = on_end_box && !leave && key_pressed_this_tick(KEY_W);
    const bool take_over = on_end_box && !leave && key_pressed_this_tick(KEY_T);
    if (leave || watch)
        save_battle_recording_soon();
    if (watch) {
        leave_battle_for_watch();
        return STATE_WATCH_END;
    }
    // Between this tick and the next, the loop rebuilds the battle ten seconds back.
    if (take_over)
        queue_take_over(draw_terrain_progress, nullptr, std::time(nullptr),
                        sound_of_taken_over_battle);
    return leave ? STATE_MAIN_MENU : session.screen_state;
}
