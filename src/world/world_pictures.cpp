// The pictures of game.dat that the rules read, as the world's own copies.
#include "world/world_pictures.h"

#include "world/world.h"

// Clones the needed bitmaps into the slots of their own object numbers and later destroys whatever
// the slots hold, so every slot must be null before the first copy.
bool rules_read_picture(int object)
{
    return (object >= OBJ_BULLET && object < OBJ_BULLET + WEAPON_COUNT) || object == OBJ_OPPONENT ||
           object == OBJ_PLAYER;
}

int world_copy_pictures(world *w, const DATAFILE *data)
{
    if (!data)
        return 0;
    for (int i = 0; i < DATA_OBJECT_COUNT; i++) {
        // A shorter data file ends here, before anything past its end marker is read.
        if (data[i].type == DAT_END)
            return 0;
        if (!rules_read_picture(i))
            continue;
        if (data[i].type != DAT_BITMAP || !data[i].dat)
            return 0;
        const BITMAP *from = static_cast<const BITMAP *>(data[i].dat);
        // Taking the source's depth keeps the blit from converting pixels: 8-bit pictures keep
        // their palette indices.
        BITMAP *copy =
            create_bitmap_ex(bitmap_color_depth(const_cast<BITMAP *>(from)), from->w, from->h);
        if (!copy)
            return 0;
        blit(const_cast<BITMAP *>(from), copy, 0, 0, 0, 0, from->w, from->h);
        w->pictures[i] = copy;
    }
    return 1;
}

void world_free_pictures(world *w)
{
    for (BITMAP *&picture : w->pictures) {
        if (picture)
            destroy_bitmap(picture);
        // Written through the reference, so a second call finds nothing to destroy.
        picture = nullptr;
    }
}
