// Enlarging the finished picture: stretch_blit's own choice of source pixels, taken once from
// the library by stretching a picture of coordinates, then replayed by table lookups and by
// copying a row whenever the next row comes from the same source row.
#include "display/picture_scaler.h"

#include <cstdint>
#include <cstring>

namespace {

// Where stretch_blit takes each of `to` pixels from when it stretches `from` into `to`:
// a 32-bit strip whose pixels hold their own position, stretched along one axis.
std::vector<int> source_positions(int from, int to, bool along_x)
{
    std::vector<int> positions(to, 0);
    BITMAP *strip = create_bitmap_ex(32, along_x ? from : 1, along_x ? 1 : from);
    BITMAP *stretched = create_bitmap_ex(32, along_x ? to : 1, along_x ? 1 : to);
    if (strip && stretched) {
        for (int i = 0; i < from; i++)
            reinterpret_cast<std::uint32_t *>(strip->line[along_x ? 0 : i])[along_x ? i : 0] = i;
        stretch_blit(strip, stretched, 0, 0, strip->w, strip->h, 0, 0, stretched->w, stretched->h);
        for (int i = 0; i < to; i++)
            positions[i] = static_cast<int>(reinterpret_cast<std::uint32_t *>(
                stretched->line[along_x ? 0 : i])[along_x ? i : 0]);
    }
    if (strip)
        destroy_bitmap(strip);
    if (stretched)
        destroy_bitmap(stretched);
    return positions;
}

template <typename Pixel>
void scale_row(const Pixel *from, Pixel *to, const std::vector<int> &column_of)
{
    const int w = static_cast<int>(column_of.size());
    for (int x = 0; x < w; x++)
        to[x] = from[column_of[x]];
}

// Each source pixel written `Times` times in a row: the common whole-number enlargement.
template <typename Pixel, int Times> void repeat_row(const Pixel *from, Pixel *to, int source_w)
{
    for (int x = 0; x < source_w; x++) {
        const Pixel p = from[x];
        for (int i = 0; i < Times; i++)
            *to++ = p;
    }
}

// The default screen's case, 8-bit pixels doubled: four source pixels widened to eight at once.
void double_bytes(const unsigned char *from, unsigned char *to, int source_w)
{
    int x = 0;
    for (; x + 4 <= source_w; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, from + x, sizeof four);
        std::uint64_t eight = four;
        eight = (eight | eight << 16) & 0x0000FFFF0000FFFFull;
        eight = (eight | eight << 8) & 0x00FF00FF00FF00FFull;
        eight |= eight << 8;
        std::memcpy(to + 2 * x, &eight, sizeof eight);
    }
    repeat_row<unsigned char, 2>(from + x, to + 2 * x, source_w - x);
}

template <typename Pixel> void fill_row(const picture_scaler *s, const Pixel *from, Pixel *to)
{
    if (sizeof(Pixel) == 1 && s->repeat == 2) {
        double_bytes(reinterpret_cast<const unsigned char *>(from),
                     reinterpret_cast<unsigned char *>(to), s->source_w);
        return;
    }
    switch (s->repeat) {
    case 2:
        repeat_row<Pixel, 2>(from, to, s->source_w);
        break;
    case 4:
        repeat_row<Pixel, 4>(from, to, s->source_w);
        break;
    default:
        scale_row(from, to, s->column_of);
    }
}

int whole_repeat(const std::vector<int> &column_of, int source_w)
{
    const int target_w = static_cast<int>(column_of.size());
    if (source_w <= 0 || target_w % source_w)
        return 0;
    const int n = target_w / source_w;
    for (int x = 0; x < target_w; x++)
        if (column_of[x] != x / n)
            return 0;
    return n;
}

}  // namespace

bool picture_scaler_create(picture_scaler *s, int source_w, int source_h, int target_w,
                           int target_h, int depth)
{
    picture_scaler_destroy(s);
    s->scaled = create_bitmap_ex(depth, target_w, target_h);
    if (!s->scaled)
        return false;
    s->source_w = source_w;
    s->source_h = source_h;
    s->column_of = source_positions(source_w, target_w, true);
    s->row_of = source_positions(source_h, target_h, false);
    s->repeat = whole_repeat(s->column_of, source_w);
    return true;
}

void picture_scaler_destroy(picture_scaler *s)
{
    if (s->scaled)
        destroy_bitmap(s->scaled);
    *s = picture_scaler{};
}

void picture_scaler_run(picture_scaler *s, BITMAP *source)
{
    picture_scaler_run_rows(s, source, 0, s->scaled->h);
}

void picture_scaler_run_rows(picture_scaler *s, BITMAP *source, int first, int last)
{
    BITMAP *scaled = s->scaled;
    const int bytes = (bitmap_color_depth(scaled) + 7) / 8;
    if (bytes == 3) {  // no 24-bit pixel type to index: the library's own stretch
        stretch_blit(source, scaled, 0, 0, s->source_w, s->source_h, 0, 0, scaled->w, scaled->h);
        return;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(scaled->w) * bytes;
    for (int y = first; y < last; y++) {
        const int from = s->row_of[y];
        if (y > first && s->row_of[y - 1] == from) {
            std::memcpy(scaled->line[y], scaled->line[y - 1], row_bytes);
            continue;
        }
        if (bytes == 1)
            fill_row(s, source->line[from], scaled->line[y]);
        else if (bytes == 2)
            fill_row(s, reinterpret_cast<const std::uint16_t *>(source->line[from]),
                     reinterpret_cast<std::uint16_t *>(scaled->line[y]));
        else
            fill_row(s, reinterpret_cast<const std::uint32_t *>(source->line[from]),
                     reinterpret_cast<std::uint32_t *>(scaled->line[y]));
    }
}
