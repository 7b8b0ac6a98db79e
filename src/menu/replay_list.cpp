// The Replays screen: a scrolling list of the player's recorded battles.
#include "menu/replay_list.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/battle_clock.h"
#include "core/paths.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "menu/menu.h"
#include "menu/message_box.h"
#include "replay/replay_choice.h"
#include "replay/replay_order.h"

namespace {

// Columns' left edges for a 320-pixel-wide target; kills are right-aligned at its edge.
constexpr int COL_KEPT = 6;
constexpr int COL_DATE = 14;
constexpr int COL_SEED = 88;
constexpr int COL_RESULT = 152;
constexpr int PLACE_GAP = 4;  // between the result and the place after it
constexpr int COL_SURVIVED = 222;
constexpr int COL_TAKEN_OVER_RIGHT = COL_SURVIVED - 4;  // the mark of a battle taken over
constexpr const char *TAKEN_OVER_MARK = "T";
constexpr int COL_SPEED_RIGHT = 276;  // a slowed battle's game speed, right-aligned
constexpr int COL_KILLS_RIGHT = 300;
constexpr int LIST_TOP = 40;     // first row
constexpr int LIST_BOTTOM = 24;  // room below the rows for the status and the keys
constexpr int LIST_ROW_GAP = 2;
constexpr const char *TITLE = "REPLAYS";
constexpr const char *KEYS = "Enter play   K keep   S sort   Esc back";

std::vector<replay_entry> entries;
int selected = 0;
int first_shown = 0;
std::string box_message;                    // shown over the list until a key; empty for none
std::string selected_name;                  // keeps the selection between visits
replay_order order = replay_order::newest;  // the player's choice, for as long as the program runs

std::string directory()
{
    return replay_directory(config_path);
}

int list_row_height()
{
    return text_height(small_font) + LIST_ROW_GAP;
}

int rows_shown(const BITMAP *target)
{
    const int height = target ? target->h : 200;  // no screen yet: the smallest one
    const int n = (height - LIST_TOP - LIST_BOTTOM) / list_row_height();
    return n > 1 ? n : 1;
}

void select_row(int row)
{
    const int last = static_cast<int>(entries.size()) - 1;
    if (row > last)
        row = last;
    if (row < 0)
        row = 0;
    if (row != selected && !entries.empty())
        menu_click();
    selected = row;
    selected_name = entries.empty() ? "" : entries[selected].name;
}

void load_entries()
{
    entries = list_replays(directory());
    sort_replays(entries, order);
    selected = 0;
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].name == selected_name)
            selected = static_cast<int>(i);
    first_shown = 0;
}

void keep_selected()
{
    if (entries.empty())
        return;
    replay_entry &e = entries[selected];
    std::string kept_name;
    const int error = mark_replay_keep(directory(), e.name, kept_name);
    if (error) {
        box_message = "Cannot keep " + e.name + ": " + std::strerror(error);
        return;
    }
    menu_click();
    e.name = kept_name;
    e.kept = true;
    selected_name = kept_name;
}

// The next order, its best battle chosen at the top.
void sort_next()
{
    menu_click();
    order = next_replay_order(order);
    sort_replays(entries, order);
    selected = 0;
    first_shown = 0;
    selected_name = entries.empty() ? "" : entries[0].name;
}

int play_selected()
{
    if (entries.empty())
        return STATE_REPLAYS;
    const replay_entry &e = entries[selected];
    if (e.status != replay_status::ok) {
        box_message = e.message;
        return STATE_REPLAYS;
    }
    menu_click();
    choose_replay(directory() + "/" + e.name, STATE_REPLAYS, false);
    return STATE_REPLAY;
}

int list_id()
{
    return STATE_REPLAYS;
}

void list_init()
{
    box_message.clear();
    load_entries();
}

// One typed key: the next state (this list to stay).
int list_key(int k)
{
    if (is_screenshot_key(k))
        return STATE_REPLAYS;
    if (!box_message.empty()) {
        box_message.clear();
        return STATE_REPLAYS;
    }
    const int page = rows_shown(current_buffer());
    switch (k >> 8) {
    case KEY_ESC:
        return STATE_MAIN_MENU;
    case KEY_UP:
        select_row(selected - 1);
        break;
    case KEY_DOWN:
        select_row(selected + 1);
        break;
    case KEY_PGUP:
        select_row(selected - page);
        break;
    case KEY_PGDN:
        select_row(selected + page);
        break;
    case KEY_HOME:
        select_row(0);
        break;
    case KEY_END:
        select_row(static_cast<int>(entries.size()) - 1);
        break;
    case KEY_K:
        keep_selected();
        break;
    case KEY_S:
        sort_next();
        break;
    case KEY_ENTER:
    case KEY_SPACE:
        return play_selected();
    }
    return STATE_REPLAYS;
}

int list_logic()
{
    step_star_layers();
    // Every key typed since the last tick, until one leaves the list.
    while (keypressed()) {
        const int next = list_key(readkey());
        if (next != STATE_REPLAYS)
            return next;
    }
    return STATE_REPLAYS;
}

