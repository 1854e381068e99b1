// Finding, creating and mapping the state file.
#include <cstring>
#include <cwchar>
#include "soc/soc_state.h"

namespace {

const wchar_t UNIX_ROOT_DRIVE[] = L"Z:";  // Wine's drive for the Unix file system
const wchar_t PROGRAM_DATA_VARIABLE[] = L"ProgramData";
const wchar_t PROGRAM_DATA_FALLBACK[] = L"C:\\ProgramData";

struct Attachment {
    SocState* state;
    HANDLE file;  // kept open, to tell whether the path still names the file that is mapped
    wchar_t path[SOC_PATH_UNITS];
    uint64_t hangs_seen;  // the state's count of hangs when this process last looked
    bool observer;        // soc_observe_from_outside
    DWORD looked;         // the tick of the last look at the path
};

Attachment attachment = {nullptr, INVALID_HANDLE_VALUE, {0}, 0, false, 0};

// Mappings of files that the path stopped naming, with their handles: left open until the
// detach, since another thread of the process may still be using one.
struct Retired {
    SocState* state;
    HANDLE file;
};
const uint32_t RETIRED_CAPACITY = 4;
Retired retired[RETIRED_CAPACITY];
uint32_t retired_count = 0;
// Set while a thread maps the file the path names now, so that one thread does it.
volatile LONG following = 0;

bool append(wchar_t* buffer, size_t capacity, const wchar_t* text)
{
    size_t used = wcslen(buffer);
    size_t more = wcslen(text);
    if (used + more >= capacity) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    wmemcpy(buffer + used, text, more + 1);
    return true;
}

bool default_path(wchar_t* out)
{
    wchar_t folder[SOC_PATH_UNITS];
    DWORD n = GetEnvironmentVariableW(PROGRAM_DATA_VARIABLE, folder, SOC_PATH_UNITS);
    if (n == 0 || n >= SOC_PATH_UNITS) {
        wcscpy(folder, PROGRAM_DATA_FALLBACK);
    }
    out[0] = 0;
    return append(out, SOC_PATH_UNITS, folder) && append(out, SOC_PATH_UNITS, L"\\") &&
           append(out, SOC_PATH_UNITS, SOC_DEFAULT_FOLDER) && append(out, SOC_PATH_UNITS, L"\\") &&
           append(out, SOC_PATH_UNITS, SOC_DEFAULT_STATE);
}

// The full Windows path of the state file that this process is to use now.
bool wanted_path(wchar_t* out)
{
    wchar_t named[SOC_PATH_UNITS];
    DWORD n = GetEnvironmentVariableW(SOC_ENVIRONMENT_VARIABLE, named, SOC_PATH_UNITS);
    if (n >= SOC_PATH_UNITS) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    wchar_t given[SOC_PATH_UNITS];
    if (n == 0) {
        if (!default_path(given))
            return false;
    } else if (named[0] == L'/') {
        given[0] = 0;
        if (!append(given, SOC_PATH_UNITS, UNIX_ROOT_DRIVE) || !append(given, SOC_PATH_UNITS, named)) {
            return false;
        }
        for (wchar_t* c = given; *c != 0; ++c) {
            if (*c == L'/')
                *c = L'\\';
        }
    } else {
        wcscpy(given, named);
    }
    DWORD full = GetFullPathNameW(given, SOC_PATH_UNITS, out, nullptr);
    if (full == 0)
        return false;
    if (full >= SOC_PATH_UNITS) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// Creates every missing folder above the file.
bool create_folders(const wchar_t* file_path)
{
    wchar_t folder[SOC_PATH_UNITS];
    wcscpy(folder, file_path);
    // Skip the root ("C:\" or "\\server\share\"): it cannot be created.
    wchar_t* c = folder;
    if (c[0] == L'\\' && c[1] == L'\\') {
        c = wcschr(c + 2, L'\\');
        if (c != nullptr)
            c = wcschr(c + 1, L'\\');
    } else {
        c = wcschr(c, L'\\');
    }
    while (c != nullptr) {
        c = wcschr(c + 1, L'\\');
        if (c == nullptr)
            break;
        *c = 0;
        if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
        *c = L'\\';
    }
    return true;
}

// Maps the file at `path`, keeping `*kept` open on it, and attaches this process to it.
SocState* map_file(const wchar_t* path, HANDLE* kept)
{
    if (!create_folders(path))
        return nullptr;
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // Measured before the mapping, which grows a new or short file to the state's size with zeros.
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file, &length)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return nullptr;
    }
    // A longer file is cut to the state's size, so that it is judged once, not at every attach;
    // when it cannot be (another process maps it), its length is left out of the judgement.
    uint64_t judged_length = static_cast<uint64_t>(length.QuadPart);
    if (judged_length > sizeof(SocState)) {
        LARGE_INTEGER end;
        end.QuadPart = sizeof(SocState);
        if (!SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
            judged_length = 0;
    }
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, sizeof(SocState), nullptr);
    DWORD error = GetLastError();
    if (mapping == nullptr) {
        CloseHandle(file);
        SetLastError(error);
        return nullptr;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SocState));
    error = GetLastError();
    CloseHandle(mapping);
    if (view == nullptr) {
        CloseHandle(file);
        SetLastError(error);
        return nullptr;
    }
    SocState* state = static_cast<SocState*>(view);
    SocLocked locked(state);
    // A header of zeros is a file that no process has powered on yet: new, or grown by another
    // process's mapping a moment ago.  Anything else must be a sound state.
    char reason[SOC_DAMAGE_UNITS];
    if (state->magic == 0 && state->version == 0 &&
        (length.QuadPart == 0 || static_cast<uint64_t>(length.QuadPart) == sizeof(SocState))) {
        soc_power_on(state);
    } else if (soc_state_damaged(state, judged_length, reason, sizeof reason)) {
        soc_report_damage(path, reason);
        soc_power_on(state, reason);
    }
    soc_process_attach(state, attachment.observer);
    attachment.hangs_seen = state->hangs;
    *kept = file;
    return state;
}

