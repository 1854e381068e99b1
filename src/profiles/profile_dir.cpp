#include "profiles/profile_dir.h"
#include "profiles/profile_replace.h"
#include "base/program_folder.h"
#include "base/text.h"

namespace {

const wchar_t PROFILES_FOLDER[] = L"\\profiles";
const wchar_t PROFILE_SUFFIX[] = L".ini";
const wchar_t SEARCH_PATTERN[] = L"\\*.ini";
const wchar_t ANY_FILE_PATTERN[] = L"\\*";
const wchar_t SEPARATOR[] = L"\\";

// The profile name in a file name that ends in suffix, or false when there is none.
bool profile_name_before(const wchar_t* file_name, const wchar_t* suffix, wchar_t* name)
{
    int32_t n = text_length(file_name);
    int32_t suffix_length = text_length(suffix);
    if (n <= suffix_length || n - suffix_length > PROFILE_NAME_MAX)
        return false;
    // The search also matches on short 8.3 names, so the long name's suffix is checked again.
    if (compare_nocase(file_name + n - suffix_length, suffix) != 0)
        return false;
    copy_bounded(name, file_name, n - suffix_length + 1);
    return profile_name_valid(name);
}

// Calls visit with the name of every file, not folder, that files (a pattern such as "\*.ini")
// finds in profiles_dir.  Nothing is visited when profiles_dir is unset or the pattern would
// not fit a path.
void for_each_file(const wchar_t* files, void (*visit)(const wchar_t* file_name))
{
    wchar_t pattern[MAX_PATH];
    if (profiles_dir[0] == 0 || !path_with_suffix(profiles_dir, files, pattern))
        return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            visit(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Settles the profile that an interrupted save left this .new or .old file of, so that the
// list shows it.  The scan renames and deletes files while its search runs; a leftover that the
// search still delivers after it was settled finds nothing to do.
void recover_leftover(const wchar_t* file_name)
{
    wchar_t name[PROFILE_NAME_UNITS];
    ProfilePaths paths;
    if ((profile_name_before(file_name, PROFILE_NEW_SUFFIX, name) ||
         profile_name_before(file_name, PROFILE_OLD_SUFFIX, name)) &&
        profile_paths(name, &paths)) {
        recover_profile_files(paths);
    }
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

// The profile a scan is asked to keep listed, and that profile as the folder names it when the
// list had no room for it.
const wchar_t* scan_keep = nullptr;
wchar_t kept_outside[PROFILE_NAME_UNITS];

void list_profile_file(const wchar_t* file_name)
{
    wchar_t name[PROFILE_NAME_UNITS];
    if (!profile_name_before(file_name, PROFILE_SUFFIX, name))
        return;
    ++profile_total;
    if (profile_count < PROFILE_LIST_MAX)
        insert_sorted(name);
    else if (scan_keep != nullptr && compare_nocase(name, scan_keep) == 0)
        copy_bounded(kept_outside, name, PROFILE_NAME_UNITS);
}

}  // namespace

wchar_t profiles_dir[MAX_PATH] = L"";
ProfileList profile_list;
int32_t profile_count = 0;
int32_t profile_total = 0;

bool init_profiles_dir()
{
    exe_directory(profiles_dir);
    if (!append_path(profiles_dir, PROFILES_FOLDER))
        return false;
    return create_profiles_dir();
}

bool create_profiles_dir()
{
    if (profiles_dir[0] == 0)
        return false;
    if (CreateDirectoryW(profiles_dir, nullptr))
        return true;
    DWORD attributes = GetFileAttributesW(profiles_dir);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool profile_file_path(const wchar_t* name, const wchar_t* suffix, wchar_t* path)
{
    if (profiles_dir[0] == 0 || !path_with_suffix(profiles_dir, SEPARATOR, path) ||
        !append_path(path, name) || !append_path(path, suffix)) {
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
    scan_profiles_keeping(nullptr);
}

void scan_profiles_keeping(const wchar_t* keep)
{
    profile_count = 0;
    profile_total = 0;
    kept_outside[0] = 0;
    scan_keep = keep != nullptr && keep[0] != 0 ? keep : nullptr;
    for_each_file(ANY_FILE_PATTERN, recover_leftover);
    for_each_file(SEARCH_PATTERN, list_profile_file);
    scan_keep = nullptr;
    // A name that compares equal may be listed as well (names that differ in letter case only).
    for (int32_t i = 0; i < profile_count && kept_outside[0] != 0; ++i) {
        if (compare_nocase(profile_list[i], kept_outside) == 0)
            kept_outside[0] = 0;
    }
    if (kept_outside[0] != 0) {
        --profile_count;  // the last entry gives way
        insert_sorted(kept_outside);
    }
}