void draw_row(BITMAP *target, const replay_row &row, int y, int colour)
{
    if (row.kept)
        draw_text(target, small_font, COL_KEPT, y, colour, ALIGN_LEFT, "*");
    if (!row.usable) {
        // A name and its reason take the whole width; what does not fit is cut at the edge.
        set_clip_rect(target, 0, 0, target->w - COL_KEPT, target->h - 1);
        draw_text(target, small_font, COL_DATE, y, colour, ALIGN_LEFT, "%s: %s", row.date.c_str(),
                  row.result.c_str());
        set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
        return;
    }
    draw_text(target, small_font, COL_DATE, y, colour, ALIGN_LEFT, "%s", row.date.c_str());
    draw_text(target, small_font, COL_SEED, y, colour, ALIGN_LEFT, "%s", row.seed.c_str());
    draw_text(target, small_font, COL_RESULT, y, colour, ALIGN_LEFT, "%s", row.result.c_str());
    if (!row.place.empty())
        draw_text(target, small_font,
                  COL_RESULT + text_length(small_font, row.result.c_str()) + PLACE_GAP, y, colour,
                  ALIGN_LEFT, "%s", row.place.c_str());
    if (row.taken_over)
        draw_text(target, small_font, COL_TAKEN_OVER_RIGHT, y, colour, ALIGN_RIGHT, "%s",
                  TAKEN_OVER_MARK);
    draw_text(target, small_font, COL_SURVIVED, y, colour, ALIGN_LEFT, "%s", row.survived.c_str());
    draw_text(target, small_font, COL_SPEED_RIGHT, y, colour, ALIGN_RIGHT, "%s", row.speed.c_str());
    draw_text(target, small_font, COL_KILLS_RIGHT, y, colour, ALIGN_RIGHT, "%s", row.kills.c_str());
}

void list_draw(BITMAP *target)
{
    draw_background(target);
    const int fh = text_height(small_font);
    rectfill(target, 2, LIST_TOP - fh - 14, target->w - 3, target->h - LIST_BOTTOM + 2, 2);
    rect(target, 2, LIST_TOP - fh - 14, target->w - 3, target->h - LIST_BOTTOM + 2, 0);
    draw_text(target, large_font, target->w / 2, 2, 5, ALIGN_CENTRE, "%s", TITLE);

    // The heading of the column the rows are sorted by stands out, underlined.
    const int header_y = LIST_TOP - fh - 6;
    const auto heading = [&](int x, int align, const char *name, replay_order sorts_by) {
        const bool sorted = order == sorts_by;
        draw_text(target, small_font, x, header_y, sorted ? 5 : 3, align, "%s", name);
        if (!sorted)
            return;
        const int w = text_length(small_font, name);
        const int left = align == ALIGN_RIGHT ? x - w : x;
        hline(target, left, header_y + fh, left + w - 2, 5);
    };
    heading(COL_DATE, ALIGN_LEFT, "date", replay_order::newest);
    draw_text(target, small_font, COL_SEED, header_y, 3, ALIGN_LEFT, "seed");
    draw_text(target, small_font, COL_RESULT, header_y, 3, ALIGN_LEFT, "result");
    heading(COL_SURVIVED, ALIGN_LEFT, "time", replay_order::survived);
    draw_text(target, small_font, COL_SPEED_RIGHT, header_y, 3, ALIGN_RIGHT, "speed");
    heading(COL_KILLS_RIGHT, ALIGN_RIGHT, "kills", replay_order::kills);

    if (entries.empty())
        draw_text(target, small_font, target->w / 2, LIST_TOP + fh, 3, ALIGN_CENTRE,
                  "No battles recorded yet");

    // Keep the selected row in view.
    const int shown = rows_shown(target);
    if (selected < first_shown)
        first_shown = selected;
    if (selected >= first_shown + shown)
        first_shown = selected - shown + 1;
    for (int i = 0; i < shown && first_shown + i < static_cast<int>(entries.size()); i++) {
        const int index = first_shown + i;
        const replay_row row = replay_row_of(entries[index]);
        const int colour = index == selected ? 5 : (row.usable ? 4 : 3);
        draw_row(target, row, LIST_TOP + i * list_row_height(), colour);
    }

    const int status_y = target->h - LIST_BOTTOM + 5;
    if (!entries.empty())
        draw_text(target, small_font, target->w / 2, status_y, 3, ALIGN_CENTRE, "%d of %d   %s",
                  selected + 1, static_cast<int>(entries.size()), KEYS);
    else
        draw_text(target, small_font, target->w / 2, status_y, 3, ALIGN_CENTRE, "Esc back");

    if (!box_message.empty())
        draw_message_box(target, box_message);
}

}  // namespace

replay_row replay_row_of(const replay_entry &e)
{
    replay_row row;
    row.kept = e.kept;
    row.usable = e.status == replay_status::ok;
    row.taken_over = row.usable && e.header.taken_over_at != REPLAY_NOT_TAKEN_OVER;
    if (!row.usable) {
        row.date = e.name;
        row.result = e.message;
        return row;
    }
    const replay_header &h = e.header;
    char text[64];
    const time_t when = static_cast<time_t>(h.recorded_at);
    struct tm local;
    if (localtime_r(&when, &local) && std::strftime(text, sizeof text, "%d %b %H:%M", &local))
        row.date = text;
    else
        row.date = "?";
    row.seed = std::to_string(h.seed);
    switch (h.result) {
    case replay_result::won:
        row.result = "won";
        break;
    case replay_result::lost:
        row.result = "lost";
        break;
    default:
        row.result = "unfinished";
        break;
    }
    const std::string of = "/" + std::to_string(h.opponents);
    if (h.result == replay_result::won)
        row.place = std::to_string(h.opponents) + of;
    else if (h.result == replay_result::lost)
        row.place = (h.outlasted >= 0 ? std::to_string(h.outlasted) : "?") + of;
    row.survived = battle_clock_text(replay_survived_ticks(h), h.logic_framerate);
    row.kills = std::to_string(h.kills);
    if (h.game_speed != REPLAY_FULL_SPEED)
        row.speed = std::to_string(h.game_speed) + "%";
    return row;
}

void replay_list_state(state *s)
{
    s->id = list_id;
    s->init = list_init;
    s->deinit = nullptr;
    s->logic = list_logic;
    s->draw = list_draw;
}
