// Device paths: Windows CE has no drives, so "\Windows\Hwbridge.dll" means the same file from
// every folder.  On the desktop such a path lies on the drive that stands for the device.
#include <cwchar>
#include "ce_layer.h"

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
