// The welcome ticker: one text scrolling right to left along the bottom of the menus.
#include "menu/ticker.h"

#include <cstdlib>
#include <cstring>

#include "display/graphics.h"

// Scrolls one fixed text along the bottom of a bitmap. ticker_init copies and measures the text,
// ticker_update advances the position, and ticker_draw paints the part in view. The font should be
// loaded before ticker_init, because the width measured there decides when the text starts again.
// ticker_release frees the copy.
char *ticker_text = nullptr;
int ticker_length = 0;
int ticker_width = 0;
int ticker_scroll = 0;
int ticker_phase = 0;

namespace {

#define TICKER_GAP "                                          "  // 42 spaces after each sentence

constexpr const char *WELCOME_TEXT =
    "Welcome to Kestrawn, a game created in 72 hours by Velmorth for Tallybrook 2005." TICKER_GAP
    "War is raging outside and the only way to achieve peace is to kill everyone and everything "
    "in sight." TICKER_GAP "Take your gun and kill for peace." TICKER_GAP
    "Only when you are the only one left alive can peace reign over the world." TICKER_GAP;

#undef TICKER_GAP

constexpr int TICKS_PER_PIXEL = 3;
constexpr int REENTRY_X = -320;  // enters again from the right edge of the 320-pixel picture

}  // namespace

void ticker_init()
{
    // Frees an earlier copy, so calling ticker_init again does not leak it.
    ticker_release();
    ticker_length = static_cast<int>(std::strlen(WELCOME_TEXT));
    // One byte more for the closing zero. If this fails, the length becomes 0 and ticker_draw
    // paints only the empty bar.
    ticker_text = static_cast<char *>(std::malloc(ticker_length + 1));
    if (ticker_text)
        std::memcpy(ticker_text, WELCOME_TEXT, ticker_length + 1);
    else
        ticker_length = 0;
    ticker_width = ticker_text && small_font ? text_length(small_font, ticker_text) : 0;
    ticker_scroll = 0;
    ticker_phase = 0;
}

void ticker_update()
{
    // The phase runs 0, 1, 2, so every third call moves the text by one pixel.
    if (ticker_phase == TICKS_PER_PIXEL - 1) {
        ticker_scroll++;
        // The whole text has now passed the left edge. A scroll of -320 makes ticker_draw start at
        // x = 320.
        if (ticker_scroll >= ticker_width)
            ticker_scroll = REENTRY_X;
        ticker_phase = 0;
    } else {
        ticker_phase++;
    }
}

void ticker_draw(BITMAP *target)
{
    const int w = target->w;
    const int h = target->h;
    const int ty = h - text_height(small_font);
    hline(target, 0, ty - 2, w - 1, 0);
    hline(target, 0, ty - 1, w - 1, 0);
    rectfill(target, 0, ty, w - 1, h - 1, 2);

    // Only the characters that can show are measured and drawn.
    char one[2] = {0, 0};
    int x = -ticker_scroll;
    for (int i = 0; i < ticker_length && x < w; i++) {
        one[0] = ticker_text[i];
        const int cw = text_length(small_font, one);
        // Skips characters wholly left of the target; their width still counts towards x. The loop
        // ends at the right edge.
        if (x + cw > 0)
            textout_ex(target, small_font, one, x, ty, 0, -1);
        x += cw;
    }
}

void ticker_release()
{
    std::free(ticker_text);
    // With the pointer null, a second release or a later ticker_init is harmless, as free ignores
    // null.
    ticker_text = nullptr;
    ticker_length = 0;
}
