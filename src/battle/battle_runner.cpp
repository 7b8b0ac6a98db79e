// Headless battles: a seeded New Game world driven by the rules' tick with scripted or
// decided player inputs, a checksum of the world, and stand-in data when game.dat is absent.
#include "battle/battle_runner.h"

#include <cstdlib>
#include <cstring>

#include "battle/battle_tick.h"
#include "battle/opponent.h"
#include "battle/opponent_pilot.h"
#include "battle/world_setup.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "world/world.h"

namespace {

// Successive calls continue from the same h, so the result depends on the order of the fields but
// not on how a block is split between calls.
struct fnv1a {
    uint64_t h = 1469598103934665603ull;

    void bytes(const void *data, size_t n)
    {
        // Unsigned, because a negative plain char would sign-extend and flip the upper bits of h.
        const unsigned char *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }

    void value(int v) { bytes(&v, sizeof v); }
};

// The records hashed whole must hold no padding and no pointers.
static_assert(sizeof(actor) % 4 == 0 && sizeof(pickup) == 6 * 4 && sizeof(bullet) == 11 * 4 &&
                  sizeof(particle) == 7 * 4,
              "checksummed records are plain 32-bit fields");

}  // namespace

// Whatever b held is overwritten, not released: end a running battle before starting another in
// the same struct. After a return of 0, b->w is null and must not be stepped.
int battle_start(battle *b, unsigned seed, int pilot, battle_script script, void *script_context,
                 int opponents)
{
    std::memset(b, 0, sizeof *b);
    b->pilot = pilot;
    b->script = script;
    b->script_context = script_context;
    opponent_pilot_start(&b->own_pilot, seed);

    b->w = battle_world_create(seed, opponents, {settings.logic_framerate, game_data}, nullptr,
                               nullptr);
    return b->w ? 1 : 0;
}

void battle_step(battle *b)
{
    world *w = b->w;
    // Cleared each tick so no button stays held from the last one; a script sets only what it
    // wants held.
    std::memset(&b->input, 0, sizeof b->input);
    if (b->pilot == PILOT_SCRIPT) {
        if (b->script)
            b->script(b->tick, &b->input, b->script_context);
    } else if (b->pilot == PILOT_OPPONENT) {
        opponent_pilot_decide(&b->own_pilot, w, &b->input);
    } else if (w->game_over == GAME_RUNNING) {
        // Decided before the tick, as a controller is polled before the logic runs.
        if (const actor *target = nearest_opponent(w))
            decide_opponent(&w->actors[0], w, target, &w->rng, &b->input);
    }
    battle_tick(w, &b->input);
    b->tick++;
}

// Each step clears the events of the one before, so only the last tick's remain afterwards; a
// caller that needs them all must call battle_step itself.
void battle_run(battle *b, int ticks)
{
    for (int i = 0; i < ticks; i++)
        battle_step(b);
}

void battle_end(battle *b)
{
    battle_world_destroy(b->w);
    b->w = nullptr;
}

// Leaves out w->rng and w->figures, so equal checksums do not prove that those agree. The actors
// are hashed whole, the dead ones included, so a new field in that record changes the result.
uint64_t world_checksum(const world *w)
{
    fnv1a f;
    f.value(w->actor_count);
    f.value(w->alive_count);
    f.value(w->pickup_count);
    f.value(w->bullet_count);
    f.value(w->effect_count);
    f.value(w->game_over);
    f.bytes(w->camera, 2 * sizeof(float));
    f.bytes(w->actors, sizeof(actor) * w->actor_count);
    f.bytes(w->pickups, sizeof(pickup) * w->pickup_count);
    // Stops at bullet_count because removal leaves stale copies in the slots behind it.
    f.bytes(w->bullets, sizeof(bullet) * w->bullet_count);
    // An effect holds a pointer to its particles, and addresses differ between runs, so the count
    // and the particles are hashed instead of the record.
    for (int i = 0; i < w->effect_count; i++) {
        f.value(w->effects[i].count);
        f.bytes(w->effects[i].particles, sizeof(particle) * w->effects[i].count);
    }
    return f.h;
}

