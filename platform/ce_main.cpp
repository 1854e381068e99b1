// The desktop entry point of a program written for Windows CE: the C runtime's wide main calls
// the program's WinMain (ce_WinMain, see ce_api.h) the way Windows CE starts a program.  This
// object is linked only into programs built with -municode, which leave wmain to the library.
#include "ce_layer.h"

namespace {

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// Windows CE hands WinMain the arguments only; the desktop command line starts with the
// program's own name, quoted when it holds blanks.
LPWSTR arguments_only(LPWSTR line)
{
    if (*line == L'"') {
        ++line;
        while (*line != 0 && *line != L'"')
            ++line;
        if (*line == L'"')
            ++line;
    } else {
        while (*line != 0 && !is_blank(*line))
            ++line;
    }
    while (is_blank(*line))
        ++line;
    return line;
}

}  // namespace

extern "C" int wmain(int, wchar_t**)
{
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
    return ce_WinMain(GetModuleHandleW(nullptr), nullptr, arguments_only(GetCommandLineW()), show);
}
