#include "ui/back_buffer.h"
#include "base/integers.h"
#include <cstdint>
#include "clock/clock_model.h"
#include "ui/window_state.h"

namespace {

struct BackBuffer {
    HDC mem_dc;
    HBITMAP bitmap;
    HGDIOBJ old_bitmap;  // what mem_dc held before the bitmap, selected back when it is freed
    int32_t width;
    int32_t height;
};

BackBuffer buffer = {nullptr, nullptr, nullptr, 0, 0};

bool fits(int32_t width, int32_t height)
{
    return buffer.bitmap != nullptr && buffer.width >= width && buffer.height >= height;
}

// A buffer compatible with `dc`, the size of the main window's client area or of the paint when
// that is larger (a child that reaches past a very small client area).
bool make_buffer(HDC dc, int32_t width, int32_t height)
{
    RECT client = {0, 0, 0, 0};
    if (main_window != nullptr)
        GetClientRect(main_window, &client);
    width = max_int(width, client.right);
    height = max_int(height, client.bottom);
    HDC mem_dc = CreateCompatibleDC(dc);
    if (mem_dc == nullptr)
        return false;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (bitmap == nullptr) {
        DeleteDC(mem_dc);
        return false;
    }
    buffer = {mem_dc, bitmap, SelectObject(mem_dc, bitmap), width, height};
    return true;
}

}  // namespace

HDC begin_back_buffer(HDC dc, const RECT& area)
{
    int32_t width = max_int(area.right - area.left, 1);
    int32_t height = max_int(area.bottom - area.top, 1);
    if (!fits(width, height)) {
        drop_back_buffer();
        if (!make_buffer(dc, width, height))
            return nullptr;
    }
    SetViewportOrgEx(buffer.mem_dc, -area.left, -area.top, nullptr);
    return buffer.mem_dc;
}

void end_back_buffer(HDC dc, const RECT& area)
{
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, buffer.mem_dc, area.left,
           area.top, SRCCOPY);
    SetViewportOrgEx(buffer.mem_dc, 0, 0, nullptr);
}

void drop_back_buffer()
{
    if (buffer.mem_dc == nullptr)
        return;
    SelectObject(buffer.mem_dc, buffer.old_bitmap);
    DeleteObject(buffer.bitmap);
    DeleteDC(buffer.mem_dc);
    buffer = {nullptr, nullptr, nullptr, 0, 0};
}

HBITMAP back_buffer_bitmap()
{
    return buffer.bitmap;
}