namespace {

constexpr int FIGHTER_SIZE = 16;
constexpr int BULLET_SIZE = 8;
constexpr int STAR_SIZE = 64;

DATAFILE *stand_in_data;

// Always 8 bits deep, whatever the current colour depth. Size 16 puts the centre at 8 with radius
// 7, leaving colour 0, the transparent one in 8-bit sprites, around the disc.
BITMAP *plain_picture(int size, int colour)
{
    BITMAP *b = create_bitmap_ex(8, size, size);
    clear_to_color(b, 0);
    circlefill(b, size / 2, size / 2, size / 2 - 1, colour);
    return b;
}

// A fighter seen from above, its nose at the top so the facing shows.
BITMAP *fighter_picture(int colour)
{
    BITMAP *b = plain_picture(FIGHTER_SIZE, colour);
    // Columns 7 and 8 are the middle of a 16-pixel picture; they must move if FIGHTER_SIZE
    // changes.
    rectfill(b, 7, 0, 8, 5, 5);
    return b;
}

// The dots come from fixed steps, not a random stream, so each build is identical: (11, 5), (48,
// 28), (21, 51) and so on.
BITMAP *star_pattern()
{
    BITMAP *b = create_bitmap_ex(8, STAR_SIZE, STAR_SIZE);
    clear_to_color(b, 0);
    for (int i = 0; i < 12; i++)
        putpixel(b, (i * 37 + 11) % STAR_SIZE, (i * 23 + 5) % STAR_SIZE, 4);
    return b;
}

void set_object(DATAFILE *d, int type, void *dat, long size)
{
    d->type = type;
    d->dat = dat;
    d->size = size;
    d->prop = nullptr;
}

DATAFILE *build_stand_in_data()
{
    DATAFILE *d = static_cast<DATAFILE *>(calloc(DATA_OBJECT_COUNT + 1, sizeof(DATAFILE)));
    for (int i = 0; i < DATA_OBJECT_COUNT; i++) {
        const int kind = data_objects[i].kind;
        if (kind == OBJECT_FONT) {
            // Allegro's own global font, shared and not copied, so it must not be destroyed with
            // the table.
            set_object(&d[i], DAT_FONT, font, 0);
        } else if (kind == OBJECT_SAMPLE || kind == OBJECT_SPARE_SAMPLE) {
            set_object(&d[i], DAT_SAMPLE, create_sample(8, 0, 11025, 16), 0);
        } else {
            // Every entry gets a bitmap of its own, since battle_free_data destroys them one by
            // one.
            BITMAP *b;
            if (i == OBJ_STAR_PATTERN)
                b = star_pattern();
            else if (i >= OBJ_BULLET && i < OBJ_BULLET + WEAPON_COUNT)
                b = plain_picture(BULLET_SIZE, 5);
            else if (i >= OBJ_OPPONENT && i < OBJ_OPPONENT + 3)
                b = fighter_picture(3);
            else if (i >= OBJ_PLAYER && i < OBJ_PLAYER + 3)
                b = fighter_picture(4);
            else
                b = plain_picture(FIGHTER_SIZE, 4);
            set_object(&d[i], DAT_BITMAP, b, 0);
        }
    }
    // The extra entry allocated above ends the table; the loop in battle_free_data stops on it.
    set_object(&d[DATA_OBJECT_COUNT], DAT_END, nullptr, 0);
    return d;
}

}  // namespace

DATAFILE *battle_load_data(const char *path)
{
    DATAFILE *d = path ? load_datafile(path) : nullptr;
    if (d)
        return d;
    stand_in_data = build_stand_in_data();
    return stand_in_data;
}

void battle_free_data(DATAFILE *data)
{
    if (!data)
        return;
    if (data != stand_in_data) {
        unload_datafile(data);
        return;
    }
    // Fonts match neither case and are left alone.
    for (int i = 0; data[i].type != DAT_END; i++) {
        if (data[i].type == DAT_BITMAP)
            destroy_bitmap(static_cast<BITMAP *>(data[i].dat));
        else if (data[i].type == DAT_SAMPLE)
            destroy_sample(static_cast<SAMPLE *>(data[i].dat));
    }
    free(data);
    stand_in_data = nullptr;
}
