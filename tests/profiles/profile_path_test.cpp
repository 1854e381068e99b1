// Every name the name rule accepts stays one file of its own in the profiles folder: the real
// profile_path of it resolves to itself, and a file created there is listed in the folder under
// exactly "<name>.ini".  The names are the profile-name fuzz target's seeds and a table of the
// ones Windows treats specially.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "profiles/profile_dir.h"
#include "base/text.h"
#include "temp_profiles.h"
#include "test_files.h"

namespace {

// The fuzz target's seeds: UTF-16 text, low byte first.
std::vector<std::wstring> seed_names()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const std::wstring folder = PROFILE_NAME_SEEDS;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string bytes = read_whole_file(folder + L"\\" + found.cFileName);
        std::wstring name;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            wchar_t unit = static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) |
                                                static_cast<uint8_t>(bytes[i + 1]) << 8);
            if (unit == 0)
                break;
            name += unit;
        }
        names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Names that the desktop opens as devices (CON, NUL, COM1, ...) with any suffix; on the handheld
// they are plain files, and on the desktop opening some of them blocks, so they are not created.
bool desktop_device(const std::wstring& name)
{
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (compare_nocase(base.c_str(), device) == 0)
            return true;
    }
    return base.size() == 4 &&
           (compare_nocase(base.substr(0, 3).c_str(), L"COM") == 0 ||
            compare_nocase(base.substr(0, 3).c_str(), L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

// Wine keeps file names in UTF-8 on the Unix file system, which has no form for a surrogate
// without its partner; on the handheld such a name is units like any other.
bool lone_surrogate(const std::wstring& name)
{
    for (size_t i = 0; i < name.size(); ++i) {
        wchar_t unit = name[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        bool low_follows = i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF;
        if (low || (high && !low_follows))
            return true;
        if (high)
            ++i;
    }
    return false;
}

class ProfilePath : public TempProfiles { };

TEST_F(ProfilePath, ValidNamesStayOneFileInTheFolder)
{
    std::vector<std::wstring> names = seed_names();
    ASSERT_GT(names.size(), 10u) << "no seeds in "
                                 << testing::PrintToString(std::wstring(PROFILE_NAME_SEEDS));
    for (const wchar_t* name :
         {L"..x", L"a..b", L".x", L"x.y", L"~x", L"x~1", L"a b", L"x.ini", L"%TEMP%", L"$x", L"x;y", L"x=y",
          L"[x]", L"{x}", L"x\u00e9", L"\u20ac", L"x\xffff", L"\U0001F600"}) {
        names.push_back(name);
    }
    int tried = 0;
    for (const std::wstring& name : names) {
        if (!profile_name_valid(name.c_str()) || desktop_device(name) || lone_surrogate(name))
            continue;
        SCOPED_TRACE(testing::PrintToString(name));
        ++tried;
        wchar_t path[MAX_PATH];
        ASSERT_TRUE(profile_path(name.c_str(), path));
        EXPECT_EQ(std::wstring(path), path_of(name + L".ini"));
        wchar_t resolved[MAX_PATH];
        DWORD n = GetFullPathNameW(path, MAX_PATH, resolved, nullptr);
        EXPECT_TRUE(n > 0 && n < MAX_PATH && std::wstring(resolved) == path)
            << testing::PrintToString(std::wstring(resolved));

        HANDLE file =
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        EXPECT_EQ(listing(), name + L".ini ");
        DeleteFileW(path);
    }
    EXPECT_GT(tried, 20);
}

}  // namespace
