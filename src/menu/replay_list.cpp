// The Replays screen: a scrolling list of the player's recorded battles.
#include "menu/replay_list.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/battle_clock.h"
#include "core/paths.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "menu/menu.h"
#include "menu/message_box.h"
#include "replay/replay_choosing.h"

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
constexpr const char *READING = "reading";
// The reading of headers each tick stops after this long, so the list answers at once.
constexpr auto READ_SLICE = std::chrono::milliseconds(4);
// Headers per slice however slow, so a short list is read at once.
constexpr int READ_AT_LEAST = 64;

// Kept between visits, headers and all: entering the list again reads only the files that
// are new or were replaced since. A first visit to a long list reads the headers a slice at
// a time between ticks, the rows in view first.
std::vector<replay_entry> entries;
std::string entries_dir;  // the directory `entries` was listed from
size_t unread = 0;        // entries whose header is still to be read
size_t read_cursor = 0;   // where the reading in list order goes on
int selected = 0;
// Index of the top row on screen. Loading and sorting reset it to 0, and list_draw then moves it
// until the selected row is in view.
int first_shown = 0;
std::string box_message;                    // shown over the list until a key; empty for none
// A name is kept and not an index, because reading the directory again can change positions. It
// has to be updated whenever the selection moves or the selected file is renamed.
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

// At a height of 200 with an 8-pixel font this is (200 - 40 - 24) / 10 = 13 rows. The result is at
// least 1, so the page keys still move on a very low target.
int rows_shown(const BITMAP *target)
{
    const int height = target ? target->h : 200;  // no screen yet: the smallest one
    const int n = (height - LIST_TOP - LIST_BOTTOM) / list_row_height();
    return n > 1 ? n : 1;
}

// Brings any row number into the list, so callers can pass selected - page or size - 1 unchecked.
// For an empty list last is -1, and the second test lifts that to 0; the two tests must stay in
// this order. The click sounds only when the selection really moves.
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

// The entries in the player's order, the selection kept on its battle.
void select_by_name();

void sort_entries()
{
    sort_replays(entries, order);
    select_by_name();
}

// Where a name stands until the headers are in: a battle's own copy and its keep- form by
// the recording time their name gives (2026-12-15_14-10-30, then the _2 of a second battle
// in the same second), which is where the newest-first order will put them; other names
// after those.
uint64_t name_time(const std::string &name)
{
    const size_t prefix = std::strlen(KEEP_PREFIX);
    const char *p = name.c_str();
    if (name.compare(0, prefix, KEEP_PREFIX) == 0)
        p += prefix;
    uint64_t key = 0;
    for (int i = 0; i < 19; i++, p++) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (separator ? *p != (i == 10 ? '_' : '-') : (*p < '0' || *p > '9'))
            return 0;
        if (!separator)
            key = key * 10 + static_cast<uint64_t>(*p - '0');
    }
    int number = 0;
    if (*p == '_')
        for (p++; *p >= '0' && *p <= '9' && number < 1000; p++)
            number = number * 10 + (*p - '0');
    return (key * 1000 + static_cast<uint64_t>(number)) + 1;
}

void select_by_name()
{
    selected = 0;
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].name == selected_name)
            selected = static_cast<int>(i);
    first_shown = 0;
}

