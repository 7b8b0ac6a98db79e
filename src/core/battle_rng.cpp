// The additive feedback generator x[n] = x[n-31] + x[n-3] (mod 2^32), output without its
// lowest bit, filled from the seed by the Park-Miller step 16807 x mod (2^31 - 1) and run
// 310 draws before the first value is given out.
#include "core/battle_rng.h"

namespace {

constexpr int SEPARATION = 3;  // front starts this many words ahead of rear
constexpr int WARM_UP = 10 * BATTLE_RNG_WORDS;

// 16807 x mod (2^31 - 1) without overflow (Schrage), on the signed 32-bit word the seed
// becomes: seeds above 2^31 - 1 start negative, and stay on that path.
int32_t park_miller(int32_t x)
{
    const long hi = x / 127773;
    const long lo = x % 127773;
    long next = 16807 * lo - 2836 * hi;
    if (next < 0)
        next += 2147483647;
    return static_cast<int32_t>(next);
}

}  // namespace

void battle_rng_seed(battle_rng *r, unsigned seed)
{
    if (seed == 0)
        seed = 1;
    int32_t x = static_cast<int32_t>(seed);
    r->word[0] = static_cast<uint32_t>(x);
    for (int i = 1; i < BATTLE_RNG_WORDS; i++) {
        x = park_miller(x);
        r->word[i] = static_cast<uint32_t>(x);
    }
    r->front = SEPARATION;
    r->rear = 0;
    for (int i = 0; i < WARM_UP; i++)
        battle_rng_next(r);
}

int battle_rng_next(battle_rng *r)
{
    const uint32_t sum = r->word[r->front] + r->word[r->rear];
    r->word[r->front] = sum;
    r->front = (r->front + 1) % BATTLE_RNG_WORDS;
    r->rear = (r->rear + 1) % BATTLE_RNG_WORDS;
    return static_cast<int>(sum >> 1);
}

uint64_t battle_rng_hash(const battle_rng *r)
{
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](uint32_t v) {
        for (int i = 0; i < 4; i++) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (uint32_t w : r->word)
        add(w);
    add(static_cast<uint32_t>(r->front));
    add(static_cast<uint32_t>(r->rear));
    return h;
}
