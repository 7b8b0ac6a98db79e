// The menu framework: selection and every typed key, item kinds, capture of bindings,
// shadowed text and the box layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "input/controller.h"
#include "input/key_events.h"
#include "menu/menu.h"
#include "menu/menu_items.h"
#include "menu_fixture.h"

using namespace menu_fixture;

namespace {

// The null entry ends the list, so the valid values are 0 to 2.
const char *const three[] = {"a", "b", "c", nullptr};

// Both counters are written by note_change, the on_change callback of some rows. clicks_at_change
// stores how many clicks had sounded when the callback last ran, which lets a test tell which came
// first; -1 means it has not run.
int changes = 0;
int clicks_at_change = -1;
void note_change(menu_item *)
{
    changes++;
    clicks_at_change = clicks;
}

// googletest builds a new fixture for each test, so flags and values a test changes in the rows do
// not reach the next one. The entry with a null proc ends the menu.
struct MenuTest : MenuEnvironment {
    // Rows 1, 3 and 4 are selectable.
    menu_item items[6] = {
        {label_proc, "HEAD", 0, 0, nullptr, nullptr},
        {button_proc, "One", MENU_SELECTABLE, 7, nullptr, note_change},
        {label_proc, "gap", 0, 0, nullptr, nullptr},
        {option_proc, "Pick", MENU_SELECTABLE, 0, three, note_change},
        {button_proc, "Two", MENU_SELECTABLE, -1, nullptr, nullptr},
        {nullptr, nullptr, 0, 0, nullptr, nullptr},
    };

    void SetUp() override
    {
        MenuEnvironment::SetUp();
        // These are globals and outlive the fixture, so they have to be reset by hand before each
        // test.
        changes = 0;
        clicks_at_change = -1;
    }

    // Puts the selection on a given row through menu_init, which keeps a row already flagged as
    // selected. The old flag has to go first, or two rows would carry it. The row must be
    // selectable.
    void select(int row)
    {
        for (auto &item : items)
            item.flags &= ~MENU_SELECTED;
        items[row].flags |= MENU_SELECTED;
        menu_init(items);
        ASSERT_EQ(menu_selected, row);
    }
};

// Returns the flagged rows as a bit mask, so that a stale second flag shows up as well: row 4
// alone gives 16, rows 1 and 4 together give 18.
int selected_rows(const menu_item *items)
{
    int mask = 0;
    for (int i = 0; items[i].proc; i++)
        if (items[i].flags & MENU_SELECTED)
            mask |= 1 << i;
    return mask;
}

}  // namespace

TEST_F(MenuTest, InitKeepsTheSelectedRowElseTakesTheFirstSelectable)
{
    // The key is typed before menu_init runs, to show that starting a menu does not empty the
    // keyboard buffer.
    press(KEY_DOWN);
    menu_init(items);
    EXPECT_EQ(menu_count, 5);
    EXPECT_EQ(menu_selected, 1);
    EXPECT_EQ(selected_rows(items), 1 << 1);
    EXPECT_TRUE(keypressed()) << "a key typed on the way in is kept for the menu";
    // Drops the kept key, so that the menu_logic calls below see just the keys pressed for them.
    clear_keybuf();

    select(4);
    menu_init(items);
    EXPECT_EQ(menu_selected, 4);

    menu_item labels[] = {{label_proc, "x", 0, 0, nullptr, nullptr}, {}};
    menu_init(labels);
    // With no selectable row the selection is -1. An arrow and ENTER are both tried on it: the
    // search for another row has to end, and there is no row to activate.
    EXPECT_EQ(menu_selected, -1);
    press(KEY_DOWN);
    EXPECT_EQ(menu_logic(labels), MENU_STAY);
    press(KEY_ENTER);
    EXPECT_EQ(menu_logic(labels), MENU_STAY);
}

