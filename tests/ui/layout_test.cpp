// Where the children of the main window go: the worked examples of both screens, read from the
// real child windows, the clamps of tall and short client areas, and the window's placement.
#include "ui_fixture.h"
#include "ui/main_layout.h"
#include "ui/window_state.h"

namespace {

struct Expected {
    ChildRect header;
    ChildRect buttons[BUTTON_COUNT];
    ChildRect label;
    ChildRect combo;  // with its drop-down list
    ChildRect status;
    ChildRect cards[CARD_COUNT];
    ChildRect sliders[SLIDER_COUNT];
};

const Expected LARGE_640x320 = {
    {506, 10, 124, 40},
    {{506, 56, 124, 37},
     {506, 98, 124, 37},
     {506, 140, 124, 37},
     {506, 182, 124, 37},
     {506, 224, 124, 37},
     {506, 272, 124, 37}},
    {10, 10, 78, 24},
    {92, 10, 408, 184},
    {10, 40, 490, 92},
    {{10, 138, 156, 55}, {10, 196, 156, 55}, {10, 254, 156, 55}},
    {{174, 146, 326, 38}, {174, 204, 326, 38}, {174, 262, 326, 38}},
};

const Expected SMALL_480x272 = {
    {350, 6, 124, 40},
    {{350, 52, 124, 28},
     {350, 85, 124, 28},
     {350, 118, 124, 28},
     {350, 151, 124, 28},
     {350, 184, 124, 28},
     {350, 223, 124, 28}},
    {6, 6, 78, 24},
    {88, 6, 256, 184},
    {6, 36, 338, 92},
    {{6, 134, 156, 38}, {6, 175, 156, 38}, {6, 216, 156, 38}},
    {{170, 134, 174, 38}, {170, 175, 174, 38}, {170, 216, 174, 38}},
};

ChildRect as_rect(const Placement& p)
{
    return {p.x, p.y, p.width, p.height};
}

void expect_layout(const MainLayout& l, const Expected& e)
{
    EXPECT_EQ(as_rect(l.header), e.header);
    for (int i = 0; i < BUTTON_COUNT; ++i)
        EXPECT_EQ(as_rect(l.buttons[i]), e.buttons[i]) << "button " << i;
    EXPECT_EQ(as_rect(l.profile_label), e.label);
    EXPECT_EQ(as_rect(l.profile_combo), e.combo);
    EXPECT_EQ(as_rect(l.status), e.status);
    for (int i = 0; i < CARD_COUNT; ++i) {
        EXPECT_EQ(as_rect(l.cards[i]), e.cards[i]) << "card " << i;
        EXPECT_EQ(as_rect(l.sliders[i]), e.sliders[i]) << "slider " << i;
    }
}

TEST(Layout, WorkedExamples)
{
    expect_layout(compute_main_layout(640, 320, true), LARGE_640x320);
    expect_layout(compute_main_layout(480, 272, false), SMALL_480x272);
}

TEST(Layout, ClampsOnTallAndShortClients)
{
    MainLayout tall = compute_main_layout(640, 700, true);
    EXPECT_EQ(tall.buttons[0].height, 42);
    EXPECT_EQ(tall.cards[0].height, 56);
    EXPECT_EQ(tall.sliders[0].height, 38);
    EXPECT_EQ(tall.sliders[0].y, tall.cards[0].y + 9);
    // The empty space stays at the bottom.
    EXPECT_LT(tall.buttons[CLOSE_BUTTON].y + 42, 700 - 100);
    MainLayout short_client = compute_main_layout(640, 150, true);
    EXPECT_EQ(short_client.buttons[0].height, 24);
    EXPECT_EQ(short_client.cards[2].height, 38);
    EXPECT_GT(short_client.cards[2].y + 38, 150) << "nothing is shrunk below the clamps";
}

TEST(Placement, ScreensAndWorkAreas)
{
    const RECT screen_800 = {0, 0, 800, 480};
    WindowPlacement p = main_window_placement(800, 480, &screen_800);
    EXPECT_TRUE(p.large);
    EXPECT_EQ(p.ex_style, (DWORD)WS_EX_TOPMOST);
    EXPECT_EQ(p.style, (DWORD)(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(as_rect(p.window), (ChildRect {80, 80, 640, 320}));

    // An odd difference rounds toward the work area's top-left corner.
    const RECT odd = {0, 26, 801, 481};
    EXPECT_EQ(as_rect(main_window_placement(1024, 768, &odd).window), (ChildRect {80, 93, 640, 320}));

    for (const SIZE s : {SIZE {799, 600}, SIZE {1024, 479}, SIZE {480, 272}}) {
        const RECT area = {0, 0, s.cx, s.cy - 20};
        WindowPlacement small = main_window_placement(s.cx, s.cy, &area);
        EXPECT_FALSE(small.large) << s.cx << "x" << s.cy;
        EXPECT_EQ(small.ex_style, 0u);
        EXPECT_EQ(small.style, (DWORD)WS_VISIBLE);
        EXPECT_EQ(as_rect(small.window), (ChildRect {0, 0, s.cx, s.cy - 20}));
    }

    // Without a work area the screen stands in for it, in both placements.
    EXPECT_EQ(as_rect(main_window_placement(1000, 600, nullptr).window), (ChildRect {180, 140, 640, 320}));
    EXPECT_EQ(as_rect(main_window_placement(480, 272, nullptr).window), (ChildRect {0, 0, 480, 272}));
}

class LayoutWindow : public MainWindowTest {
protected:
    void expect_children(const Expected& e)
    {
        EXPECT_EQ(child_rect(header_panel), e.header);
        for (int i = 0; i < BUTTON_COUNT; ++i)
            EXPECT_EQ(child_rect(buttons[i]), e.buttons[i]) << "button " << i;
        EXPECT_EQ(child_rect(profile_label), e.label);
        ChildRect combo = child_rect(profile_combo);
        EXPECT_EQ(combo.x, e.combo.x);
        EXPECT_EQ(combo.y, e.combo.y);
        EXPECT_EQ(combo.width, e.combo.width);
        // The combo box's window is its 24-pixel selection row (item height 18 and the frame);
        // the rest of the height it was given is its drop-down list.
        EXPECT_EQ(combo.height, 24);
        RECT dropped;
        SendMessageW(profile_combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        EXPECT_EQ(combo.height + (dropped.bottom - dropped.top), e.combo.height);
        EXPECT_EQ(child_rect(status_panel), e.status);
        for (int i = 0; i < CARD_COUNT; ++i) {
            EXPECT_EQ(child_rect(cards[i]), e.cards[i]) << "card " << i;
            EXPECT_EQ(child_rect(sliders[i]), e.sliders[i]) << "slider " << i;
        }
    }
};

TEST_F(LayoutWindow, RealChildrenOfBothScreens)
{
    open_window();
    // The suite's display is a large screen: the 640 x 320 popup.
    ASSERT_TRUE(large_screen);
    RECT client;
    GetClientRect(main_window, &client);
    ASSERT_EQ(client.right, 640);
    ASSERT_EQ(client.bottom, 320);
    expect_children(LARGE_640x320);

    // The same window laid out as the handheld's full-screen one.
    large_screen = false;
    MoveWindow(main_window, 0, 0, 480, 272, TRUE);
    pump_messages();
    expect_children(SMALL_480x272);
}

TEST_F(LayoutWindow, NoLayoutBeforeTheLastButtonExists)
{
    open_window();
    ChildRect before = child_rect(status_panel);
    HWND close = buttons[CLOSE_BUTTON];
    buttons[CLOSE_BUTTON] = nullptr;
    MoveWindow(main_window, 0, 0, 700, 400, TRUE);
    EXPECT_EQ(child_rect(status_panel), before);
    buttons[CLOSE_BUTTON] = close;
    SendMessageW(main_window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(700, 400));
    EXPECT_EQ(child_rect(status_panel).width, 700 - 10 - 10 - 124 - 6);
}

}  // namespace
