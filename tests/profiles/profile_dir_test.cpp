/*
 * Tests the scan of the profile folder, the paths built from it and the making of the folder
 * itself. The functions tested work on shared globals: they read profiles_dir, and a scan leaves
 * its result in profile_list, profile_count and profile_total. Most tests therefore put files in a
 * temporary folder, scan, and compare the list as one string from listed(). A file written or
 * deleted after a scan shows only after the next one. The making of the folder is tried in a
 * separate process, whose exit code is the result.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "profiles/profile_dir.h"
#include "base/text.h"
#include "temp_profiles.h"

namespace {

// Puts a bar after each name, the last one too. A file name cannot hold a bar, so the string shows
// names, order and count without doubt, and CrowdedFolder can search it for a whole entry.
std::wstring listed()
{
    std::wstring all;
    for (int32_t i = 0; i < profile_count; ++i)
        all += std::wstring(profile_list[i]) + L"|";
    return all;
}

class ProfileDir : public TempProfiles { };

TEST_F(ProfileDir, ScanListsValidProfileFilesSorted)
{
    // Only the first two may be listed: the suffix matches in either letter case, while "x " ends
    // in a space and ".ini" has no name before the suffix.
    for (const wchar_t* file : {L"b.ini", L"A.INI", L"c.txt", L"x .ini", L".ini"})
        write_file(file, "");
    // A folder whose name would do for a profile must still be left out.
    make_folder(L"d.ini");
    scan_profiles();
    EXPECT_EQ(listed(), L"A|b|");
    EXPECT_EQ(profile_count, 2);
}

TEST_F(ProfileDir, ScanNamesAndSuffixes)
{
    const std::wstring name_40(40, L'n');
    const struct {
        std::wstring file;
        std::wstring listed_as;  // empty: not listed
    } cases[] = {
        {name_40 + L".ini", name_40},             // 44 units
        {std::wstring(41, L'o') + L".ini", L""},  // 45 units
        {L"x.ini.ini", L"x.ini"},
        {L"m.Ini", L"m"},
        {L"q.ini.txt", L""},
        {L"trail..ini", L""},  // "trail." ends in a full stop
        {L"~note.ini", L"~note"},
    };
    std::vector<std::wstring> expected;
    for (const auto& c : cases) {
        write_file(c.file, "");
        if (!c.listed_as.empty())
            expected.push_back(c.listed_as);
    }
    // Sorted with the comparison that the other tests hold the list to, so the place of "~note"
    // need not be written down here.
    std::sort(expected.begin(), expected.end(), [](const std::wstring& a, const std::wstring& b) {
        return compare_nocase(a.c_str(), b.c_str()) < 0;
    });
    std::wstring all;
    for (const std::wstring& e : expected)
        all += e + L"|";
    scan_profiles();
    EXPECT_EQ(listed(), all);
}

TEST_F(ProfileDir, ScanKeepsTheFirstSixtyFourSorted)
{
    for (int i = 0; i < 70; ++i) {
        // Names in an order unlike the sorted one, with mixed letter case.
        int k = (i * 37) % 70;
        // 37 and 70 share no factor, so k takes each value from 0 to 69 once: 0, 37, 4, 41 and so
        // on. Adding 1000 keeps all numbers at four digits, so that they sort as text just as they
        // do as numbers.
        write_file((k % 2 ? L"P" : L"p") + std::to_wstring(1000 + k) + L".ini", "");
    }
    scan_profiles();
    ASSERT_EQ(profile_count, PROFILE_LIST_MAX);
    for (int32_t i = 1; i < profile_count; ++i) {
        // Strictly less, so a name listed twice fails as well as a wrong order.
        EXPECT_LT(compare_nocase(profile_list[i - 1], profile_list[i]), 0) << i;
    }
    for (int32_t i = 0; i < profile_count; ++i) {
        EXPECT_TRUE(exists(std::wstring(profile_list[i]) + L".ini")) << profile_list[i];
    }
}

// 70 profiles in an order unlike the sorted one; the names of those that the plain scan leaves out.
class CrowdedFolder : public ProfileDir {
protected:
    // Records what a scan without a wish gives, as the measure for the tests below. The second
    // loop goes through the names in rising order and collects those missing from the list.
    void SetUp() override
    {
        ProfileDir::SetUp();
        for (int i = 0; i < 70; ++i)
            write_file(L"p" + std::to_wstring(1000 + (i * 37) % 70) + L".ini", "");
        scan_profiles();
        plain = listed();
        for (int i = 0; i < 70; ++i) {
            std::wstring name = L"p" + std::to_wstring(1000 + i);
            if (plain.find(name + L"|") == std::wstring::npos)
                left_out.push_back(name);
        }
    }
    std::wstring plain;
    std::vector<std::wstring> left_out;
};

TEST_F(CrowdedFolder, TheNamedProfileTakesTheLastPlace)
{
    ASSERT_EQ(left_out.size(), 6u);
    EXPECT_EQ(profile_total, 70);
    for (const std::wstring& kept : left_out) {
        std::wstring asked = kept;
        // The files are named with a small p, so the match must ignore case and the list must
        // still show the small letter.
        asked[0] = L'P';  // letter case aside
        // Each round scans again with another name, so a profile kept in the round before must not
        // linger. If the plain list ends in p1063, asking for P1066 must give p1000 to p1062 and
        // then p1066.
        scan_profiles_keeping(asked.c_str());
        ASSERT_EQ(profile_count, PROFILE_LIST_MAX);
        EXPECT_EQ(profile_total, 70);
        // The plain list without its last entry, and the kept profile among it, as the file
        // names it, in its sorted place.
        std::vector<std::wstring> expected;
        // Cuts the string at its bars: "p1000|p1001|" gives the units from 0 to 5, then from 6 to
        // 11. The search from 12 finds no bar and ends the loop without an empty entry.
        for (size_t at = 0, bar; (bar = plain.find(L'|', at)) != std::wstring::npos; at = bar + 1)
            expected.push_back(plain.substr(at, bar - at));
        expected.pop_back();
        expected.push_back(kept);
        std::sort(expected.begin(), expected.end(), [](const std::wstring& a, const std::wstring& b) {
            return compare_nocase(a.c_str(), b.c_str()) < 0;
        });
        std::wstring all;
        for (const std::wstring& e : expected)
            all += e + L"|";
        EXPECT_EQ(listed(), all) << std::string(kept.begin(), kept.end());
    }
}

TEST_F(CrowdedFolder, OnlyAProfileLeftOutIsKept)
{
    std::wstring first_listed = plain.substr(0, plain.find(L'|'));
    // A name already listed, one without a file, an empty one and null must all change nothing.
    // The cast gives null the same type as the others, without which the list has no single
    // element type.
    for (const wchar_t* keep : {first_listed.c_str(), L"absent", L"", static_cast<const wchar_t*>(nullptr)}) {
        scan_profiles_keeping(keep);
        EXPECT_EQ(listed(), plain);
        EXPECT_EQ(profile_total, 70);
    }
}

TEST_F(ProfileDir, ATotalWithinTheListKeepsTheListAsItIs)
{
    for (const wchar_t* file : {L"b.ini", L"a.ini", L"trail..ini"})
        write_file(file, "");
    scan_profiles_keeping(L"b");
    EXPECT_EQ(listed(), L"a|b|");
    EXPECT_EQ(profile_total, 2) << "only valid profiles count";
}

TEST_F(ProfileDir, ScanStartsAfreshEachTime)
{
    write_file(L"one.ini", "");
    write_file(L"two.ini", "");
    scan_profiles();
    ASSERT_EQ(profile_count, 2);
    // The second scan finds fewer files than the first, so an entry left over from it would show.
    DeleteFileW(path_of(L"two.ini").c_str());
    scan_profiles();
    EXPECT_EQ(listed(), L"one|");
}

TEST_F(ProfileDir, MissingOrUnsetFolderGivesAnEmptyList)
{
    write_file(L"one.ini", "");
    scan_profiles();
    // The list must hold something first, or the zero after the next scan would not show that a
    // missing folder clears it.
    ASSERT_EQ(profile_count, 1);
    wcscpy(profiles_dir, path_of(L"absent").c_str());
    scan_profiles();
    EXPECT_EQ(profile_count, 0);
    scan_profiles();  // an empty folder gives no match at all
    profiles_dir[0] = 0;
    scan_profiles();
    EXPECT_EQ(profile_count, 0);
}

TEST_F(ProfileDir, PaddedPathsNameTheFolder)
{
    // The boundary tests below rely on the padding naming the real folder.
    write_file(L"a.ini", "");
    // Neighbouring lengths, so that both an odd and an even number of padding units are tried.
    for (size_t length : {folder.size() + 2, folder.size() + 3, size_t(200), size_t(201)}) {
        wcscpy(profiles_dir, padded_folder(length).c_str());
        ASSERT_EQ(wcslen(profiles_dir), length);
        scan_profiles();
        EXPECT_EQ(listed(), L"a|") << length;
    }
}

TEST_F(ProfileDir, SearchPatternThatWouldNotFitGivesAnEmptyList)
{
    write_file(L"a.ini", "");
    // "\*.ini" is 6 units: 253 + 6 + terminator fill a path exactly, 254 do not.
    wcscpy(profiles_dir, padded_folder(253).c_str());
    scan_profiles();
    EXPECT_EQ(listed(), L"a|");
    // 254 + 6 + 1 is 261, one more than MAX_PATH. The scan before left one entry, so the zero
    // below also shows that a refused scan clears the list.
    wcscpy(profiles_dir, padded_folder(254).c_str());
    scan_profiles();
    EXPECT_EQ(profile_count, 0);
}

TEST_F(ProfileDir, ProfilePathRefusesWhatWouldNotFit)
{
    const std::wstring name(40, L'z');
    // "\" + 40 units + ".ini" = 45: a folder of 214 units leaves room for the terminator.
    const struct {
        size_t dir_length;
        bool fits;
    } cases[] = {
        {214, true},
        {215, false},
        {258, false},
    };
    for (const auto& c : cases) {
        std::wstring dir = padded_folder(c.dir_length);
        wcscpy(profiles_dir, dir.c_str());
        wchar_t path[MAX_PATH + 8];
        // The eight units past MAX_PATH serve as a fence: the loop at the end finds any write
        // beyond the size a caller must provide.
        std::fill(path, path + MAX_PATH + 8, L'#');
        EXPECT_EQ(profile_path(name.c_str(), path), c.fits) << c.dir_length;
        if (c.fits) {
            EXPECT_EQ(std::wstring(path), dir + L"\\" + name + L".ini");
        } else {
            // A refused path comes back as an empty string, not as a cut one that might name
            // another file.
            EXPECT_EQ(path[0], 0);
        }
        for (int i = MAX_PATH; i < MAX_PATH + 8; ++i)
            ASSERT_EQ(path[i], L'#');
    }
}

TEST_F(ProfileDir, ProfilePathWithoutFolderIsRefused)
{
    profiles_dir[0] = 0;
    wchar_t path[MAX_PATH];
    // The buffer is not initialised, so the empty string checked next must come from the call
    // itself.
    EXPECT_FALSE(profile_path(L"a", path));
    EXPECT_EQ(path[0], 0);
}

TEST_F(ProfileDir, ProfilePathSpellsTheFile)
{
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(profile_path(L"x.ini", path));
    // The suffix is added even to a name that already ends in it. This matches the scan, which
    // lists x.ini.ini as "x.ini", so a listed name leads back to its file.
    EXPECT_EQ(std::wstring(path), folder + L"\\x.ini.ini");
}

TEST_F(ProfileDir, ExistsForFilesAndFoldersOfTheName)
{
    write_file(L"file.ini", "");
    make_folder(L"x.ini");
    EXPECT_TRUE(profile_exists(L"file"));
    EXPECT_TRUE(profile_exists(L"FILE"));
    // Here a folder counts, as it occupies the name, though the scan below does not list it.
    EXPECT_TRUE(profile_exists(L"x"));
    EXPECT_FALSE(profile_exists(L"none"));
    // This looks for file.ini.ini, which is not there.
    EXPECT_FALSE(profile_exists(L"file.ini"));
    scan_profiles();
    EXPECT_EQ(listed(), L"file|");
    wcscpy(profiles_dir, padded_folder(256).c_str());
    EXPECT_FALSE(profile_exists(L"file"));  // the path would not fit
}

// init_profiles_dir works beside the running program, so it is tried in a copy of a small
// program in a folder of the test's own, not beside the tests.
class InitProfilesDir : public TempProfiles {
protected:
    // Returns the probe's own exit code, or 97 to 99 when a step here failed, so that such a
    // failure is not taken for the probe's 0 or 1. The copy is made only on the first call, and a
    // second call in the same test runs it again beside the same folder.
    DWORD run_probe()
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring source = self;
        source = source.substr(0, source.rfind(L'\\')) + L"\\profiles_dir_probe.exe";
        std::wstring probe = path_of(L"probe.exe");
        if (!exists(L"probe.exe") && !CopyFileW(source.c_str(), probe.c_str(), TRUE))
            return 99;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(probe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            return 98;
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 97;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }
};

TEST_F(InitProfilesDir, CreatesTheFolderBesideTheProgram)
{
    ASSERT_EQ(run_probe(), 0u);
    DWORD attributes = GetFileAttributesW(path_of(L"profiles").c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Written between the two runs, so that a second run that emptied or replaced the folder would
    // be noticed.
    write_file(L"profiles\\kept.ini", "x");
    EXPECT_EQ(run_probe(), 0u);  // an existing folder is fine and keeps its files
    EXPECT_EQ(read_file(L"profiles\\kept.ini"), "x");
}

TEST_F(InitProfilesDir, FailsWhenAFileHasTheFoldersName)
{
    // A plain file in the folder's place must count as a failure, although the name exists.
    write_file(L"profiles", "");
    EXPECT_EQ(run_probe(), 1u);
}

}  // namespace
