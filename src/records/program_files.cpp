#include "records/program_files.h"
#include "hw/bridge.h"
#include "profiles/text.h"

// Appends text to the MAX_PATH buffer path; false, with path empty, when it would not fit.
static bool append(wchar_t* path, const wchar_t* text)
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
    return path[0] != 0 && append(path, L"\\") && append(path, name);
}

bool path_with_suffix(const wchar_t* path, const wchar_t* suffix, wchar_t* out)
{
    copy_bounded(out, path, MAX_PATH);
    return append(out, suffix);
}

bool write_file_flushed(const wchar_t* path, const void* bytes, uint32_t count)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, count, &written, nullptr) && written == count;
    ok = FlushFileBuffers(file) && ok;
    return CloseHandle(file) && ok;
}
