// Libraries: Windows CE looks exports up by wide names, and knows the common controls by a name
// of its own.  A digit computation comes back judged by the simulated chip (ce_computation.cpp).
#include "ce_layer.h"

// Longer than any export name a program of ours looks up.
const int EXPORT_NAME_UNITS = 256;

FARPROC WINAPI GetProcAddressW(HMODULE module, LPCWSTR name)
{
    // An ordinal travels in the low word of the pointer, as on the desktop.
    if (IS_INTRESOURCE(name))
        return GetProcAddress(module, reinterpret_cast<LPCSTR>(name));
    char narrow[EXPORT_NAME_UNITS];
    for (int i = 0;; ++i) {
        // Export names are ASCII: anything else, or a name too long, names no export.
        if (i == EXPORT_NAME_UNITS || name[i] > 0x7F) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        narrow[i] = static_cast<char>(name[i]);
        if (name[i] == 0)
            break;
    }
    return ce_judged_export(narrow, GetProcAddress(module, narrow));
}

// Windows CE's name of the common-controls library, and the desktop's.
const wchar_t CE_COMMON_CONTROLS[] = L"commctrl.dll";
const wchar_t DESKTOP_COMMON_CONTROLS[] = L"comctl32.dll";

HMODULE WINAPI ce_LoadLibraryW(LPCWSTR name)
{
    // The loader takes library names in any letter case, on the device as on the desktop.
    if (name != nullptr && lstrcmpiW(name, CE_COMMON_CONTROLS) == 0)
        name = DESKTOP_COMMON_CONTROLS;
    return LoadLibraryW(name);
}
