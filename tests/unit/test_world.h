// A small hand-made battle for tests: an open floor map with an edge ring, actors placed by
// hand, bullet/effect/pickup tables and the camera on the player; a stand-in game.dat of tiny
// pictures and silent samples; the sounds the rules asked for, and a log of the samples that
// would have played.
#pragma once

#include <allegro.h>

#include <vector>

#include "audio/sound.h"
#include "core/angles.h"
#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "world/world.h"
#include "world/world_pictures.h"

namespace test_world {

// Owns every table the world points at. Actors start dead (health 0) until placed.
struct small_world {
    world w{};
    std::vector<actor> actors;
    std::vector<pickup> pickups;
    std::vector<bullet> bullets;
    std::vector<effect> effects;
    float camera[2] = {0, 0};

    explicit small_world(int actor_count = 2, int size = 256, int bullet_capacity = 40,
                         int effect_capacity = 40, int pickup_count = 0, int framerate = 100)
        : actors(actor_count), pickups(pickup_count), bullets(bullet_capacity),
          effects(effect_capacity)
    {
        build_angle_tables();
        settings = default_settings();
        settings.logic_framerate = framerate;
        settings.sound_volume = 10;
        w.tick_rate = framerate;
        w.map = create_bitmap_ex(8, size, size);
        clear_to_color(w.map, TERRAIN_FLOOR);
        rect(w.map, 0, 0, size - 1, size - 1, TERRAIN_EDGE);
        for (int i = 0; i < actor_count; i++)
            actors[i].index = i;
        w.actors = actors.data();
        w.pickups = pickups.data();
        w.bullets = bullets.data();
        w.effects = effects.data();
        w.camera = camera;
        w.floor_value = TERRAIN_FLOOR;
        w.view_w = VIEW_W;
        w.view_h = VIEW_H;
        w.actor_count = actor_count;
        w.alive_count = actor_count;
        w.pickup_count = pickup_count;
        w.bullet_capacity = bullet_capacity;
        w.effect_capacity = effect_capacity;
        // As a built world: copies of the pictures of the data loaded when it is made.
        if (game_data)
            world_copy_pictures(&w, game_data);
        seed(1);
    }
    small_world(const small_world &) = delete;
    small_world &operator=(const small_world &) = delete;
    ~small_world()
    {
        for (int i = 0; i < w.effect_count; i++)
            free(w.effects[i].particles);
        world_free_pictures(&w);
        destroy_bitmap(w.map);
    }

    // The world's own copies of the pictures the rules read, taken again from `data`.
    void take_pictures(const DATAFILE *data)
    {
        world_free_pictures(&w);
        ASSERT_EQ(world_copy_pictures(&w, data), 1);
    }

    actor &operator[](int i) { return actors[i]; }

    // Restarts the battle's stream from `s`.
    void seed(unsigned s) { battle_rng_seed(&w.rng, s); }

    // An actor with the starting kit at (x, y); the camera follows the player, whose view
    // position is the view point. Others keep their world position as view position.
    actor &place(int i, float x, float y, float angle = 0)
    {
        actor &a = actors[i];
        a = actor{};
        a.index = i;
        a.x = a.screen_x = x;
        a.y = a.screen_y = y;
        a.angle = angle;
        a.sprite_base = i == 0 ? OBJ_PLAYER : OBJ_OPPONENT;
        a.step_pitch = 1;
        a.health = 50;
        a.ammo[0] = 50;
        a.has_weapon[0] = 1;
        if (i == 0) {
            a.screen_x = VIEW_W / 2;
            a.screen_y = VIEW_H / 2 + 48;
            follow_player();
        }
        return a;
    }

    void follow_player()
    {
        camera[0] = actors[0].x;
        camera[1] = actors[0].y;
    }

    // Solid rock over the inclusive rectangle.
    void wall(int x0, int y0, int x1, int y1) { rectfill(w.map, x0, y0, x1, y1, TERRAIN_SOLID); }
};

// Every picture object is a small 8-bit bitmap of `picture_w` x `picture_h` filled with
// colour 2; every sound object a short silent sample. Installed as game_data while alive.
struct fake_game_data {
    std::vector<DATAFILE> objects;
    DATAFILE *saved;

    explicit fake_game_data(int picture_w = 3, int picture_h = 2)
        : objects(DATA_OBJECT_COUNT + 1), saved(game_data)
    {
        for (int i = 0; i < DATA_OBJECT_COUNT; i++) {
            DATAFILE &d = objects[i];
            d = DATAFILE{nullptr, DAT_DATA, 0, nullptr};
            if (i <= OBJ_WEAPON_PICKUP + 5) {
                BITMAP *b = create_bitmap_ex(8, picture_w, picture_h);
                clear_to_color(b, 2);
                d.dat = b;
                d.type = DAT_BITMAP;
            } else if (i >= OBJ_SND_MENU) {
                d.dat = create_sample(8, 0, 11025, 4);
                d.type = DAT_SAMPLE;
            }
        }
        objects[DATA_OBJECT_COUNT] = DATAFILE{nullptr, DAT_END, 0, nullptr};
        game_data = objects.data();
    }
    fake_game_data(const fake_game_data &) = delete;
    fake_game_data &operator=(const fake_game_data &) = delete;
    ~fake_game_data()
    {
        game_data = saved;
        for (DATAFILE &d : objects) {
            if (d.type == DAT_BITMAP)
                destroy_bitmap(static_cast<BITMAP *>(d.dat));
            else if (d.type == DAT_SAMPLE)
                destroy_sample(static_cast<SAMPLE *>(d.dat));
        }
    }

    int object_of(const SAMPLE *s) const
    {
        for (int i = 0; i < DATA_OBJECT_COUNT; i++)
            if (objects[i].dat == s)
                return i;
        return -1;
    }
};

struct played {
    int object, volume, pan, frequency;
};

// The sounds the rules asked for in a world, by data-file object: its events since the
// last clear (a tick clears them; rule functions called alone add to them).
struct sound_events {
    world &w;

    explicit sound_events(world &in) : w(in) { battle_events_clear(&w.events); }

    std::vector<played> plays() const
    {
        std::vector<played> out;
        for (int i = 0; i < w.events.count; i++) {
            const battle_event &e = w.events.list[i];
            if (e.kind == BATTLE_EVENT_SOUND)
                out.push_back({e.id, e.volume, e.pan, e.frequency});
        }
        return out;
    }
    int count_of(int object) const
    {
        int n = 0;
        for (const played &p : plays())
            n += p.object == object;
        return n;
    }
    void clear() { battle_events_clear(&w.events); }
};

// Records what the sample player would have been given, by data-file object.
struct sound_log {
    std::vector<played> plays;
    sample_player_fn saved;

    explicit sound_log(const fake_game_data &data) : saved(sample_player)
    {
        recorder() = this;
        source() = &data;
        sample_player = [](SAMPLE *s, int volume, int pan, int frequency, int) {
            recorder()->plays.push_back({source()->object_of(s), volume, pan, frequency});
        };
    }
    sound_log(const sound_log &) = delete;
    sound_log &operator=(const sound_log &) = delete;
    ~sound_log()
    {
        sample_player = saved;
        recorder() = nullptr;
    }

    int count_of(int object) const
    {
        int n = 0;
        for (const played &p : plays)
            n += p.object == object;
        return n;
    }

    static sound_log *&recorder()
    {
        static sound_log *current = nullptr;
        return current;
    }
    static const fake_game_data *&source()
    {
        static const fake_game_data *current = nullptr;
        return current;
    }
};

}  // namespace test_world