void load_entries()
{
    const std::string dir = directory();
    std::vector<replay_file_name> names = list_replay_names(dir);
    if (dir != entries_dir)
        std::vector<replay_entry>().swap(entries);  // another directory: nothing kept holds
    entries_dir = dir;
    // A header read before still holds for a file of the same name and inode: a save or a
    // keep mark puts a new file in place (or under a new name).
    std::vector<replay_entry *> same(names.size(), nullptr);
    size_t known = 0;
    {
        std::unordered_map<std::string_view, replay_entry *> before;
        before.reserve(entries.size());
        for (replay_entry &e : entries)
            if (e.read)
                before.emplace(e.name, &e);
        for (size_t i = 0; i < names.size(); i++) {
            auto it = before.find(names[i].name);
            if (it != before.end() && it->second->file_id == names[i].file_id) {
                same[i] = it->second;
                known++;
            }
        }
    }
    read_cursor = 0;
    if (known == names.size() && known == entries.size()) {
        // The same files as last time: they stand in the order they were left in.
        unread = 0;
        select_by_name();
        return;
    }
    unread = names.size() - known;
    if (unread > 0) {
        // Until every header is in, the rows stand newest first by name, which is where the
        // game's own copies end up.
        std::vector<std::pair<uint64_t, size_t>> by_name(names.size());
        for (size_t i = 0; i < by_name.size(); i++)
            by_name[i] = {name_time(names[i].name), i};
        std::sort(by_name.begin(), by_name.end(), [&names](const auto &a, const auto &b) {
            if (a.first != b.first)
                return a.first > b.first;
            return names[a.second].name > names[b.second].name;
        });
        std::vector<replay_file_name> sorted;
        std::vector<replay_entry *> sorted_same;
        sorted.reserve(names.size());
        sorted_same.reserve(names.size());
        for (const auto &entry : by_name) {
            sorted.push_back(std::move(names[entry.second]));
            sorted_same.push_back(same[entry.second]);
        }
        names = std::move(sorted);
        same = std::move(sorted_same);
    }
    std::vector<replay_entry> listed;
    listed.reserve(names.size());
    for (size_t i = 0; i < names.size(); i++)
        listed.push_back(same[i] ? std::move(*same[i]) : unread_replay_entry(std::move(names[i])));
    entries = std::move(listed);
    if (unread == 0)
        sort_entries();
    else
        select_by_name();
}

void read_entry(replay_entry &e)
{
    if (e.read)
        return;
    read_replay_entry(entries_dir, e);
    // The rows never show the build; playing reads the whole file again.
    std::string().swap(e.header.build_id);
    unread--;
}

// The rows in view first, then on down the list, until the slice is spent; once the last
// header is in, the list takes the player's order.
void read_some_headers(int shown)
{
    if (unread == 0)
        return;
    const auto until = std::chrono::steady_clock::now() + READ_SLICE;
    const size_t view_end = std::min(entries.size(), static_cast<size_t>(first_shown + shown));
    for (size_t i = static_cast<size_t>(first_shown); i < view_end; i++)
        read_entry(entries[i]);
    for (int n = 0; unread > 0; read_cursor++, n++) {
        if (n >= READ_AT_LEAST && n % 16 == 0 && std::chrono::steady_clock::now() >= until)
            break;
        if (read_cursor >= entries.size())
            read_cursor = 0;  // a sort while reading moved rows behind the cursor
        read_entry(entries[read_cursor]);
    }
    if (unread == 0)
        sort_entries();
}

// Changes the file first and the entry in memory only once that has worked, so a failure leaves
// the list as it was and puts the reason in the message box.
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
    // Marking can change the file's name. The entry must take the new one, since play_selected
    // builds its path from it, and selected_name must follow so the next visit finds the row.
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
    replay_entry &e = entries[selected];
    read_entry(e);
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
    read_some_headers(rows_shown(current_buffer()));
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
    read_some_headers(rows_shown(current_buffer()));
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
    if (unread > 0)
        draw_text(target, small_font, target->w / 2, status_y, 3, ALIGN_CENTRE,
                  "%d of %d   %s %d   Esc back", selected + 1, static_cast<int>(entries.size()),
                  READING, static_cast<int>(unread));
    else if (!entries.empty())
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
    if (!e.read) {
        row.usable = false;
        row.taken_over = false;
        row.date = e.name;
        row.result = READING;
        return row;
    }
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
        row.result = "running";
        break;
    }
    const std::string of = "/" + std::to_string(h.opponents);
    if (h.result == replay_result::won)
        row.place = std::to_string(h.opponents) + of;
    else if (h.result == replay_result::lost)
        row.place = (h.outlasted >= 0 ? std::to_string(h.outlasted) : "?") + of;
    else
        row.place = "-" + of;  // no place while the battle runs
    row.survived = battle_clock_text(replay_survived_ticks(h), h.logic_framerate);
    row.kills = std::to_string(h.kills);
    if (h.game_speed != REPLAY_FULL_SPEED)
        row.speed = std::to_string(h.game_speed) + "%";
    return row;
}

int replay_list_unread()
{
    return static_cast<int>(unread);
}

// There is no deinit: the entries stay in memory after leaving and are replaced by list_init on
// the next visit.
void replay_list_state(state *s)
{
    s->id = list_id;
    s->init = list_init;
    s->deinit = nullptr;
    s->logic = list_logic;
    s->draw = list_draw;
}