TEST_F(MenuTest, ArrowsWrapSkipLabelsAndClickOnlyOnAChange)
{
    // Each case is one key press from a known row. The six cases cover both directions from each
    // of the three selectable rows, including both wraps.
    const struct {
        int from, key, to;
    } cases[] = {
        {1, KEY_DOWN, 3}, {3, KEY_DOWN, 4}, {4, KEY_DOWN, 1},  // past the end, over the labels
        {1, KEY_UP, 4},   {4, KEY_UP, 3},   {3, KEY_UP, 1},
    };
    for (const auto &c : cases) {
        select(c.from);
        // Counts the clicks of this case alone, so that the expected number is 1 each time.
        clicks = 0;
        press(c.key);
        EXPECT_EQ(menu_logic(items), MENU_STAY);
        EXPECT_EQ(menu_selected, c.to) << c.from << " key " << c.key;
        // The mask shows that the flag moved along with menu_selected and left the old row: for
        // row 3 it must be exactly 8.
        EXPECT_EQ(selected_rows(items), 1 << c.to);
        EXPECT_EQ(clicks, 1);
    }

    // With one selectable row the selection cannot change: no click.
    menu_item lone[] = {{label_proc, "x", 0, 0, nullptr, nullptr},
                        {button_proc, "Back", MENU_SELECTABLE, 0, nullptr, nullptr},
                        {label_proc, "y", 0, 0, nullptr, nullptr},
                        {}};
    // Row 1 is selected here. Either arrow passes the labels and the end of the list and comes
    // back to row 1, which does not count as a change.
    menu_init(lone);
    clicks = 0;
    for (int k : {KEY_UP, KEY_DOWN}) {
        press(k);
        EXPECT_EQ(menu_logic(lone), MENU_STAY);
        EXPECT_EQ(menu_selected, 1);
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(MenuTest, EveryWaitingKeyActsInOrderUntilOneLeaves)
{
    // One menu_logic call handles the first three keys: the arrows go from row 1 to 3 and then 4,
    // ENTER returns that row's value, -1, and the call ends with UP still unread.
    select(1);
    press(KEY_DOWN);
    press(KEY_DOWN);
    press(KEY_ENTER);  // on "Two"
    press(KEY_UP);
    EXPECT_EQ(menu_logic(items), -1);
    EXPECT_EQ(menu_selected, 4);
    EXPECT_TRUE(keypressed()) << "the key after the one that left is not the menu's";
    clear_keybuf();
}

TEST_F(MenuTest, EscGivesBackAndButtonsAnswerEnterAndSpace)
{
    // ESC leaves the menu whatever row is selected, and does so without a click.
    select(1);
    press(KEY_ESC);
    EXPECT_EQ(menu_logic(items), MENU_BACK);
    EXPECT_EQ(clicks, 0);

    // A key the menu has no use for is read and ignored: the menu stays and the selected button is
    // not activated.
    press(KEY_A, 'a');
    EXPECT_EQ(menu_logic(items), MENU_STAY);
    EXPECT_EQ(changes, 0);

    // ENTER on "One" returns the row's value, 7. note_change saw 0 clicks while the count ends at
    // 1, which proves the order of callback and click.
    press(KEY_ENTER, '\r');
    EXPECT_EQ(menu_logic(items), 7);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks_at_change, 0) << "on_change runs before the click";
    EXPECT_EQ(clicks, 1);

    // This button has a null on_change, so activating it also shows that the callback is optional.
    select(4);
    press(KEY_SPACE, ' ');
    EXPECT_EQ(menu_logic(items), -1);
}

TEST_F(MenuTest, OptionListsStepWithoutWrapAndAreSilentAtTheirEnds)
{
    select(3);
    // The steps run on from one another, and the click and change columns are running totals. A
    // step that repeats the previous totals was silent, as the second KEY_RIGHT at value 2 is.
    const struct {
        int key, value, clicks, changes;
    } steps[] = {
        {KEY_LEFT, 0, 0, 0},                                               // already first
        {KEY_RIGHT, 1, 1, 1}, {KEY_RIGHT, 2, 2, 2}, {KEY_RIGHT, 2, 2, 2},  // already last
        {KEY_ENTER, 2, 2, 2}, {KEY_LEFT, 1, 3, 3},
    };
    for (const auto &s : steps) {
        press(s.key);
        EXPECT_EQ(menu_logic(items), MENU_STAY);
        EXPECT_EQ(items[3].value, s.value);
        EXPECT_EQ(clicks, s.clicks);
        EXPECT_EQ(changes, s.changes);
    }
    // The last step made the third click, and note_change already saw 3. Buttons work the other
    // way round: there the callback runs first.
    EXPECT_EQ(clicks_at_change, 3) << "the click comes before on_change";
}

TEST_F(MenuTest, SettingAnOptionFromASettingKeepsItInRange)
{
    // The list has three entries, so settings are held to 0 to 2: -5 becomes 0, while 3 and 400
    // become 2.
    const struct {
        int setting, value;
    } cases[] = {{-5, 0}, {0, 0}, {2, 2}, {3, 2}, {400, 2}};
    for (const auto &c : cases) {
        set_option_value(&items[3], c.setting);
        EXPECT_EQ(items[3].value, c.value) << c.setting;
    }
}

TEST(DrawText, FormatsWithAShadowAndAlignsOrDrawsNothing)
{
    FONT *f = font;  // 8 pixels per character
    // The expected picture is built with plain Allegro calls in a second bitmap and compared pixel
    // by pixel with what draw_text made.
    BITMAP *got = create_bitmap_ex(8, 64, 24);
    BITMAP *want = create_bitmap_ex(8, 64, 24);
    // A character is 8 pixels wide, so at x = 30 right alignment starts at 30 - 8 = 22 and
    // centring at 30 - 4 = 26. Alignment 3 is none of the three named ones and must draw nothing.
    const struct {
        int align, x, left;  // left: where a one-character text starts, -1 for nothing
    } cases[] = {{ALIGN_LEFT, 30, 30}, {ALIGN_RIGHT, 30, 22}, {ALIGN_CENTRE, 30, 26}, {3, 30, -1}};
    for (const auto &c : cases) {
        clear_to_color(got, 9);
        clear_to_color(want, 9);
        // The format "%%" comes out as a single %, so the comparison also fails if the text is not
        // formatted, or is formatted twice.
        draw_text(got, f, c.x, 5, 4, c.align, "%%");
        if (c.left >= 0) {
            // The shadow, colour 0, lies one pixel right and down and is drawn first, because the
            // text has to cover it where they overlap. Background -1 leaves the pixels around the
            // glyph alone.
            textout_ex(want, f, "%", c.left + 1, 6, 0, -1);
            textout_ex(want, f, "%", c.left, 5, 4, -1);
        }
        // Comparing the whole bitmap also catches stray pixels. In the case that draws nothing, it
        // must still be colour 9 everywhere.
        for (int y = 0; y < got->h; y++)
            for (int x = 0; x < got->w; x++)
                ASSERT_EQ(getpixel(got, x, y), getpixel(want, x, y))
                    << "align " << c.align << " at " << x << "," << y;
    }

    // Longer results are cut at 512 bytes (511 characters).
    char long_text[600];
    // Makes a string of 599 characters, longer than the limit, and ends it by hand since memset
    // writes no terminator.
    std::memset(long_text, 'x', sizeof long_text - 1);
    long_text[sizeof long_text - 1] = 0;
    // 511 characters need 4088 pixels, which fit in 4200. Uncut text would need 4792 and run on to
    // the right edge, so a missing cut is visible.
    BITMAP *wide = create_bitmap_ex(8, 4200, 10);
    clear_to_color(wide, 9);
    draw_text(wide, f, 0, 0, 4, ALIGN_LEFT, "%s", long_text);
    // Finds the rightmost column holding the text colour. The shadow has colour 0 and does not
    // count.
    int last = -1;
    for (int x = 0; x < wide->w; x++)
        for (int y = 0; y < wide->h; y++)
            if (getpixel(wide, x, y) == 4)
                last = x;
    // The 511th character covers columns 4080 to 4087. The last lit column must fall inside it,
    // which rules out a cut that comes a character early or late.
    EXPECT_LT(last, 511 * 8);
    EXPECT_GE(last, 510 * 8);
    destroy_bitmap(wide);
    destroy_bitmap(got);
    destroy_bitmap(want);
}

TEST_F(MenuTest, SliderThumbFollowsTheValue)
{
    static const char *const seventeen[] = {"0", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                            "9", "10", "11", "12", "13", "14", "15", "16", nullptr};
    static const char *const two[] = {"no", "yes", nullptr};
    // fh 8: box rows y..y+8, thumb rows y+2..y+6; thumb from 135 + p, tw + 1 pixels wide.
    const struct {
        // first and last are the outer columns of the thumb. Its track is 49 long, so a thumb at
        // the right end stops at 135 + 49 = 184. With two options p = 49 / 2 = 24, and the thumb
        // runs from 159 to 184.
        const char *const *options;
        int value, first, last;
    } cases[] = {
        {seventeen, 0, 135, 143},  {seventeen, 8, 158, 166},  // p = 8 * 49 / 17 = 23
        {seventeen, 16, 176, 184},  // p pulled back to 41, ends at the right end
        {three, 2, 167, 184},       // p = 32, thumb widened to 17
        {two, 1, 159, 184},
    };
    BITMAP *target = create_bitmap_ex(8, 320, 40);
    // option_proc is called directly here and draws on menu_target, which is otherwise set by
    // menu_draw.
    menu_target = target;
    const int y = 10;
    for (const auto &c : cases) {
        clear_to_color(target, 9);
        menu_item row = {option_proc, "Row", MENU_SELECTABLE, c.value, c.options, nullptr};
        option_proc(&row, MENU_MSG_DRAW, y);
        // The middle row of the box lies inside the thumb rows, so the thumb's ends can be read
        // along this one line.
        const int mid = y + 4;
        EXPECT_EQ(getpixel(target, c.first, mid), 4);
        EXPECT_EQ(getpixel(target, c.last, mid), 4);
        // The column left of the thumb must not have its colour. For value 0 that is column 134,
        // the gap between the box outline at 133 and the thumb at 135.
        EXPECT_NE(getpixel(target, c.first - 1, mid), 4) << c.value;
        EXPECT_EQ(getpixel(target, c.last + 1, mid), 0) << "thumb shadow";
        EXPECT_EQ(getpixel(target, 133, y), 4) << "box outline";
        EXPECT_EQ(getpixel(target, 186, y + 8), 4);
        EXPECT_EQ(getpixel(target, 187, y + 9), 0) << "box shadow";
    }
    destroy_bitmap(target);
}

TEST_F(MenuTest, BoxFollowsTheWidestRowAndTheTarget)
{
    // Five rows of 8 + 4: H = 60; top = 200 * 3 / 5 - 76 / 2 = 82; box bottom at 158.
    // Widest row: the option list, 2 * 32 ("HEAD", "Pick") + 69 = 133; B = 149.
    menu_item narrow[] = {{button_proc, "Go", MENU_SELECTABLE, 0, nullptr, nullptr}, {}};
    // The box is 16 wider than its widest row and 16 taller than its rows, and centred across: 149
    // on a 320 target starts at (320 - 149) / 2 = 85 and ends at 234. The single row of narrow
    // gives height 12 + 16 = 28, so 106 to 134.
    const struct {
        menu_item *menu;
        int w, top, bottom, left, right;
    } cases[] = {
        {items, 320, 82, 158, 85, 234},
        {narrow, 320, 106, 134, 107, 213},  // B = 32 raised to a third: 106
        {items, 120, 82, 158, 0, 120},      // B = 149 cut to the target width
    };
    for (const auto &c : cases) {
        BITMAP *target = create_bitmap_ex(8, c.w, 200);
        // The rows differ between cases, so the menu is started again before each drawing;
        // menu_init sets the row count and the selection.
        menu_init(c.menu);
        menu_draw(target, c.menu);
        EXPECT_EQ(menu_target, target);
        const int mid = (c.top + c.bottom) / 2;
        // Allegro's getpixel returns -1 outside the bitmap, so the column left of the box is
        // checked only when there is one.
        if (c.left > 0) {
            EXPECT_EQ(getpixel(target, c.left - 1, c.top + 1), 0);
        }
        EXPECT_EQ(getpixel(target, c.left, c.top + 1), 0) << "outline";
        EXPECT_EQ(getpixel(target, c.left + 1, c.top + 1), 2) << "fill";
        EXPECT_EQ(getpixel(target, c.left + 1, c.top - 1), 0);
        EXPECT_EQ(getpixel(target, c.left + 1, c.bottom - 1), 2);
        EXPECT_EQ(getpixel(target, c.left + 1, c.bottom), 0);
        EXPECT_EQ(getpixel(target, c.left + 1, c.bottom + 1), 0);
        // For the same reason the right outline is skipped when the box reaches the edge of the
        // target.
        if (c.right < c.w) {
            EXPECT_EQ(getpixel(target, c.right - 1, mid), 2);
            EXPECT_EQ(getpixel(target, c.right, mid), 0);
        }
        // The game's name: colour 5 above the box, its shadow 3 right and 2 down.
        const int title_y = (c.top - 8) / 2;
        // Counting the title's pixels keeps the loop from passing when no title was drawn. The
        // rows allowed are the 8 centred above the box: for top 82 they are 37 to 44.
        int lit = 0;
        for (int y = 0; y < c.top; y++)
            for (int x = 0; x < c.w; x++)
                if (getpixel(target, x, y) == 5) {
                    lit++;
                    EXPECT_GE(y, title_y);
                    EXPECT_LT(y, title_y + 8);
                }
        EXPECT_GT(lit, 0);
        destroy_bitmap(target);
    }
}

// Capture of a binding through a controller record filled in here.
namespace {

// Stands for the gamepad's state: 0 means no button is down, other values are the code to bind.
int pad_button = 0;
char bound_name[16];

// Follows the capture contract the menu relies on: 1 when a binding was stored, 0 when not. At
// most one key is read per call, and the scancode is taken from the high part of readkey's result.
int keyboard_like_capture(controller *c, int input)
{
    if (!keypressed())
        return 0;
    const int k = readkey() >> 8;
    // The result is the same as for an empty buffer, so the return value does not tell the menu
    // about the cancel; it has to notice ESC by another route.
    if (k == KEY_ESC)
        return 0;  // taken from the buffer and refused
    c->bindings[input] = k;
    return 1;
}

// Never touches the keyboard buffer, so keys typed during a gamepad capture stay there for the
// menu.
int pad_like_capture(controller *c, int input)
{
    if (!pad_button)
        return 0;
    c->bindings[input] = pad_button;
    return 1;
}

// The name is built in a static buffer, so the pointer stays good after the return but its text
// changes with the next call. A code of up to four digits gives eight characters, 64 pixels.
const char *fake_name(controller *c, int input)
{
    std::snprintf(bound_name, sizeof bound_name, "CODE%04d", c->bindings[input]);
    return bound_name;
}

// Installs two fake controllers so that a capture can be driven from the test. In the binding row
// the value field holds the input to bind, here INPUT_UP.
struct CaptureTest : MenuEnvironment {
    int keyboard_bindings[INPUT_COUNT]{};
    int pad_bindings[INPUT_COUNT]{};
    controller keyboard{}, pad{};
    controller *saved[CONTROLLER_COUNT]{};
    menu_item rows[4] = {
        {label_proc, "CONTROLS", 0, 0, nullptr, nullptr},
        {binding_proc, "Up", MENU_SELECTABLE | MENU_SELECTED, INPUT_UP, nullptr, note_change},
        {button_proc, "Back", MENU_SELECTABLE, 3, nullptr, nullptr},
        {},
    };

    void SetUp() override
    {
        MenuEnvironment::SetUp();
        keyboard.bindings = keyboard_bindings;
        keyboard.capture_binding = keyboard_like_capture;
        keyboard.binding_name = fake_name;
        pad.bindings = pad_bindings;
        pad.capture_binding = pad_like_capture;
        pad.binding_name = fake_name;
        // The real table is saved whole before its first two entries are replaced.
        for (int i = 0; i < CONTROLLER_COUNT; i++)
            saved[i] = controllers[i];
        controllers[0] = &keyboard;
        controllers[1] = &pad;
        pad_button = 0;
        changes = 0;
        menu_init(rows);
    }
    void TearDown() override
    {
        // The fakes are members of this fixture and die with it, so the real controllers must be
        // back in the table before then.
        for (int i = 0; i < CONTROLLER_COUNT; i++)
            controllers[i] = saved[i];
        MenuEnvironment::TearDown();
    }

    // Opens the wait for a binding with ENTER on the selected row. The ENTER is used up by this
    // call, so it cannot become the binding itself.
    void start_capture()
    {
        press(KEY_ENTER, '\r');
        ASSERT_EQ(menu_logic(rows), MENU_STAY);
        ASSERT_EQ(menu_capturing, 1);
        ASSERT_TRUE(rows[1].flags & MENU_CAPTURING);
    }
};

}  // namespace

TEST_F(CaptureTest, KeyboardBindsABufferedKeyWhichThenDoesNothingElse)
{
    // The setting picks the entry of controllers that captures: 0 is the fake keyboard, 1 the fake
    // pad.
    settings.controller_id = 0;
    start_capture();
    EXPECT_EQ(clicks, 1);
    // While waiting, the row shows three dots, 3 * 8 = 24 pixels, and the width is twice that plus
    // 32. Once bound, the eight-character name gives 2 * 64 + 32.
    EXPECT_EQ(binding_proc(&rows[1], MENU_MSG_WIDTH, 0), 2 * 24 + 32) << "shows ...";

    EXPECT_EQ(menu_logic(rows), MENU_STAY) << "waiting";
    EXPECT_EQ(menu_capturing, 1);
    press(KEY_DOWN);
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    EXPECT_EQ(keyboard_bindings[INPUT_UP], KEY_DOWN);
    EXPECT_EQ(menu_capturing, 0);
    EXPECT_FALSE(rows[1].flags & MENU_CAPTURING);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, 1);
    // An extra tick after the capture: had DOWN been left in the buffer, it would now move the
    // selection to row 2.
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    EXPECT_EQ(menu_selected, 1) << "the bound key did not move the selection";
    EXPECT_EQ(binding_proc(&rows[1], MENU_MSG_WIDTH, 0), 2 * 64 + 32) << "shows the name";
}

