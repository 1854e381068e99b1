// A slider step repaints only the panels whose pixels it changes, through the one buffer that the
// main window keeps: after every step of every slider over its whole range, from each starting
// point of a table, the window on screen is what a full repaint of it shows, pixel for pixel.  A
// panel left out that should have been repainted shows the state before the step.
#include "ui_fixture.h"
#include "clock/sliders.h"
#include "hw/clock_regs.h"
#include "ui/back_buffer.h"
#include "ui/main_window.h"
#include "ui/panels.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

const int32_t SLIDER_MAXIMA[SLIDER_COUNT] = {CPUFRAC_SLIDER_MAX, DIV_SLIDER_MAX, VDDD_SLIDER_MAX};

struct StartPoint {
    const char* name;
    ClockSettings registers;
    SliderPositions sliders;
    bool readable;          // else the window has no register read (hw_valid false)
    const wchar_t* status;  // a status message on the panel's third line, or null
    int32_t width, height;  // the main window's client size; 0 keeps it as it opened
};

// Where a sweep crosses what the panels show: the LOW CLOCK threshold (100 MHz) from both sides
// of each slider, out-of-spec values, the PENDING badge coming and going as a slider passes the
// registers' value, the read-back in red, no read-back at all, and the small screen's panels.
const StartPoint START_POINTS[] = {
    {"factory defaults", FACTORY_DEFAULTS, {16, 36, 30}, true, nullptr, 0, 0},
    // Divider 6: CPUFRAC 15 (96 MHz) is low, 14 (102.9 MHz) is not.
    {"integer divider 6", FACTORY_DEFAULTS, {16, 0, 30}, true, nullptr, 0, 0},
    // CPUFRAC 35: the divider slider crosses 100 MHz between the dividers 2 and 3.
    {"slowest fraction, a message", {35, 2, 0, 12}, {0, 4, 12}, true, L"Refreshed.", 0, 0},
    {"registers out of spec", {14, 1, 0, 30}, {21, 20, 5}, true, nullptr, 0, 0},
    {"registers unreadable", FACTORY_DEFAULTS, {10, 2, 20}, false, L"Applied.", 0, 0},
    {"480 x 272", {19, 4, 0, 30}, {16, 2, 30}, true, nullptr, 480, 272},
};

class StepRepaint : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        open_window();
    }
    void TearDown() override
    {
        soc_faults_clear();
        MainWindowTest::TearDown();
    }

    void full_repaint() { RedrawWindow(main_window, nullptr, nullptr, FULL_REPAINT); }

    void start_at(const StartPoint& p)
    {
        if (p.width != 0) {
            RECT r;
            GetWindowRect(main_window, &r);
            MoveWindow(main_window, r.left, r.top, p.width, p.height, TRUE);
        }
        set_registers(p.registers);
        if (!p.readable) {
            ASSERT_TRUE(soc_fail(SocAccess::read, CPUFRAC_ADDRESS, false, 0));
        }
        refresh_from_hardware(true);
        const int32_t positions[SLIDER_COUNT] = {p.sliders.cpufrac, p.sliders.div_cpu, p.sliders.vddd};
        for (int i = 0; i < SLIDER_COUNT; ++i)
            move_slider(i, positions[i]);
        if (p.status != nullptr)
            show_lasting_status(p.status, STATUS_GREEN);
        // No control shows the focus, and nothing here fetches messages: no other program's
        // window taking the front can change a pixel between a step and its full repaint.
        SetFocus(main_window);
        full_repaint();
    }

    // One step to `position`, as the keyboard makes it, and the paints it causes; then the screen
    // against a full repaint.
    testing::AssertionResult step_to(int slider, int32_t position, Canvas* stepped, Canvas* repainted)
    {
        move_slider(slider, position);
        UpdateWindow(main_window);
        stepped->copy_from_screen(main_window);
        full_repaint();
        repainted->copy_from_screen(main_window);
        return same_pixels(*stepped, *repainted);
    }

    // Every panel on screen is what its painter draws into memory.
    void expect_panels_as_painted()
    {
        HWND panels[] = {header_panel, profile_label, status_panel, cards[0], cards[1], cards[2]};
        for (HWND panel : panels) {
            RECT r;
            GetClientRect(panel, &r);
            Canvas screen(r.right, r.bottom), painted(r.right, r.bottom);
            screen.copy_from_screen(panel);
            paint_into(panel, &painted);
            EXPECT_TRUE(same_pixels(screen, painted))
                << "panel of kind " << GetWindowLongPtrW(panel, GWLP_USERDATA);
        }
    }

    static const UINT FULL_REPAINT = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
};

TEST_F(StepRepaint, EveryStepShowsWhatAFullRepaintShows)
{
    for (const StartPoint& p : START_POINTS) {
        SCOPED_TRACE(p.name);
        start_at(p);
        RECT client;
        GetClientRect(main_window, &client);
        Canvas stepped(client.right, client.bottom), repainted(client.right, client.bottom);
        HBITMAP buffer = back_buffer_bitmap();
        ASSERT_NE(buffer, (HBITMAP) nullptr);
        const int32_t starts[SLIDER_COUNT] = {p.sliders.cpufrac, p.sliders.div_cpu, p.sliders.vddd};
        for (int slider = 0; slider < SLIDER_COUNT; ++slider) {
            // Down to 0, up to the end, back down to the start: every step in both directions.
            int32_t at = starts[slider];
            std::vector<int32_t> path;
            for (int32_t q = at - 1; q >= 0; --q)
                path.push_back(q);
            for (int32_t q = 1; q <= SLIDER_MAXIMA[slider]; ++q)
                path.push_back(q);
            for (int32_t q = SLIDER_MAXIMA[slider] - 1; q >= at; --q)
                path.push_back(q);
            for (int32_t to : path) {
                ASSERT_TRUE(step_to(slider, to, &stepped, &repainted))
                    << "slider " << slider << " from " << at << " to " << to;
                at = to;
            }
        }
        EXPECT_EQ(back_buffer_bitmap(), buffer) << "a paint made a buffer of its own";
        soc_faults_clear();
    }
}

