// One battle tick and one drawn frame, in a normal game and in the worst case the tables
// allow: every opponent chasing and firing, the bullet and effect tables full.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "combat/effect.h"
#include "combat/game_draw.h"
#include "display/data_objects.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "game/battle_runner.h"
#include "game/world.h"
#include "shell/angles.h"
#include "shell/settings.h"

namespace {

constexpr unsigned SEED = 2024;
constexpr int WARM_UP_TICKS = 1500;  // pickups out, first fights begun

void load_data()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    settings = default_settings();
    build_angle_tables();
    const char *path = getenv("KESTRAWN_GAME_DAT");
    game_data = battle_load_data(path ? path : "game.dat");
    small_font = static_cast<FONT *>(game_data[OBJ_SMALL_FONT].dat);
    build_star_layers();
}

// Every opponent in a ring 100 px around the player on open floor, chasing and facing it;
// all bullet slots but one shot per opponent in flight; every effect slot bursting.
void make_worst_case(battle *b)
{
    world *w = b->w;
    actor &p = w->actors[0];
    p.x = p.y = 1024;
    p.health = 1000000;  // stays alive: the tick keeps its full load
    circlefill(w->map, 1024, 1024, 400, w->floor_value);
    for (int i = 1; i < w->actor_count; i++) {
        actor &o = w->actors[i];
        int a = (i * 4) % 256;
        o.x = p.x + 100 * sin_table[a];
        o.y = p.y - 100 * cos_table[a];
        o.angle = (float)((a + 128) % 256);
        o.health = 1000000;
        o.chasing = 1;
        o.goal_x = p.x;
        o.goal_y = p.y;
        o.goal_timer = 800;
        o.fire_cooldown = 0;
        o.ammo[0] = 200;
    }
    w->camera[0] = p.x;
    w->camera[1] = p.y;
    srand(7);
    w->bullet_count = w->bullet_capacity - (w->actor_count - 1);
    for (int i = 0; i < w->bullet_count; i++) {
        bullet &bl = w->bullets[i];
        std::memset(&bl, 0, sizeof bl);
        bl.kind = 0;
        bl.sprite = OBJ_BULLET;
        bl.x = p.x - 150 + rand() % 300;
        bl.y = p.y - 150 + rand() % 300;
        bl.angle = (float)(rand() % 256);
        bl.speed = 0.5f;
        bl.speed_factor = 1;
        bl.life = -1;
        bl.damage = 1;
        bl.owner = 1 + i % (w->actor_count - 1);
    }
    BITMAP *picture = static_cast<BITMAP *>(game_data[OBJ_OPPONENT].dat);
    for (int i = w->effect_count; i < w->effect_capacity; i++)
        spawn_effect(&w->effects[i], picture, (int)p.x - 150 + rand() % 300, (int)p.y - 150 + rand() % 300);
    w->effect_count = w->effect_capacity;
}

// A copy of everything a tick changes, to put the worst case back before each tick.
struct snapshot {
    std::vector<actor> actors;
    std::vector<bullet> bullets;
    std::vector<std::vector<particle>> particles;
    int bullet_count, effect_count, alive_count;

    explicit snapshot(const world *w)
        : actors(w->actors, w->actors + w->actor_count), bullets(w->bullets, w->bullets + w->bullet_capacity),
          bullet_count(w->bullet_count), effect_count(w->effect_count), alive_count(w->alive_count)
    {
        for (int i = 0; i < w->effect_count; i++)
            particles.emplace_back(w->effects[i].particles, w->effects[i].particles + w->effects[i].count);
    }
    void restore(world *w) const
    {
        std::copy(actors.begin(), actors.end(), w->actors);
        std::copy(bullets.begin(), bullets.end(), w->bullets);
        // Removal moves effects around: put every block back into its own slot.
        for (int i = 0; i < w->effect_count; i++)
            free_effect(&w->effects[i]);
        for (int i = 0; i < effect_count; i++) {
            effect &e = w->effects[i];
            e.count = (int)particles[i].size();
            e.particles = static_cast<particle *>(malloc(sizeof(particle) * e.count));
            std::copy(particles[i].begin(), particles[i].end(), e.particles);
        }
        w->bullet_count = bullet_count;
        w->effect_count = effect_count;
        w->alive_count = alive_count;
        w->game_over = 0;
    }
};

void BM_battle_tick_normal(benchmark::State &state)
{
    load_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT);
    battle_run(&b, WARM_UP_TICKS);
    for (auto _ : state)
        battle_step(&b);
    state.counters["bullets"] = b.w->bullet_count;
    state.counters["effects"] = b.w->effect_count;
    battle_end(&b);
}

void BM_battle_tick_worst(benchmark::State &state)
{
    load_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT);
    make_worst_case(&b);
    snapshot s(b.w);
    int fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.restore(b.w);
        state.ResumeTiming();
        battle_step(&b);
        fired = b.w->bullet_count;
    }
    state.counters["bullets_after"] = fired;
    state.counters["effects"] = b.w->effect_count;
    battle_end(&b);
}

void BM_draw_frame_normal(benchmark::State &state)
{
    load_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT);
    battle_run(&b, WARM_UP_TICKS);
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    for (auto _ : state)
        draw_world(target, b.w);
    destroy_bitmap(target);
    battle_end(&b);
}

void BM_draw_frame_worst(benchmark::State &state)
{
    load_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT);
    make_worst_case(&b);
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    for (auto _ : state)
        draw_world(target, b.w);
    destroy_bitmap(target);
    battle_end(&b);
}

}  // namespace

BENCHMARK(BM_battle_tick_normal)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_battle_tick_worst)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_draw_frame_normal)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_draw_frame_worst)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