TEST_F(CaptureTest, EscCancelsTheWait)
{
    // The keyboard takes the ESC press from the buffer: the menu stays.
    // A tap let go before the tick is seen as well.
    settings.controller_id = 0;
    start_capture();
    press(KEY_ESC);
    // Press and release both arrive before the tick starts; 0x80 marks the release. The key is up
    // again by then, so its current state alone would not show the tap.
    key_event_arrived(KEY_ESC);
    key_event_arrived(KEY_ESC | 0x80);
    key_events_begin_tick();
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    // Starts another tick, so the tap counts for one tick and the next menu_logic sees no ESC.
    key_events_begin_tick();
    EXPECT_EQ(menu_capturing, 0);
    EXPECT_EQ(clicks, 1) << "no click on cancel";
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    EXPECT_EQ(keyboard_bindings[INPUT_UP], 0);

    // The gamepad leaves it there: the next tick reads it as Back.
    settings.controller_id = 1;
    // The same rows are used again, which also shows that the cancelled capture left the row ready
    // for a new one.
    start_capture();
    press(KEY_ESC);
    // This time the key is shown as held down through Allegro's key table instead of through key
    // events.
    key[KEY_ESC] = 1;
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    key[KEY_ESC] = 0;
    EXPECT_EQ(menu_capturing, 0);
    // The pad's capture did not read the buffer, so the ESC typed there is still waiting and now
    // leaves the menu.
    EXPECT_EQ(menu_logic(rows), MENU_BACK);
    EXPECT_EQ(changes, 0);
}

TEST_F(CaptureTest, KeysWaitWhileThePadCaptures)
{
    settings.controller_id = 1;
    start_capture();
    // While the pad is waiting, these keys must neither move the selection nor be thrown away.
    press(KEY_DOWN);
    press(KEY_UP);
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    EXPECT_EQ(menu_selected, 1);
    EXPECT_TRUE(keypressed());

    press(KEY_DOWN);
    press(KEY_ENTER);

    // The button ends the capture and is stored in the pad's own bindings; the keyboard's stay as
    // they were.
    pad_button = 5;
    EXPECT_EQ(menu_logic(rows), MENU_STAY);
    EXPECT_EQ(pad_bindings[INPUT_UP], 5);
    EXPECT_EQ(keyboard_bindings[INPUT_UP], 0);
    EXPECT_EQ(menu_selected, 1) << "no key is read on the tick the capture ends";

    // DOWN to Back, UP, DOWN again and ENTER on Back: every waiting key acts, in order.
    EXPECT_EQ(menu_logic(rows), 3);
    EXPECT_EQ(menu_selected, 2);
}
