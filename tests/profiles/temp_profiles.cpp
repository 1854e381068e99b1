/*
 * Gives each test an empty folder and points the global profiles_dir at it, then puts the old path
 * back and deletes the folder. The file helpers take names relative to that folder. Cleaning up
 * and listing both work from a snapshot of the folder's entries.
 */
#include "temp_profiles.h"
#include <algorithm>
#include <vector>
#include "profiles/profile_dir.h"
#include "test_files.h"

namespace {

// Raised before use, so each test in the process gets its own folder name; the process id
// separates processes running at once.
int folder_serial = 0;

// The entries of a folder without "." and "..".
std::vector<WIN32_FIND_DATAW> entries_of(const std::wstring& path)
{
    std::vector<WIN32_FIND_DATAW> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    // A folder that does not exist gives an empty list, so remove_tree may be called on one.
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back(found);
    } while (FindNextFileW(search, &found));
    // Closed before the caller deletes anything, as an open search would hold on to the folder.
    FindClose(search);
    return entries;
}

}  // namespace

void remove_tree(const std::wstring& path)
{
    for (const WIN32_FIND_DATAW& entry : entries_of(path)) {
        std::wstring child = path + L"\\" + entry.cFileName;
        // DeleteFileW refuses read-only files, so the attribute has to go first.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            remove_tree(child);
        } else {
            // Verbatim, since the program may have saved files such as COM1.ini, which the
            // desktop's calls would otherwise take for its devices.
            DeleteFileW((L"\\\\?\\" + child).c_str());
        }
    }
    // Works only on an empty folder, hence after the loop.
    RemoveDirectoryW(path.c_str());
}

void TempProfiles::SetUp()
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    folder = std::wstring(temp) + L"halyx-profiles-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++folder_serial);
    // Process ids are reused, and a folder left by an earlier run would make CreateDirectoryW
    // fail.
    remove_tree(folder);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    saved_profiles_dir = profiles_dir;
    // Must come before the copy; being below MAX_PATH leaves room for the closing zero.
    ASSERT_LT(folder.size(), size_t(MAX_PATH));
    wcscpy(profiles_dir, folder.c_str());
}

void TempProfiles::TearDown()
{
    wcscpy(profiles_dir, saved_profiles_dir.c_str());
    remove_tree(folder);
}

void TempProfiles::write_file(const std::wstring& file, const std::string& bytes) const
{
    HANDLE h = CreateFileW(path_of(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    CloseHandle(h);
}

std::string TempProfiles::read_file(const std::wstring& file) const
{
    DWORD attributes = GetFileAttributesW(path_of(file).c_str());
    // The marker tells an absent file, or a folder of that name, from an empty file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "<missing>";
    return read_whole_file(path_of(file));
}

bool TempProfiles::exists(const std::wstring& file) const
{
    return GetFileAttributesW(path_of(file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempProfiles::make_folder(const std::wstring& file) const
{
    ASSERT_TRUE(CreateDirectoryW(path_of(file).c_str(), nullptr));
}

std::wstring TempProfiles::padded_folder(size_t length) const
{
    std::wstring dir = folder;
    // Each step below adds two units, so an odd gap needs one first: from 40 to 51 it is one
    // separator and five steps. The length must not be below the folder's own.
    if ((length - dir.size()) % 2 != 0)
        dir += L"\\";  // a doubled separator counts once
    while (dir.size() < length)
        dir += L"\\.";
    return dir;
}

std::wstring TempProfiles::listing() const
{
    std::vector<std::wstring> names;
    for (const WIN32_FIND_DATAW& entry : entries_of(folder)) {
        std::wstring name = entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            name += L"\\";
        names.push_back(name);
    }
    // The search returns names in the file system's order, which tests can't rely on.
    std::sort(names.begin(), names.end());
    std::wstring all;
    for (const std::wstring& n : names)
        all += n + L" ";
    return all;
}
