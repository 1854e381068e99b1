/*
 * Helpers that let a test drive the program's real windows on its own thread and check what they
 * paint. Thread hooks watch from the side: one records a message box as it activates and posts the
 * button that closes it, the other notes which window is given the focus, and tap_key() sends its
 * keys there. Painting is checked by comparison: the program's own drawing functions draw the
 * expected picture on a second Canvas, and the pixels of both are compared. The window fixture
 * points the program's globals at a temporary folder before a test opens the window, and clears
 * them again afterwards. Hook callbacks get no object pointer, so they reach their state through
 * statics.
 */
#include "ui_fixture.h"
#include <algorithm>
#include <ostream>
#include "ui/window_state.h"
#include "hw/bridge.h"
#include "profiles/profile_dir.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/main_window.h"
#include "ui/panels.h"
#include "ui/window_state.h"

namespace {

const int BOX_TEXT_ID = 0xFFFF;
const int BOX_ICON_ID = 0x0440;
// Name of the window property that marks a box as answered; the mark sits on the box itself, so a
// new box starts without it.
const wchar_t ANSWERED[] = L"halyx-answered";

// The object that hook() reports to. There is one slot, so a test keeps one BoxAnswerer alive at a
// time: a second one would take over the slot and empty it when destroyed.
BoxAnswerer* active_answerer = nullptr;

std::wstring window_text(HWND window)
{
    // Longer texts are cut to 1023 characters and the terminator.
    wchar_t text[1024];
    GetWindowTextW(window, text, 1024);
    return text;
}

std::string icon_of(HWND box)
{
    HWND icon = GetDlgItem(box, BOX_ICON_ID);
    // The box is not on screen yet when it activates: the icon's own style tells whether it shows.
    if (icon == nullptr || (GetWindowLongW(icon, GWL_STYLE) & WS_VISIBLE) == 0)
        return "none";
    HICON shown = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    const struct {
        const char* name;
        LPCWSTR id;
    } icons[] = {{"error", IDI_HAND},
                 {"question", IDI_QUESTION},
                 {"warning", IDI_EXCLAMATION},
                 {"information", IDI_ASTERISK}};
    // The stock icons are shared, so LoadIconW returns the same handle at each call and comparing
    // handles is enough. An icon outside the table gives "other".
    for (const auto& i : icons) {
        if (shown == LoadIconW(nullptr, i.id))
            return i.name;
    }
    return shown == nullptr ? "none" : "other";
}

}  // namespace

bool ensure_window_classes()
{
    // A failure is remembered too: later calls return false without trying again.
    static int state = 0;  // 0 not tried, 1 ready, 2 failed
    if (state == 0) {
        app_instance = GetModuleHandleW(nullptr);
        state = init_window_classes() ? 1 : 2;
        // The tests' pumps hand messages on as the program's loops do.
        set_message_dispatch(dispatch_message);
    }
    return state == 1;
}

BoxAnswerer::BoxAnswerer() : hook_(nullptr)
{
    active_answerer = this;
    hook_ = SetWindowsHookExW(WH_CBT, hook, nullptr, GetCurrentThreadId());
}

BoxAnswerer::~BoxAnswerer()
{
    UnhookWindowsHookEx(hook_);
    active_answerer = nullptr;
}