void unmap(SocState* state)
{
    {
        SocLocked locked(state);
        soc_process_detach(state);
    }
    UnmapViewOfFile(state);
}

// The path names another file than the one mapped, or none: the device's state file was
// removed or replaced, so the chip this process knew is gone.  Behaves as after a reboot: maps
// the file the path names now, a new one when there is none, and keeps the old mapping for
// threads that still use it.
void follow_the_path()
{
    if (InterlockedCompareExchange(&following, 1, 0) != 0) {
        while (following != 0)
            SwitchToThread();
        return;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    SocState* state = map_file(attachment.path, &file);
    if (state != nullptr) {
        if (retired_count == RETIRED_CAPACITY) {
            UnmapViewOfFile(retired[0].state);
            CloseHandle(retired[0].file);
            for (uint32_t i = 1; i < RETIRED_CAPACITY; ++i)
                retired[i - 1] = retired[i];
            --retired_count;
        }
        {
            SocLocked locked(attachment.state);
            soc_process_detach(attachment.state);
        }
        retired[retired_count++] = {attachment.state, attachment.file};
        attachment.file = file;
        attachment.state = state;
    }
    InterlockedExchange(&following, 0);
}

bool same_time(const FILETIME& a, const LARGE_INTEGER& b)
{
    return ((static_cast<uint64_t>(a.dwHighDateTime) << 32) | a.dwLowDateTime) ==
           static_cast<uint64_t>(b.QuadPart);
}

bool same_times(const WIN32_FILE_ATTRIBUTE_DATA& named, const FILE_BASIC_INFO& mapped)
{
    return same_time(named.ftLastWriteTime, mapped.LastWriteTime) &&
           same_time(named.ftCreationTime, mapped.CreationTime);
}

// Whether the path still names the mapped file: the times the path's file has are the mapped
// file's.  Two files never share them to the 100 ns; a write that lands between the two looks
// is allowed for by looking at the mapped file on both sides of the path.  Costs two looks at
// file metadata, not a sum of the file.
bool still_named()
{
    FILE_BASIC_INFO before;
    FILE_BASIC_INFO after;
    WIN32_FILE_ATTRIBUTE_DATA named;
    if (!GetFileInformationByHandleEx(attachment.file, FileBasicInfo, &before, sizeof before))
        return true;  // nothing to compare with: keep what is mapped
    if (!GetFileAttributesExW(attachment.path, GetFileExInfoStandard, &named))
        return false;
    if (same_times(named, before))
        return true;
    return GetFileInformationByHandleEx(attachment.file, FileBasicInfo, &after, sizeof after) &&
           same_times(named, after);
}

}  // namespace

bool soc_attach()
{
    wchar_t path[SOC_PATH_UNITS];
    if (!wanted_path(path))
        return false;
    if (attachment.state != nullptr && _wcsicmp(path, attachment.path) == 0)
        return true;
    soc_detach();
    HANDLE file = INVALID_HANDLE_VALUE;
    SocState* state = map_file(path, &file);
    if (state == nullptr)
        return false;
    attachment.state = state;
    attachment.file = file;
    wcscpy(attachment.path, path);
    attachment.looked = GetTickCount();
    soc_process_listen();
    return true;
}

bool soc_attach_path(const wchar_t* path)
{
    if (path == nullptr || path[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!SetEnvironmentVariableW(SOC_ENVIRONMENT_VARIABLE, path))
        return false;
    return soc_attach();
}

void soc_detach()
{
    for (uint32_t i = 0; i < retired_count; ++i) {
        UnmapViewOfFile(retired[i].state);
        CloseHandle(retired[i].file);
    }
    retired_count = 0;
    if (attachment.state == nullptr)
        return;
    unmap(attachment.state);
    CloseHandle(attachment.file);
    attachment.state = nullptr;
    attachment.file = INVALID_HANDLE_VALUE;
    attachment.path[0] = 0;
}

const wchar_t* soc_state_path()
{
    return attachment.path;
}

bool soc_damage(char* text)
{
    SocLocked state;
    text[0] = 0;
    if (!state || state->damage[0] == 0)
        return false;
    memcpy(text, state->damage, SOC_DAMAGE_UNITS);
    text[SOC_DAMAGE_UNITS - 1] = 0;
    return true;
}

SocState* soc_state()
{
    if (attachment.state == nullptr && !soc_attach())
        return nullptr;
    // Accesses within one tick of the system's clock are one moment of the device: the path is
    // looked at once in it, which keeps a register access as cheap as the lock.
    DWORD tick = GetTickCount();
    if (tick != attachment.looked) {
        attachment.looked = tick;
        if (!still_named())
            follow_the_path();
    }
    return attachment.state;
}

void soc_end_if_frozen(SocState* state)
{
    if (state != attachment.state || state->hangs == attachment.hangs_seen)
        return;
    if (soc_observing(state)) {
        attachment.hangs_seen = state->hangs;
        return;
    }
    soc_freeze(state);
}

bool soc_observing(const SocState* state)
{
    return attachment.observer || soc_process_observes(state);
}

void soc_observe_from_outside()
{
    attachment.observer = true;
    if (attachment.state == nullptr)
        return;
    SocLocked locked(attachment.state);
    soc_process_observe(attachment.state);
}
