/*
 * Starts a program, polls it until it ends or its time runs out, and answers its message boxes in
 * the meantime. Between waits on the process, watch_run_with has EnumWindows pass the top-level
 * windows to inspect_window, which closes, answers or skips each one. One Watch carries the state
 * from poll to poll, chiefly the handles already dealt with, so that a window still on screen is
 * not handled twice. Icons are told apart by pixel comparison, so a box must be painted before it
 * can be reported and answered.
 */
#include "watch.h"
#include <stdint.h>

// Controls of the system's message box dialog.
const int BOX_ICON_ID = 0x0440;
const int BOX_TEXT_ID = 0xFFFF;
// Other dialogs share this system class, so inspect_window also requires the text control before
// it treats a window as a message box.
const wchar_t DIALOG_CLASS[] = L"#32770";
const DWORD POLL_MS = 30;
// For a 32x32 icon (1024 pixels) the rounded-down percentage needs 1004 equal pixels, so up to 20
// may differ.
const int ICON_MATCH_PERCENT = 98;

struct IconKind {
    const wchar_t* name;
    int resource;
};

// The standard icons a message box can show.  Their handles belong to the watched process, so
// the icon is recognised by drawing each candidate and comparing it with the pixels on screen.
const IconKind ICON_KINDS[] = {
    {L"error", 32513},
    {L"question", 32514},
    {L"warning", 32515},
    {L"information", 32516},
};

// A 32-bit top-down bitmap whose pixels can be read in memory, without a round trip to the
// display for every pixel.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    const uint32_t* pixels;
};

// On failure whatever was created is freed again, so canvas_close belongs only to a canvas that
// opened successfully.
static bool canvas_open(Canvas* canvas, HDC like, int w, int h)
{
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first, which makes pixels[0] the top left corner.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    canvas->dc = CreateCompatibleDC(like);
    canvas->bitmap = CreateDIBSection(canvas->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!canvas->dc || !canvas->bitmap) {
        if (canvas->bitmap)
            DeleteObject(canvas->bitmap);
        if (canvas->dc)
            DeleteDC(canvas->dc);
        return false;
    }
    canvas->old = SelectObject(canvas->dc, canvas->bitmap);
    canvas->pixels = (const uint32_t*)bits;
    return true;
}

static void canvas_close(Canvas* canvas)
{
    // The bitmap has to be selected out of the context before it can be deleted, hence the old
    // object goes back first.
    SelectObject(canvas->dc, canvas->old);
    DeleteObject(canvas->bitmap);
    DeleteDC(canvas->dc);
}

// How much of the icon control on screen looks like the standard icon `resource`, in percent.
static int icon_match_percent(HDC screen, const RECT& r, int resource)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return 0;
    Canvas shown, drawn;
    if (!canvas_open(&shown, screen, w, h))
        return 0;
    if (!canvas_open(&drawn, screen, w, h)) {
        canvas_close(&shown);
        return 0;
    }
    BitBlt(shown.dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
    GdiFlush();
    // The corner pixel is taken as the box's background, and the candidate is drawn over the same
    // colour so that transparent parts match too. The bitmap holds 0xRRGGBB while a COLORREF holds
    // 0xBBGGRR: 0x102030 becomes RGB(0x10, 0x20, 0x30), which is 0x302010.
    uint32_t corner = shown.pixels[0];
    HBRUSH background = CreateSolidBrush(RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF));
    RECT all = {0, 0, w, h};
    FillRect(drawn.dc, &all, background);
    DeleteObject(background);
    DrawIcon(drawn.dc, 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(resource)));
    GdiFlush();

    int same = 0;
    // The top byte of a 32-bit pixel is no part of its colour, so it is masked out of the
    // comparison.
    for (int i = 0; i < w * h; i++)
        if ((shown.pixels[i] & 0xFFFFFF) == (drawn.pixels[i] & 0xFFFFFF))
            same++;
    canvas_close(&drawn);
    canvas_close(&shown);
    return same * 100 / (w * h);
}