// Runs inside the activation of any window of this thread. The dialog class alone would match
// other dialogs as well, so a box must also have the text control.
LRESULT CALLBACK BoxAnswerer::hook(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE && active_answerer != nullptr) {
        HWND window = reinterpret_cast<HWND>(wparam);
        // A longer class name is cut to 15 characters, which still cannot equal the six of
        // "#32770".
        wchar_t class_name[16];
        if (GetClassNameW(window, class_name, 16) && lstrcmpW(class_name, L"#32770") == 0 &&
            GetDlgItem(window, BOX_TEXT_ID) != nullptr)
            active_answerer->seen(window);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Records the box, runs the test's action, then picks the button: the next scripted one, else the
// box's default, else IDOK.
void BoxAnswerer::seen(HWND box)
{
    // Activation comes again when the box gets the focus back; each box is answered once.
    if (GetPropW(box, ANSWERED) != nullptr)
        return;
    // Marked before the action runs, so an action that makes the box activate again does not get
    // it answered twice. The value only has to be non-null.
    SetPropW(box, ANSWERED, reinterpret_cast<HANDLE>(1));
    SeenBox seen;
    seen.caption = window_text(box);
    seen.text = window_text(GetDlgItem(box, BOX_TEXT_ID));
    seen.icon = icon_of(box);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.owner_enabled = seen.owner != nullptr && IsWindowEnabled(seen.owner);
    // Stored before the action, which can therefore already find this box in boxes().
    boxes_.push_back(seen);
    if (action_)
        action_(box);
    int button = IDOK;
    if (!answers_.empty()) {
        button = answers_.front();
        answers_.pop_front();
    } else {
        // The reply holds a flag in its high word and the default button's id in the low word;
        // without the flag the id means nothing and IDOK stays.
        LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID)
            button = LOWORD(def);
    }
    // Posted, not sent: the box is still being activated, and the click must wait until its own
    // message loop runs.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

HWND FocusRecorder::given_ = nullptr;

// Clears what an earlier recorder left in the static, so given() is null until the focus next
// moves; a window that already has the focus is not reported.
FocusRecorder::FocusRecorder() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, hook, nullptr, GetCurrentThreadId()))
{
    given_ = nullptr;
}

FocusRecorder::~FocusRecorder()
{
    UnhookWindowsHookEx(hook_);
}

