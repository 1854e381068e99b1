// What the platform layer makes of the window calls that Windows CE answers differently from
// the desktop, each beside what the desktop itself does.
#include <gtest/gtest.h>
#include <windows.h>
#include "ce_window_probe.h"

namespace {

// WS_CAPTION is itself WS_BORDER and WS_DLGFRAME together, so a zero result under this mask rules
// out either bit alone, and the sizing frame too.
const DWORD FRAME_STYLES = WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME;

TEST(CeWindow, ATopLevelWindowOfWsVisibleAloneHasNoFrame)
{
    HWND desktop = CreateWindowExW(0, L"STATIC", L"", WS_VISIBLE, 0, 0, 480, 272, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(desktop, (HWND) nullptr);
    EXPECT_NE(GetWindowLongW(desktop, GWL_STYLE) & WS_CAPTION, 0) << "the desktop adds a caption";
    RECT desktop_client;
    GetClientRect(desktop, &desktop_client);
    EXPECT_LT(desktop_client.bottom, 272);
    DestroyWindow(desktop);

    HWND bare = probe_bare_window(10, 20, 480, 272);
    ASSERT_NE(bare, (HWND) nullptr);
    EXPECT_EQ(GetWindowLongW(bare, GWL_STYLE) & FRAME_STYLES, 0);
    EXPECT_NE(GetWindowLongW(bare, GWL_STYLE) & WS_VISIBLE, 0);
    // The window rectangle is in screen coordinates, so its size is a difference; a client
    // rectangle starts at 0,0, so its right and bottom are the size itself.
    RECT window, client;
    GetWindowRect(bare, &window);
    GetClientRect(bare, &client);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 20);
    EXPECT_EQ(window.right - window.left, 480);
    EXPECT_EQ(window.bottom - window.top, 272);
    EXPECT_EQ(client.right, 480) << "the client area is the whole window";
    EXPECT_EQ(client.bottom, 272);
    DestroyWindow(bare);
}

TEST(CeWindow, SystemColoursTakeTheIndexFlag)
{
    // The flag 0x40000000 is set over 0x0F, the desktop's own COLOR_BTNFACE.
    EXPECT_EQ(probe_face_index(), 0x4000000F) << "COLOR_BTNFACE as Windows CE's headers define it";
    EXPECT_EQ(GetSysColor(0x4000000F), 0u) << "the desktop answers the flagged index with black";
    const DWORD face = GetSysColor(COLOR_BTNFACE);
    // Black is also the answer to the flagged index, so a face colour of 0 would let the
    // comparison below pass without proving anything.
    ASSERT_NE(face, 0u);
    EXPECT_EQ(probe_face_colour(), face);
    LOGBRUSH brush;
    // GetObjectW returns the bytes it stored; lbColor means something only once the whole LOGBRUSH
    // is filled.
    ASSERT_EQ(GetObjectW(probe_face_brush(), sizeof brush, &brush), (int)sizeof brush);
    EXPECT_EQ(brush.lbColor, face);
}

TEST(CeWindow, UserDataByGwlUserdata)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // A small value, a negative one and the largest LONG, to show that sign and high bits survive.
    for (LONG value : {6L, -7L, 0x7FFFFFFFL})
        EXPECT_EQ(probe_user_data(window, value), value);
    DestroyWindow(window);
}

}  // namespace
