#include "base/program_folder.h"
#include "base/text.h"

void exe_directory(wchar_t* buffer)
{
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        // A truncated module path cannot name the folder; an empty one makes every path
        // built on it fail to fit or fail to open, which the callers report.
        buffer[0] = 0;
        return;
    }
    int last = -1;
    for (DWORD i = 0; i < length; i++)
        if (buffer[i] == L'\\')
            last = (int)i;
    if (last >= 0)
        buffer[last] = 0;
}

bool append_path(wchar_t* path, const wchar_t* text)
{
    int32_t used = text_length(path);
    if (used + text_length(text) >= MAX_PATH) {
        path[0] = 0;
        return false;
    }
    copy_bounded(path + used, text, MAX_PATH - used);
    return true;
}

bool program_file_path(const wchar_t* name, wchar_t* path)
{
    exe_directory(path);
    return path[0] != 0 && append_path(path, L"\\") && append_path(path, name);
}

bool path_with_suffix(const wchar_t* path, const wchar_t* suffix, wchar_t* out)
{
    copy_bounded(out, path, MAX_PATH);
    return append_path(out, suffix);
}