// Changes this thread's key table only, not the real keyboard. The high bit, 0x80, means held
// down.
void set_shift(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Needs a focus change recorded beforehand: with a null window the messages would go to the
// thread's queue and reach no window. The key-up value carries a repeat count of 1 plus the two
// top bits, previously down and being released.
void tap_key(WPARAM key)
{
    PostMessageW(FocusRecorder::given(), WM_KEYDOWN, key, 1);
    PostMessageW(FocusRecorder::given(), WM_KEYUP, key, 0xC0000001);
    pump_messages();
}

// This kind of hook sees sent messages before the window procedure does, and WM_SETFOCUS is sent.
// lparam is a CWPSTRUCT only for HC_ACTION, so it is read after that check.
LRESULT CALLBACK FocusRecorder::hook(int code, WPARAM wparam, LPARAM lparam)
{
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == WM_SETFOCUS)
        given_ = call->hwnd;
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

Canvas::Canvas(int32_t width, int32_t height, COLORREF fill_colour) : width_(width), height_(height)
{
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is bits_[y * width_ + x]; rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    fill(fill_colour);
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void Canvas::fill(COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = rect();
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    // GDI may batch drawing calls; flushing makes the result visible to code that reads bits_
    // directly.
    GdiFlush();
}

void Canvas::copy_from_screen(HWND window)
{
    // The size copied is the canvas's, not the window's.
    HDC screen = GetDC(window);
    BitBlt(dc_, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    GdiFlush();
}

// The rectangle starts inside out, so the first differing pixel sets all four sides. Right and
// bottom are exclusive: a single difference at (3, 5) gives {3, 5, 4, 6}. Both bitmaps are indexed
// with this canvas's width, so the sizes must match.
int32_t Canvas::differences(const Canvas& other, RECT* where) const
{
    GdiFlush();
    int32_t n = 0;
    *where = {width_, height_, 0, 0};
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            // The top byte of a pixel is no part of its colour and is masked out.
            if (((bits_[y * width_ + x] ^ other.bits_[y * width_ + x]) & 0xFFFFFF) == 0)
                continue;
            ++n;
            where->left = std::min<LONG>(where->left, x);
            where->top = std::min<LONG>(where->top, y);
            where->right = std::max<LONG>(where->right, x + 1);
            where->bottom = std::max<LONG>(where->bottom, y + 1);
        }
    }
    if (n == 0)
        *where = {0, 0, 0, 0};
    return n;
}

testing::AssertionResult same_pixels(const Canvas& painted, const Canvas& expected)
{
    // Checked first because differences() relies on equal sizes.
    RECT r = painted.rect(), e = expected.rect();
    if (r.right != e.right || r.bottom != e.bottom)
        return testing::AssertionFailure() << "canvases of different sizes";
    RECT where;
    int32_t n = painted.differences(expected, &where);
    if (n == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << n << " pixels differ, within (" << where.left << ", " << where.top
                                       << ")-(" << where.right << ", " << where.bottom << ")";
}

// The bitmap stores 0x00RRGGBB while COLORREF is 0x00BBGGRR: a stored 0x123456 comes back as
// RGB(0x12, 0x34, 0x56), which is 0x563412. Outside the canvas the result is CLR_INVALID, so
// callers may pass rectangles that reach over the edge.
COLORREF Canvas::pixel(int32_t x, int32_t y) const
{
    GdiFlush();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return CLR_INVALID;
    uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int32_t Canvas::count(COLORREF colour, const RECT& r) const
{
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            n += pixel(x, y) == colour;
    return n;
}

// Starts inside out like differences(). Within {0, 0, 10, 10}, matches at (2, 3) and (4, 3) give
// {2, 3, 5, 4}; with no match left stays 10 and right 0, which the final test turns into an empty
// rectangle.
RECT Canvas::bounds(COLORREF colour, const RECT& r) const
{
    RECT b = {r.right, r.bottom, r.left, r.top};
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            if (pixel(x, y) != colour)
                continue;
            b.left = std::min<LONG>(b.left, x);
            b.top = std::min<LONG>(b.top, y);
            b.right = std::max<LONG>(b.right, x + 1);
            b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    }
    if (b.left >= b.right)
        return {0, 0, 0, 0};
    return b;
}

// Compares inside the box only. Where it leaves two canvases of equal size, both read CLR_INVALID
// and count as equal.
static testing::AssertionResult same_pixels(const Canvas& painted, const Canvas& expected, const RECT& box)
{
    int32_t differ = 0;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            differ += painted.pixel(x, y) != expected.pixel(x, y);
    if (differ == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differ << " pixels differ in (" << box.left << ", " << box.top
                                       << ")-(" << box.right << ", " << box.bottom << ")";
}

testing::AssertionResult text_drawn(const Canvas& painted, COLORREF background, HFONT font, COLORREF colour,
                                    int32_t x, int32_t y, const wchar_t* text)
{
    RECT all = painted.rect();
    // The same size as the painted canvas, so the text is drawn and compared at the same
    // coordinates.
    Canvas expected(all.right, all.bottom, background);
    draw_text_at(expected.dc(), font, colour, x, y, text);
    int32_t height = 0;
    text_metrics(expected.dc(), font, &height, nullptr);
    // As wide as the text measures and as high as the font, whatever the text; stray pixels beyond
    // it go unnoticed.
    RECT box = {x, y, x + text_width(expected.dc(), font, text), y + height};
    testing::AssertionResult result = same_pixels(painted, expected, box);
    if (!result)
        result << " for the text \"" << std::string(text, text + wcslen(text)) << "\"";
    return result;
}

testing::AssertionResult text_drawn_right(const Canvas& painted, COLORREF background, HFONT font,
                                          COLORREF colour, int32_t right, int32_t y, const wchar_t* text)
{
    // The left edge follows from the measured width: a text 30 wide that ends at 100 starts at 70.
    return text_drawn(painted, background, font, colour, right - text_width(painted.dc(), font, text), y,
                      text);
}

testing::AssertionResult text_drawn_centred(const Canvas& painted, COLORREF background, HFONT font,
                                            COLORREF colour, const RECT& rect, const wchar_t* text)
{
    RECT all = painted.rect();
    Canvas expected(all.right, all.bottom, background);
    draw_text_centred(expected.dc(), font, colour, rect, text);
    testing::AssertionResult result = same_pixels(painted, expected, rect);
    if (!result)
        result << " for the text \"" << std::string(text, text + wcslen(text)) << "\"";
    return result;
}

testing::AssertionResult badge_drawn(const Canvas& painted, const RECT& rect, COLORREF colour,
                                     const wchar_t* text)
{
    RECT all = painted.rect();
    // Has the default fill, so a pixel that draw_badge leaves alone matches only if the painted
    // canvas has that colour there.
    Canvas expected(all.right, all.bottom);
    draw_badge(expected.dc(), rect, colour, text);
    return same_pixels(painted, expected, rect);
}

ChildRect child_rect(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    // Maps the rectangle as two points from screen to parent coordinates: {110, 60, 210, 90} under
    // a client origin of (100, 50) becomes {10, 10, 110, 40}, returned as (10, 10, 100, 30).
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::ostream& operator<<(std::ostream& out, const ChildRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

void MainWindowTest::SetUp()
{
    ChipTest::SetUp();
    ASSERT_TRUE(ensure_window_classes());
    // Counts up across the tests of this process; with the process id it keeps folder names apart,
    // also between programs running at once.
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"halyx-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++serial);
    CreateDirectoryW(folder_.c_str(), nullptr);
    lstrcpyW(profiles_dir, folder_.c_str());
    // These globals outlive a test, so what the previous one left is cleared before a window
    // opens.
    startup_profile[0] = 0;
    current_profile[0] = 0;
    status_text[0] = 0;
    hw_valid = false;
}

void MainWindowTest::TearDown()
{
    // Comes first: it destroys the window while the folder is still there, and reopens the bridge
    // before ChipTest::TearDown() runs.
    close_window();
    remove_profiles_folder();
    profiles_dir[0] = 0;
    ChipTest::TearDown();
}

bool MainWindowTest::remove_profiles_folder()
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Fails without effect on "." and ".." and on subfolders; a subfolder therefore makes
            // the function return false.
            DeleteFileW((folder_ + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        // An open search holds the folder, so it is closed before the removal.
        FindClose(search);
    }
    return RemoveDirectoryW(folder_.c_str()) != FALSE;
}

void MainWindowTest::open_window()
{
    ASSERT_NE(open_main_window(), (HWND) nullptr);
    pump_messages();
}

void MainWindowTest::close_window()
{
    // The test may already have closed the window, and TearDown() calls this again, so a null or
    // dead handle is accepted.
    if (main_window != nullptr && IsWindow(main_window))
        DestroyWindow(main_window);
    pump_messages();
    // The handles are globals that would otherwise still name destroyed windows.
    main_window = nullptr;
    header_panel = profile_label = status_panel = profile_combo = nullptr;
    for (HWND& w : cards)
        w = nullptr;
    for (HWND& w : sliders)
        w = nullptr;
    for (HWND& w : buttons)
        w = nullptr;
    // The window closes the driver when it goes; the next window of the test gets it back.
    bridge_open();
}

void MainWindowTest::move_slider(int index, int32_t position)
{
    // TBM_SETPOS does not notify the parent, hence the separate WM_HSCROLL, which carries the
    // position in 16 bits.
    SendMessageW(sliders[index], TBM_SETPOS, TRUE, position);
    SendMessageW(main_window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(sliders[index]));
}

void MainWindowTest::paint_into(HWND panel, Canvas* canvas)
{
    RECT client;
    GetClientRect(panel, &client);
    // Calls the painter directly, without WM_PAINT; the panel's user data holds the kind that
    // paint_panel() expects.
    paint_panel(canvas->dc(), client, static_cast<int32_t>(GetWindowLongPtrW(panel, GWLP_USERDATA)));
    GdiFlush();
}

void MainWindowTest::write_profile_file(const std::wstring& name, const std::string& bytes)
{
    // Replaces a file of the same name. The length comes from the string's size, so zero bytes are
    // written too.
    HANDLE f = CreateFileW((folder_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}