// A step that changes nothing a panel shows (the trackbar's end-of-move notice, a DIV_CPU step
// that leaves the clock on its side of 100 MHz for the CPUFRAC and VDDD cards) repaints nothing.
TEST_F(StepRepaint, PanelsThatShowTheSameAreNotRepainted)
{
    move_slider(1, 10);  // a fractional divider, well above 100 MHz
    UpdateWindow(main_window);
    move_slider(1, 11);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(status_panel, &r, FALSE));
    EXPECT_TRUE(GetUpdateRect(cards[1], &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(cards[0], &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(cards[2], &r, FALSE));
    UpdateWindow(main_window);
    SendMessageW(main_window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(sliders[1]));
    EXPECT_FALSE(GetUpdateRect(status_panel, &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(cards[1], &r, FALSE));
}

// The buffer is the size of the window's client area, made anew when that changes, and the
// panels on screen are what their painters draw at every size.
TEST_F(StepRepaint, TheBufferFollowsTheWindowsSize)
{
    const SIZE sizes[] = {{480, 272}, {800, 400}, {640, 320}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        RECT r;
        GetWindowRect(main_window, &r);
        MoveWindow(main_window, r.left, r.top, size.cx, size.cy, TRUE);
        full_repaint();
        BITMAP made;
        ASSERT_NE(GetObjectW(back_buffer_bitmap(), sizeof made, &made), 0);
        EXPECT_EQ(made.bmWidth, size.cx);
        EXPECT_EQ(made.bmHeight, size.cy);
        expect_panels_as_painted();
    }
}

// When the screen's size or colour depth changes, Windows tells every top-level window with
// WM_DISPLAYCHANGE (the new bits per pixel, width and height): the buffer, compatible with the
// screen as it was, is freed, and the next paint makes one for the screen as it is.
TEST_F(StepRepaint, TheBufferIsMadeAnewWhenTheScreenChanges)
{
    HBITMAP before = back_buffer_bitmap();
    ASSERT_NE(before, (HBITMAP) nullptr);
    SendMessageW(main_window, WM_DISPLAYCHANGE, 16, MAKELPARAM(1024, 768));
    EXPECT_EQ(back_buffer_bitmap(), (HBITMAP) nullptr);
    EXPECT_EQ(GetObjectType(before), 0u) << "the buffer for the former screen was not freed";
    full_repaint();
    EXPECT_NE(back_buffer_bitmap(), (HBITMAP) nullptr);
    expect_panels_as_painted();
}

// A paint of part of a panel (what a popup uncovers when it closes) draws the panel into the
// buffer shifted so that the part lands at the buffer's corner, and copies only the part: every
// part, spoilt on screen first, shows the panel's own pixels again, whatever another panel left
// in the buffer.
TEST_F(StepRepaint, APartOfAPanelShowsThePanelsOwnPixels)
{
    const COLORREF SPOILT = RGB(0xFF, 0x00, 0xFF);  // drawn by no painter
    move_slider(0, 2);  // an out-of-spec clock: red numbers and badges, so that a shifted copy shows
    UpdateWindow(main_window);
    RECT client;
    GetClientRect(status_panel, &client);
    const RECT parts[] = {
        {0, 0, 60, 20},                                                      // the top-left corner
        {100, 30, 250, 70},                                                  // the middle
        {client.right - 150, 5, client.right, client.bottom},                // the badges, to the edges
        {client.right - 1, client.bottom - 1, client.right, client.bottom},  // the last pixel
    };
    for (const RECT& part : parts) {
        SCOPED_TRACE(testing::Message() << "(" << part.left << ", " << part.top << ")-(" << part.right << ", "
                                        << part.bottom << ")");
        RedrawWindow(cards[1], nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // the card in the buffer
        HDC dc = GetDC(status_panel);
        fill_solid(dc, part, SPOILT);
        ReleaseDC(status_panel, dc);
        InvalidateRect(status_panel, &part, FALSE);
        UpdateWindow(status_panel);
        Canvas screen(client.right, client.bottom), painted(client.right, client.bottom);
        screen.copy_from_screen(status_panel);
        paint_into(status_panel, &painted);
        EXPECT_TRUE(same_pixels(screen, painted));
    }
}

TEST_F(StepRepaint, TheBufferIsFreedWhenTheWindowCloses)
{
    HBITMAP buffer = back_buffer_bitmap();
    ASSERT_NE(buffer, (HBITMAP) nullptr);
    EXPECT_EQ(GetObjectType(buffer), (DWORD)OBJ_BITMAP);
    close_window();
    EXPECT_EQ(back_buffer_bitmap(), (HBITMAP) nullptr);
    EXPECT_EQ(GetObjectType(buffer), 0u) << "the buffer's bitmap outlived the window";
}

}  // namespace