// The icon's name, "none" for a box without one, or null while the box is not painted yet.
static const wchar_t* identify_icon(HWND box)
{
    HWND icon = GetDlgItem(box, BOX_ICON_ID);
    if (!icon || !IsWindowVisible(icon) || !SendMessageW(icon, STM_GETICON, 0, 0))
        return L"none";
    RECT r;
    GetWindowRect(icon, &r);
    HDC screen = GetDC(nullptr);
    const wchar_t* found = nullptr;
    for (const IconKind& kind : ICON_KINDS) {
        if (icon_match_percent(screen, r, kind.resource) >= ICON_MATCH_PERCENT) {
            found = kind.name;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return found;
}

// State of one watch_run_with call, handed to inspect_window through the EnumWindows parameter.
// The answered list holds closed popups as well as boxes.
struct Watch {
    DWORD process_id;
    HWND answered[WATCH_BOXES_MAX * 4];
    int answered_count;
    BoxReporter reporter;
    WatchOptions options;
    WatchResult* result;
};

static bool already_answered(Watch* watch, HWND box)
{
    for (int i = 0; i < watch->answered_count; i++)
        if (watch->answered[i] == box)
            return true;
    return false;
}

// Compacts the list in place. Windows can reuse a destroyed window's handle, so a stale entry
// could make a new box look answered; dropping it also frees a slot.
static void forget_closed_boxes(Watch* watch)
{
    int kept = 0;
    for (int i = 0; i < watch->answered_count; i++)
        if (IsWindow(watch->answered[i]))
            watch->answered[kept++] = watch->answered[i];
    watch->answered_count = kept;
}

// The button a user's Enter would press: the one drawn as the default push button.
static int default_button_id(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t child_class[16];
        if (GetClassNameW(child, child_class, 16) && lstrcmpiW(child_class, L"Button") == 0 &&
            IsWindowVisible(child) && (GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
    }
    // With no visible default button among the children, the dialog itself is asked: the high word
    // says whether it has a default, the low word gives its ID.
    LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

static void press_default_button(HWND box)
{
    int id = default_button_id(box);
    // Posted rather than sent, so the watcher does not wait while the program handles the click.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(box, id));
}

// Called for each top-level window in a poll; returning TRUE keeps the enumeration going. Windows
// of other processes, including the program's own children, are skipped.
static BOOL CALLBACK inspect_window(HWND window, LPARAM context)
{
    Watch* watch = (Watch*)context;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != watch->process_id || !IsWindowVisible(window))
        return TRUE;
    wchar_t window_class[64];
    if (!GetClassNameW(window, window_class, 64))
        return TRUE;
    const wchar_t* close_class = watch->options.close_window_class;
    // Boxes and popups count together: with answers_first at 2, one answered box and one closed
    // popup are enough. window_closed limits this to one close per run.
    if (close_class && !watch->result->window_closed && lstrcmpW(window_class, close_class) == 0 &&
        IsWindowEnabled(window) &&
        watch->result->box_count + watch->result->popups_closed >= watch->options.answers_first) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        watch->result->window_closed = true;
        return TRUE;
    }
    const wchar_t* popup_class = watch->options.popup_class;
    if (popup_class && lstrcmpW(window_class, popup_class) == 0 && IsWindowEnabled(window) &&
        !already_answered(watch, window) &&
        watch->answered_count < (int)(sizeof watch->answered / sizeof watch->answered[0])) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        watch->answered[watch->answered_count++] = window;
        watch->result->popups_closed++;
        return TRUE;
    }
    if (lstrcmpW(window_class, DIALOG_CLASS) != 0)
        return TRUE;
    if (!GetDlgItem(window, BOX_TEXT_ID) || already_answered(watch, window))
        return TRUE;
    if (watch->answered_count == (int)(sizeof watch->answered / sizeof watch->answered[0]))
        return TRUE;

    const wchar_t* icon = identify_icon(window);
    if (!icon)
        return TRUE;  // look again once it has been painted

    MessageBoxSeen seen;
    GetWindowTextW(window, seen.caption, WATCH_CAPTION_MAX);
    GetDlgItemTextW(window, BOX_TEXT_ID, seen.text, WATCH_TEXT_MAX);
    seen.icon = icon;
    WatchResult* result = watch->result;
    // box_count keeps rising past the array's end, so readers of boxes must stop at
    // WATCH_BOXES_MAX.
    if (result->box_count < WATCH_BOXES_MAX)
        result->boxes[result->box_count] = seen;
    result->box_count++;
    // The reporter runs while the box is still open and gets a local record, which it must copy to
    // keep.
    if (watch->reporter)
        watch->reporter(seen);

    watch->answered[watch->answered_count++] = window;
    press_default_button(window);
    return TRUE;
}

bool watch_run(const wchar_t* command_line, const wchar_t* working_directory, DWORD timeout_ms,
               BoxReporter reporter, WatchResult* result)
{
    WatchOptions none = {nullptr, nullptr, 0};
    return watch_run_with(command_line, working_directory, timeout_ms, reporter, none, result);
}

bool watch_run_with(const wchar_t* command_line, const wchar_t* working_directory, DWORD timeout_ms,
                    BoxReporter reporter, const WatchOptions& options, WatchResult* result)
{
    ZeroMemory(result, sizeof *result);
    // CreateProcessW may write to its command line, so it gets a private copy. The longest that
    // fits is 2047 characters plus the terminator.
    wchar_t command[2048];
    if (lstrlenW(command_line) >= (int)(sizeof command / sizeof command[0])) {
        result->start_error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    lstrcpyW(command, command_line);

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, working_directory, &startup,
                        &process)) {
        result->start_error = GetLastError();
        return false;
    }
    CloseHandle(process.hThread);

    Watch watch;
    ZeroMemory(&watch, sizeof watch);
    watch.process_id = process.dwProcessId;
    watch.reporter = reporter;
    watch.options = options;
    watch.result = result;

    DWORD started = GetTickCount();
    for (;;) {
        // This wait is also the pause between polls, and it ends early when the program exits.
        if (WaitForSingleObject(process.hProcess, POLL_MS) == WAIT_OBJECT_0)
            break;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        if (timeout_ms != INFINITE && GetTickCount() - started >= timeout_ms) {
            TerminateProcess(process.hProcess, WATCH_TIMED_OUT);
            // Termination is asynchronous, so the process must have ended before its exit code is
            // read below.
            WaitForSingleObject(process.hProcess, INFINITE);
            result->timed_out = true;
            break;
        }
        forget_closed_boxes(&watch);
        EnumWindows(inspect_window, (LPARAM)&watch);
    }
    GetExitCodeProcess(process.hProcess, &result->exit_code);
    CloseHandle(process.hProcess);
    return true;
}
