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
    wchar_t path[SOC_PATH_UNITS];
};

Attachment attachment = {nullptr, {0}};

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

SocState* map_file(const wchar_t* path)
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
    CloseHandle(file);
    if (mapping == nullptr) {
        SetLastError(error);
        return nullptr;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SocState));
    error = GetLastError();
    CloseHandle(mapping);
    if (view == nullptr) {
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
    return state;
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
    SocState* state = map_file(path);
    if (state == nullptr)
        return false;
    attachment.state = state;
    wcscpy(attachment.path, path);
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
    if (attachment.state == nullptr)
        return;
    UnmapViewOfFile(attachment.state);
    attachment.state = nullptr;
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
    return attachment.state;
}
