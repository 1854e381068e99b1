// What the window tests share: the program's window classes registered once per process, the
// main window opened on a chip of the test's own with a profiles folder of its own, message
// boxes answered by a hook that records them, and 32-bit canvases whose pixels can be read.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "chip.h"
#include "pump.h"

// Registers the classes and creates the font set on first use; false when that failed.
bool ensure_window_classes();

struct SeenBox {
    std::wstring caption;
    std::wstring text;
    std::string icon;  // "error", "warning", "question", "information" or "none"
    HWND owner;
    bool owner_enabled;
};

// Answers every message box this thread shows: with the next scripted button, else with the
// box's default button.  Each box is recorded before it is answered.
class BoxAnswerer {
public:
    BoxAnswerer();
    ~BoxAnswerer();
    void answer_next(int button) { answers_.push_back(button); }
    // Runs when a box appears, before it is answered.
    void on_box(const std::function<void(HWND)>& action) { action_ = action; }
    const std::vector<SeenBox>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam);
    void seen(HWND box);
    HHOOK hook_;
    std::deque<int> answers_;
    std::vector<SeenBox> boxes_;
    std::function<void(HWND)> action_;
};

// While it lives, records the last window of this thread that was given the focus.  Other test
// programs on the same display take the foreground now and then, which takes the focus from a
// window that had it, so a test asks where the program put the focus, not where it still is.
class FocusRecorder {
public:
    FocusRecorder();
    ~FocusRecorder();
    static HWND given() { return given_; }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam);
    static HWND given_;
    HHOOK hook_;
};

// Shift held down or let go, as the keyboard's state reads it.
void set_shift(bool down);
// A key pressed and let go, as it reaches the window that FocusRecorder saw take the focus.
void tap_key(WPARAM key);

// A memory device context with a 32-bit top-down bitmap whose pixels read as COLORREF.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, COLORREF fill = RGB(0x12, 0x34, 0x56));
    ~Canvas();
    HDC dc() const { return dc_; }
    RECT rect() const { return {0, 0, width_, height_}; }
    COLORREF pixel(int32_t x, int32_t y) const;
    // Pixels of exactly this colour inside r.
    int32_t count(COLORREF colour, const RECT& r) const;
    int32_t count(COLORREF colour) const { return count(colour, rect()); }
    // The smallest rectangle holding every pixel of this colour inside r; empty when none.
    RECT bounds(COLORREF colour, const RECT& r) const;
    RECT bounds(COLORREF colour) const { return bounds(colour, rect()); }
    void fill(COLORREF colour);
    // The window's client area as the screen shows it, its children included, from (0, 0).
    void copy_from_screen(HWND window);
    // How many pixels differ from the other canvas of the same size, and the smallest rectangle
    // holding them (empty when none).
    int32_t differences(const Canvas& other, RECT* where) const;

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t* bits_;
    int32_t width_;
    int32_t height_;
};

// The text as draw_text_at puts it on a plain background: the painted canvas must hold exactly
// those pixels in the text's box.  Independent of the fonts a machine has.
testing::AssertionResult text_drawn(const Canvas& painted, COLORREF background, HFONT font, COLORREF colour,
                                    int32_t x, int32_t y, const wchar_t* text);
// The same for a text ending at `right`, as draw_text_right puts it.
testing::AssertionResult text_drawn_right(const Canvas& painted, COLORREF background, HFONT font,
                                          COLORREF colour, int32_t right, int32_t y, const wchar_t* text);
// The same for one line centred in `rect`, as draw_text_centred puts it; the whole of rect is
// compared.
testing::AssertionResult text_drawn_centred(const Canvas& painted, COLORREF background, HFONT font,
                                            COLORREF colour, const RECT& rect, const wchar_t* text);
// The two canvases hold the same pixels.
testing::AssertionResult same_pixels(const Canvas& painted, const Canvas& expected);
// The badge as draw_badge paints it, pixel for pixel.
testing::AssertionResult badge_drawn(const Canvas& painted, const RECT& rect, COLORREF colour,
                                     const wchar_t* text);

// A child's rectangle in its parent's client coordinates, as (x, y, width, height).
struct ChildRect {
    int32_t x, y, width, height;
    bool operator==(const ChildRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
ChildRect child_rect(HWND child);
std::ostream& operator<<(std::ostream& out, const ChildRect& r);

// The main window opened on a fresh chip, with an empty profiles folder of the test's own.
class MainWindowTest : public ChipTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the main window as start-up does, then lets it settle.
    void open_window();
    void close_window();
    // Moves a slider as the keyboard does: the position, then WM_HSCROLL to the main window.
    void move_slider(int index, int32_t position);
    // The window's painted state: the panel's own paint into a canvas of its size.
    void paint_into(HWND panel, Canvas* canvas);
    void write_profile_file(const std::wstring& name, const std::string& bytes);
    // Deletes the profiles folder with the files in it, as an owner might; true when it is gone.
    bool remove_profiles_folder();
    std::wstring profiles_folder() const { return folder_; }

    BoxAnswerer boxes;

private:
    std::wstring folder_;
};
