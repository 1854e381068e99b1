// The three sliders as one record, through the real trackbars of the main window.
#include "ui_fixture.h"
#include "clock/sliders.h"
#include "ui/slider_controls.h"
#include "ui/window_state.h"

namespace {

// Checks that slider positions and clock register records convert into each other correctly, using
// the trackbars of a freshly opened window for each test. Records go in through set_sliders and
// come back through read_sliders, while the tests also set or read raw trackbar positions, so that
// an error in one direction is not hidden by its mirror image in the other. The last test leaves
// the records aside and looks at the pixels the trackbars draw.
class SliderWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        open_window();
    }
    int32_t position(int i) { return static_cast<int32_t>(SendMessageW(sliders[i], TBM_GETPOS, 0, 0)); }
};

TEST_F(SliderWindow, RangesAndStepsOfTheTrackbars)
{
    // Written out as numbers, so a changed slider constant has to be matched here on purpose.
    const int32_t maxima[SLIDER_COUNT] = {23, 36, 30};
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        EXPECT_EQ(SendMessageW(sliders[i], TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(SendMessageW(sliders[i], TBM_GETRANGEMAX, 0, 0), maxima[i]);
        EXPECT_EQ(SendMessageW(sliders[i], TBM_GETLINESIZE, 0, 0), 1);
        // A trackbar's default page is a fifth of its range; with 1, Page Up and a click in the
        // channel move a single position, as an arrow key does.
        EXPECT_EQ(SendMessageW(sliders[i], TBM_GETPAGESIZE, 0, 0), 1);
        // Every position has a tick mark: the ends and one between each pair.
        EXPECT_EQ(SendMessageW(sliders[i], TBM_GETNUMTICS, 0, 0), maxima[i] + 1);
        // The whole style word is compared, so one bit more or less fails.
        EXPECT_EQ(GetWindowLongW(sliders[i], GWL_STYLE), (LONG)0x50010001);
    }
}

TEST_F(SliderWindow, EveryPositionReadsAsAValidRecord)
{
    for (int32_t c = 0; c <= CPUFRAC_SLIDER_MAX; ++c) {
        for (int32_t d = 0; d <= DIV_SLIDER_MAX; ++d) {
            SendMessageW(sliders[0], TBM_SETPOS, TRUE, c);
            SendMessageW(sliders[1], TBM_SETPOS, TRUE, d);
            // Each c meets 37 consecutive sums, so VDDD takes all its positions 0 to 30 without a
            // third loop; c = 23, d = 36 gives 59 % 31 = 28.
            SendMessageW(sliders[2], TBM_SETPOS, TRUE, (c + d) % 31);
            ClockSettings s;
            read_sliders(&s);
            const text16* message = nullptr;
            ASSERT_TRUE(validate_settings(s, &message)) << c << "/" << d;
        }
    }
}

TEST_F(SliderWindow, OnGridRecordsRoundTrip)
{
    // These 24 values fill the slider exactly, in reverse: position = 35 - cpufrac, so 35 is at 0
    // and 12 at 23.
    for (int32_t cpufrac = 12; cpufrac <= 35; ++cpufrac) {
        for (int32_t p = 0; p <= DIV_SLIDER_MAX; ++p) {
            ClockSettings s = {cpufrac, 0, 0, (cpufrac + p) % 31};
            // Fills in both divider fields, which stay zero in the initializer until here.
            div_from_slider(p, &s.div_cpu, &s.div_cpu_frac_en);
            set_sliders(s);
            ClockSettings back;
            read_sliders(&back);
            ASSERT_TRUE(settings_equal(back, s)) << cpufrac << "/" << s.div_cpu << "/" << s.div_cpu_frac_en;
        }
    }
    // Fixed positions pin the direction of the scales, which a round trip alone cannot show: 35 -
    // 16 is CPUFRAC 19.
    set_sliders(FACTORY_DEFAULTS);
    EXPECT_EQ(position(0), 16);
    EXPECT_EQ(position(1), 36);
    EXPECT_EQ(position(2), 30);
}

TEST_F(SliderWindow, OffGridValuesReadBackAsTheirPosition)
{
    // Values beyond a scale stop at its end: CPUFRAC 5 goes to position 23 and reads back as 12,
    // and VDDD 31 becomes 30. A fractional divider off the grid lands on an integer one: 13 with
    // the flag set goes to position 1 and reads back as 5 with the flag clear.
    const struct {
        ClockSettings registers;
        SliderPositions positions;
        ClockSettings read_back;
    } cases[] = {
        {{5, 1, 0, 30}, {23, 36, 30}, {12, 1, 0, 30}},  {{40, 1, 0, 30}, {0, 36, 30}, {35, 1, 0, 30}},
        {{19, 0, 0, 30}, {16, 36, 30}, {19, 1, 0, 30}}, {{19, 9, 0, 30}, {16, 0, 30}, {19, 6, 0, 30}},
        {{19, 11, 1, 30}, {16, 0, 30}, {19, 6, 0, 30}}, {{19, 13, 1, 30}, {16, 1, 30}, {19, 5, 0, 30}},
        {{19, 16, 1, 30}, {16, 2, 30}, {19, 4, 0, 30}}, {{19, 20, 1, 30}, {16, 3, 30}, {19, 3, 0, 30}},
        {{19, 30, 1, 30}, {16, 4, 30}, {19, 2, 0, 30}}, {{19, 1, 0, 31}, {16, 36, 30}, {19, 1, 0, 30}},
    };
    for (const auto& c : cases) {
        set_sliders(c.registers);
        EXPECT_EQ(position(0), c.positions.cpufrac);
        EXPECT_EQ(position(1), c.positions.div_cpu);
        EXPECT_EQ(position(2), c.positions.vddd);
        ClockSettings back;
        read_sliders(&back);
        EXPECT_TRUE(settings_equal(back, c.read_back)) << c.registers.cpufrac << "/" << c.registers.div_cpu;
    }
}

// The device draws its trackbars as Windows CE does, without visual styles: a sunken channel
// (its outer edge in the shadow colour at the top and left, the highlight at the bottom and right)
// and a thumb in the face colour.  A themed trackbar draws both from its theme's pictures.
TEST_F(SliderWindow, TheTrackbarsHaveNoVisualStyle)
{
    HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    ASSERT_NE(uxtheme, nullptr);
    typedef HANDLE(WINAPI * WindowTheme)(HWND);
    // The step through void* avoids a compiler warning about casting between unrelated function
    // types.
    WindowTheme window_theme =
        reinterpret_cast<WindowTheme>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "GetWindowTheme")));
    ASSERT_NE(window_theme, nullptr);
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        EXPECT_EQ(window_theme(sliders[i]), nullptr) << "slider " << i;
        RECT client, channel, thumb;
        GetClientRect(sliders[i], &client);
        SendMessageW(sliders[i], TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        SendMessageW(sliders[i], TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        Canvas canvas(client.right, client.bottom);
        // The common controls paint into a device context passed in wParam, so windows covering
        // the trackbar do not matter.
        SendMessageW(sliders[i], WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
        // GDI may batch drawing calls; the flush finishes them before the pixels are read.
        GdiFlush();
        // Left of the thumb, which covers part of the channel.
        int32_t x = channel.left + 2;
        ASSERT_LT(x, thumb.left) << "slider " << i;
        EXPECT_EQ(canvas.pixel(x, channel.top), GetSysColor(COLOR_BTNSHADOW)) << "slider " << i;
        // A RECT's bottom edge is exclusive, so the last row of the channel is bottom - 1.
        EXPECT_EQ(canvas.pixel(x, channel.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "slider " << i;
        EXPECT_EQ(canvas.pixel((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2),
                  GetSysColor(COLOR_BTNFACE))
            << "slider " << i;
    }
}

}  // namespace
