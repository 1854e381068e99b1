#include "profiles/profile_dir.h"
#include "hw/bridge.h"
#include "profiles/text.h"

namespace {

const wchar_t PROFILES_FOLDER[] = L"\\profiles";
const wchar_t PROFILE_SUFFIX[] = L".ini";
const int32_t PROFILE_SUFFIX_LENGTH = 4;
const wchar_t SEARCH_PATTERN[] = L"\\*.ini";
const wchar_t SEPARATOR[] = L"\\";

// Appends text to a MAX_PATH buffer holding *length units; false, changing nothing, when the
// result and its terminator would not fit.
bool append_path(wchar_t* path, int32_t* length, const wchar_t* text)
{
    int32_t n = text_length(text);
    if (*length + n >= MAX_PATH)
        return false;
    for (int32_t i = 0; i < n; ++i)
        path[*length + i] = text[i];
    *length += n;
    path[*length] = 0;
    return true;
}

// The name of a listed profile from a file name, or false when the file is no profile.
bool profile_name_of_file(const wchar_t* file_name, wchar_t* name)
{
    int32_t n = text_length(file_name);
    if (n <= PROFILE_SUFFIX_LENGTH || n - PROFILE_SUFFIX_LENGTH > PROFILE_NAME_MAX)
        return false;
    // The search also matches on short 8.3 names, so the long name's suffix is checked again.
    if (compare_nocase(file_name + n - PROFILE_SUFFIX_LENGTH, PROFILE_SUFFIX) != 0)
        return false;
    copy_bounded(name, file_name, n - PROFILE_SUFFIX_LENGTH + 1);
    return profile_name_valid(name);
}

// Insertion after every entry that compares equal keeps equal names in the order found.
void insert_sorted(const wchar_t* name)
{
    int32_t j = profile_count;
    ++profile_count;
    while (j > 0 && compare_nocase(profile_list[j - 1], name) > 0) {
        copy_bounded(profile_list[j], profile_list[j - 1], PROFILE_NAME_UNITS);
        --j;
    }
    copy_bounded(profile_list[j], name, PROFILE_NAME_UNITS);
}

}  // namespace

wchar_t profiles_dir[MAX_PATH] = L"";
ProfileList profile_list;
int32_t profile_count = 0;

bool init_profiles_dir()
{
    exe_directory(profiles_dir);
    int32_t length = text_length(profiles_dir);
    if (!append_path(profiles_dir, &length, PROFILES_FOLDER)) {
        profiles_dir[0] = 0;
        return false;
    }
    if (CreateDirectoryW(profiles_dir, nullptr))
        return true;
    DWORD attributes = GetFileAttributesW(profiles_dir);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool profile_file_path(const wchar_t* name, const wchar_t* suffix, wchar_t* path)
{
    int32_t length = 0;
    path[0] = 0;
    if (profiles_dir[0] == 0 || !append_path(path, &length, profiles_dir) ||
        !append_path(path, &length, SEPARATOR) || !append_path(path, &length, name) ||
        !append_path(path, &length, suffix)) {
        path[0] = 0;
        return false;
    }
    return true;
}

bool profile_path(const wchar_t* name, wchar_t* path)
{
    return profile_file_path(name, PROFILE_SUFFIX, path);
}

bool profile_exists(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    return profile_path(name, path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

void scan_profiles()
{
    profile_count = 0;
    wchar_t pattern[MAX_PATH];
    int32_t length = 0;
    pattern[0] = 0;
    if (profiles_dir[0] == 0 || !append_path(pattern, &length, profiles_dir) ||
        !append_path(pattern, &length, SEARCH_PATTERN)) {
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        wchar_t name[PROFILE_NAME_UNITS];
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        if (!profile_name_of_file(found.cFileName, name))
            continue;
        if (profile_count == PROFILE_LIST_MAX)
            continue;
        insert_sorted(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
