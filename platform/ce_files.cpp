// Device paths: Windows CE has no drives, so "\Windows\Hwbridge.dll" means the same file from
// every folder.  On the desktop such a path lies on the drive that stands for the device.  And
// Windows CE has no device names in its folders: "COM1.ini" is a file there like any other.
#include <cwchar>
#include "ce_layer.h"

namespace {

bool is_separator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t upper_ascii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// True for a file name that the desktop's file calls take for one of its devices in every
// folder, as they read it: the part before the first dot (or colon), trailing spaces dropped,
// is CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9 in any letter case.  "COM1.ini" is then the
// first serial port and "NUL.ini" an empty file; on Windows CE both are ordinary files.
bool names_desktop_device(const wchar_t* file_name)
{
    static const wchar_t* const NAMES[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    static const wchar_t* const NUMBERED[] = {L"COM", L"LPT"};
    wchar_t stem[5];
    size_t n = 0;
    for (const wchar_t* p = file_name; *p != 0 && *p != L'.' && *p != L':'; ++p) {
        if (n == 5)
            return false;
        stem[n++] = upper_ascii(*p);
    }
    while (n > 0 && stem[n - 1] == L' ')
        --n;
    if (n == 3) {
        for (const wchar_t* name : NAMES) {
            if (wmemcmp(stem, name, 3) == 0)
                return true;
        }
    } else if (n == 4 && stem[3] >= L'1' && stem[3] <= L'9') {
        for (const wchar_t* name : NUMBERED) {
            if (wmemcmp(stem, name, 3) == 0)
                return true;
        }
    }
    return false;
}

// True when the step of a path that starts at p, just after a backslash, is "." or "..".
bool is_dot_step(const wchar_t* p)
{
    if (p[0] == L'.' && p[1] == L'.')
        ++p;
    return p[0] == L'.' && (p[1] == 0 || p[1] == L'\\');
}

// A drive path ("C:\...") that names every folder by its own name, with no "." or ".." steps and
// no forward slashes: the only kind that may be passed on verbatim with the "\\?\" prefix, which
// turns off the desktop's reading of device names along with every other rewriting of the path.
bool is_plain_drive_path(const wchar_t* path)
{
    bool drive = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    if (!drive || path[1] != L':' || path[2] != L'\\')
        return false;
    for (const wchar_t* p = path + 2; *p != 0; ++p) {
        if (*p == L'/' || (*p == L'\\' && is_dot_step(p + 1)))
            return false;
    }
    return true;
}

const wchar_t* file_name_of(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != 0; ++p) {
        if (is_separator(*p) || *p == L':')
            name = p + 1;
    }
    return name;
}

const wchar_t VERBATIM_PREFIX[] = L"\\\\?\\";

}  // namespace

bool ce_desktop_path(LPCWSTR path, wchar_t* out, DWORD capacity)
{
    if (path == nullptr || out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    bool rooted = path[0] == L'\\' && path[1] != L'\\';
    const wchar_t* root = rooted ? CE_DEVICE_ROOT : L"";
    size_t root_units = wcslen(root);
    size_t path_units = wcslen(path);
    if (root_units + path_units >= capacity) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    wmemcpy(out, root, root_units);
    wmemcpy(out + root_units, path, path_units + 1);
    if (names_desktop_device(file_name_of(out)) && is_plain_drive_path(out)) {
        size_t prefix_units = wcslen(VERBATIM_PREFIX);
        if (root_units + path_units + prefix_units >= capacity) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        wmemmove(out + prefix_units, out, root_units + path_units + 1);
        wmemcpy(out, VERBATIM_PREFIX, prefix_units);
    }
    return true;
}

BOOL WINAPI ce_CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists)
{
    wchar_t from[MAX_PATH];
    wchar_t to[MAX_PATH];
    if (!ce_desktop_path(existing, from, MAX_PATH) || !ce_desktop_path(target, to, MAX_PATH))
        return FALSE;
    return CopyFileW(from, to, fail_if_exists);
}

DWORD WINAPI ce_GetFileAttributesW(LPCWSTR path)
{
    wchar_t desktop[MAX_PATH];
    if (!ce_desktop_path(path, desktop, MAX_PATH))
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(desktop);
}

BOOL WINAPI ce_CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    wchar_t desktop[MAX_PATH];
    if (!ce_desktop_path(path, desktop, MAX_PATH))
        return FALSE;
    return CreateDirectoryW(desktop, security);
}

HANDLE WINAPI ce_FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    wchar_t desktop[MAX_PATH];
    if (!ce_desktop_path(pattern, desktop, MAX_PATH))
        return INVALID_HANDLE_VALUE;
    return FindFirstFileW(desktop, data);
}

BOOL WINAPI ce_MoveFileW(LPCWSTR existing, LPCWSTR target)
{
    wchar_t from[MAX_PATH];
    wchar_t to[MAX_PATH];
    if (!ce_desktop_path(existing, from, MAX_PATH) || !ce_desktop_path(target, to, MAX_PATH))
        return FALSE;
    return MoveFileW(from, to);
}

BOOL WINAPI ce_DeleteFileW(LPCWSTR path)
{
    wchar_t desktop[MAX_PATH];
    if (!ce_desktop_path(path, desktop, MAX_PATH))
        return FALSE;
    return DeleteFileW(desktop);
}
