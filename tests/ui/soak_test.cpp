// Thousands of slider steps, each with the repaints it causes, and full repaints with the GDI handle table
// nearly full: a brush, font, bitmap or device context leaked per paint would use up the few handles left
// within a few hundred paints, after which painting draws nothing.
#include "ui_fixture.h"
#include <vector>
#include "ui/draw.h"
#include "ui/main_window.h"
#include "ui/panels.h"
#include "ui/window_state.h"

namespace {

const int HANDLES_LEFT = 300;
const int STEPS = 3000;

class Soak : public MainWindowTest {
protected:
    void TearDown() override
    {
        for (HGDIOBJ o : reserve_)
            DeleteObject(o);
        MainWindowTest::TearDown();
    }
    // Takes every GDI handle but HANDLES_LEFT.
    void fill_handle_table()
    {
        for (;;) {
            HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
            if (b == nullptr)
                break;
            reserve_.push_back(b);
        }
        for (int i = 0; i < HANDLES_LEFT && !reserve_.empty(); ++i) {
            DeleteObject(reserve_.back());
            reserve_.pop_back();
        }
    }
    std::vector<HGDIOBJ> reserve_;
};

TEST_F(Soak, PaintingStillWorksAfterThousandsOfSteps)
{
    open_window();
    RECT client;
    GetClientRect(status_panel, &client);
    // Both canvases exist before the table is filled.
    Canvas screen(client.right, client.bottom);
    Canvas expected(client.right, client.bottom);
    fill_handle_table();
    ASSERT_GT(reserve_.size(), 10000u);

    for (int i = 0; i < STEPS; ++i) {
        move_slider(i % SLIDER_COUNT, (i * 7) % 24);
        if (i % 10 == 0)
            show_status(L"Refreshed.", RGB(0x96, 0xAC, 0xCD));
        UpdateWindow(main_window);
        if (i % 20 == 0)
            RedrawWindow(main_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    HBRUSH spare = CreateSolidBrush(RGB(4, 5, 6));
    ASSERT_NE(spare, (HBRUSH) nullptr) << "the paints leaked GDI handles";
    DeleteObject(spare);

    move_slider(0, 17);  // an out-of-spec clock: a badge, red numbers
    UpdateWindow(main_window);
    screen.copy_from_screen(status_panel);
    paint_status(expected.dc(), client);
    EXPECT_TRUE(same_pixels(screen, expected)) << "the status panel on screen is not what its painter draws";
}

}  // namespace
