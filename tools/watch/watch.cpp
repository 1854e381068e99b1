#include "watch.h"

// Controls of the system's message box dialog.
static const int BOX_ICON_ID = 0x0440;
static const int BOX_TEXT_ID = 0xFFFF;
static const wchar_t DIALOG_CLASS[] = L"#32770";
static const DWORD POLL_MS = 30;
static const int ICON_MATCH_PERCENT = 98;

struct IconKind {
    const wchar_t* name;
    int resource;
};

// The standard icons a message box can show.  Their handles belong to the watched process, so
// the icon is recognised by drawing each candidate and comparing it with the pixels on screen.
static const IconKind ICON_KINDS[] = {
    {L"error", 32513},
    {L"question", 32514},
    {L"warning", 32515},
    {L"information", 32516},
};

static int icon_match_percent(HDC screen, const RECT& r, int resource)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return 0;
    HDC screen_copy = CreateCompatibleDC(screen);
    HBITMAP screen_bits = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old_screen = SelectObject(screen_copy, screen_bits);
    BitBlt(screen_copy, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);

    HDC drawn = CreateCompatibleDC(screen);
    HBITMAP drawn_bits = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old_drawn = SelectObject(drawn, drawn_bits);
    HBRUSH background = CreateSolidBrush(GetPixel(screen_copy, 0, 0));
    RECT all = {0, 0, w, h};
    FillRect(drawn, &all, background);
    DeleteObject(background);
    DrawIcon(drawn, 0, 0, LoadIconW(NULL, MAKEINTRESOURCEW(resource)));

    int same = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (GetPixel(drawn, x, y) == GetPixel(screen_copy, x, y))
                same++;

    SelectObject(drawn, old_drawn);
    DeleteObject(drawn_bits);
    DeleteDC(drawn);
    SelectObject(screen_copy, old_screen);
    DeleteObject(screen_bits);
    DeleteDC(screen_copy);
    return same * 100 / (w * h);
}

// The icon's name, "none" for a box without one, or NULL while the box is not painted yet.
static const wchar_t* identify_icon(HWND box)
{
    HWND icon = GetDlgItem(box, BOX_ICON_ID);
    if (!icon || !IsWindowVisible(icon) || !SendMessageW(icon, STM_GETICON, 0, 0))
        return L"none";
    RECT r;
    GetWindowRect(icon, &r);
    HDC screen = GetDC(NULL);
    const wchar_t* found = NULL;
    for (const IconKind& kind : ICON_KINDS) {
        if (icon_match_percent(screen, r, kind.resource) >= ICON_MATCH_PERCENT) {
            found = kind.name;
            break;
        }
    }
    ReleaseDC(NULL, screen);
    return found;
}

struct Watch {
    DWORD process_id;
    HWND answered[WATCH_BOXES_MAX * 4];
    int answered_count;
    BoxReporter reporter;
    WatchResult* result;
};

static bool already_answered(Watch* watch, HWND box)
{
    for (int i = 0; i < watch->answered_count; i++)
        if (watch->answered[i] == box)
            return true;
    return false;
}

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
    LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

static void press_default_button(HWND box)
{
    int id = default_button_id(box);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(box, id));
}

static BOOL CALLBACK inspect_window(HWND window, LPARAM context)
{
    Watch* watch = (Watch*)context;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != watch->process_id || !IsWindowVisible(window))
        return TRUE;
    wchar_t window_class[16];
    if (!GetClassNameW(window, window_class, 16) || lstrcmpW(window_class, DIALOG_CLASS) != 0)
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
    if (result->box_count < WATCH_BOXES_MAX)
        result->boxes[result->box_count] = seen;
    result->box_count++;
    if (watch->reporter)
        watch->reporter(seen);

    watch->answered[watch->answered_count++] = window;
    press_default_button(window);
    return TRUE;
}

bool watch_run(const wchar_t* command_line, const wchar_t* working_directory, DWORD timeout_ms,
               BoxReporter reporter, WatchResult* result)
{
    ZeroMemory(result, sizeof *result);
    wchar_t command[2048];
    if (lstrlenW(command_line) >= (int)(sizeof command / sizeof command[0]))
        return false;
    lstrcpyW(command, command_line);

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, working_directory, &startup, &process))
        return false;
    CloseHandle(process.hThread);

    Watch watch;
    ZeroMemory(&watch, sizeof watch);
    watch.process_id = process.dwProcessId;
    watch.reporter = reporter;
    watch.result = result;

    DWORD started = GetTickCount();
    for (;;) {
        if (WaitForSingleObject(process.hProcess, POLL_MS) == WAIT_OBJECT_0)
            break;
        if (timeout_ms != INFINITE && GetTickCount() - started >= timeout_ms) {
            TerminateProcess(process.hProcess, WATCH_TIMED_OUT);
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
