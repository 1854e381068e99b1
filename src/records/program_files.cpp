/*
 * Replaces a file's whole contents and pushes them to storage before returning.
 */
#include "records/program_files.h"

bool write_file_flushed(const wchar_t* path, const void* bytes, uint32_t count)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, count, &written, nullptr) && written == count;
    // The flush stands before && so that an earlier failure cannot skip it.
    ok = FlushFileBuffers(file) && ok;
    // CloseHandle stands first, so a failed write still releases the handle.
    return CloseHandle(file) && ok;
}
