#include "records/guard.h"
#include "records/activity_log.h"
#include "records/program_files.h"
#include "profiles/profile_name.h"
#include "base/text.h"

wchar_t guard_marker_path[MAX_PATH] = L"";

// The marker holds the name's UTF-16 units as they lie in memory, without a terminator, so that
// the window can name any profile exactly.
const DWORD MARKER_BYTES_MAX = PROFILE_NAME_MAX * sizeof(wchar_t);

bool init_guard_marker()
{
    return program_file_path(GUARD_MARKER_FILE, guard_marker_path);
}

bool guard_marker_present(wchar_t* profile)
{
    profile[0] = 0;
    if (guard_marker_path[0] == 0 || GetFileAttributesW(guard_marker_path) == INVALID_FILE_ATTRIBUTES)
        return false;
    HANDLE file = CreateFileW(guard_marker_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    wchar_t name[PROFILE_NAME_UNITS];
    DWORD got = 0;
    if (!ReadFile(file, name, MARKER_BYTES_MAX, &got, nullptr))
        got = 0;
    CloseHandle(file);
    name[got / sizeof(wchar_t)] = 0;
    if (profile_name_valid(name))
        copy_bounded(profile, name, PROFILE_NAME_UNITS);
    return true;
}

bool write_guard_marker(const wchar_t* profile)
{
    if (guard_marker_path[0] == 0)
        return false;
    DWORD bytes = (DWORD)text_length(profile) * sizeof(wchar_t);
    if (bytes > MARKER_BYTES_MAX)
        bytes = MARKER_BYTES_MAX;
    // The marker is only worth something if it outlives a crash that follows at once.
    return write_file_flushed(guard_marker_path, profile, bytes);
}

bool remove_guard_marker()
{
    if (guard_marker_path[0] == 0)
        return true;
    return DeleteFileW(guard_marker_path) || GetFileAttributesW(guard_marker_path) == INVALID_FILE_ATTRIBUTES;
}

bool take_guard_marker(wchar_t* profile)
{
    if (!guard_marker_present(profile) || !remove_guard_marker())
        return false;
    log_guard_cleared(profile);
    return true;
}
