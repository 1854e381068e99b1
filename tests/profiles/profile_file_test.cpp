#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "profiles/profile_dir.h"
#include "profiles/profile_file.h"
#include "profiles/profile_replace.h"
#include "reader_cases.h"
#include "temp_profiles.h"

namespace {

const wchar_t MSG_INVALID_NAME[] = L"Invalid profile name.";
const wchar_t MSG_NOT_FOUND[] = L"Profile file not found.";
const wchar_t MSG_READ_FAILED[] = L"Could not read the profile file.";

// Every record the sliders can give: CPUFRAC 12..35, integer divider 1..6 or fractional 33..63,
// VDDD_TRG 0..30.
std::vector<ClockSettings> slider_records()
{
    std::vector<ClockSettings> all;
    for (int32_t f = 12; f <= 35; ++f) {
        for (int32_t mode = 0; mode <= 1; ++mode) {
            int32_t lo = mode ? 33 : 1;
            int32_t hi = mode ? 63 : 6;
            for (int32_t d = lo; d <= hi; ++d) {
                for (int32_t v = 0; v <= 30; ++v)
                    all.push_back({f, d, mode, v});
            }
        }
    }
    return all;
}

// The file as the format describes it, built independently of the writer.
std::string documented_file(const ClockSettings& s)
{
    uint32_t khz = cpu_clock_khz(s);
    uint32_t mv = vddd_millivolts(s.vddd_trg);
    char text[512];
    std::snprintf(text, sizeof text,
                  "# Norvale VireoSPDSET profile\r\n"
                  "# CPU clock = %u.%03u MHz, VDDD = %u.%03u V\r\n"
                  "[SPDSET]\r\nCPUFRAC=%d\r\nDIV_CPU=%d\r\nDIV_CPU_FRAC_EN=%d\r\nVDDD_TRG=%d\r\n",
                  unsigned(khz / 1000), unsigned(khz % 1000), unsigned(mv / 1000), unsigned(mv % 1000),
                  int(s.cpufrac), int(s.div_cpu), int(s.div_cpu_frac_en), int(s.vddd_trg));
    return text;
}

std::string formatted(const ClockSettings& s, const wchar_t* note = nullptr)
{
    char bytes[PROFILE_WRITE_MAX];
    uint32_t count = format_profile_bytes(s, bytes, note);
    return std::string(bytes, count);
}

// The documented file with "# Tuned: <note>" as its third line.
std::string documented_tuned_file(const ClockSettings& s, const std::string& note)
{
    std::string plain = documented_file(s);
    size_t third = plain.find("\r\n", plain.find("\r\n") + 2) + 2;
    return plain.substr(0, third) + "# Tuned: " + note + "\r\n" + plain.substr(third);
}

const wchar_t TUNED_NOTE[] = L"passed 20 s stress at 540.0 MHz, 1.550 V; limit 576.0 MHz failed";
const char TUNED_NOTE_BYTES[] = "passed 20 s stress at 540.0 MHz, 1.550 V; limit 576.0 MHz failed";

// What the reader makes of a file's bytes.
ClockSettings read_back(const std::string& bytes)
{
    char buffer[PROFILE_READ_BUFFER];
    std::copy(bytes.begin(), bytes.end(), buffer);
    ClockSettings back = SENTINEL;
    const wchar_t* message = nullptr;
    EXPECT_TRUE(parse_profile_read(buffer, uint32_t(bytes.size()), &back, &message)) << message;
    return back;
}

std::wstring describe(const ClockSettings& s)
{
    return std::to_wstring(s.cpufrac) + L"/" + std::to_wstring(s.div_cpu) + L"/" +
           std::to_wstring(s.div_cpu_frac_en) + L"/" + std::to_wstring(s.vddd_trg);
}

TEST(ProfileFormat, FactoryDefaultsBytes)
{
    std::string bytes = formatted(FACTORY_DEFAULTS);
    EXPECT_EQ(bytes.size(), 139u);
    EXPECT_EQ(bytes, FACTORY_FILE);
}

TEST(ProfileFormat, ExtremeRecordsAreWrittenWhole)
{
    const int32_t lowest = -2147483647 - 1;
    const ClockSettings extremes[] = {
        {lowest, lowest, lowest, lowest},
        {1, -1, 1, -1},
        {2147483647, 2147483647, 2147483647, 2147483647},
    };
    for (const ClockSettings& s : extremes) {
        std::string bytes = formatted(s);
        EXPECT_LE(bytes.size(), 187u);
        EXPECT_EQ(bytes, documented_file(s));
    }
}

// A profile saved from a tuning proposal says how it was found in a third comment line, which the
// reader skips as every reader of the format does: it reads the same record as the plain file.
TEST(ProfileFormat, ATunedProfileKeepsItsNoteAndReadsAsThePlainOne)
{
    for (const ClockSettings& s : slider_records()) {
        std::string bytes = formatted(s, TUNED_NOTE);
        ASSERT_EQ(bytes, documented_tuned_file(s, TUNED_NOTE_BYTES)) << describe(s);
        ASSERT_TRUE(settings_equal(read_back(bytes), read_back(formatted(s)))) << describe(s);
        ASSERT_TRUE(settings_equal(read_back(bytes), s)) << describe(s);
    }
    EXPECT_EQ(formatted(FACTORY_DEFAULTS, L""), FACTORY_FILE);

    // The note stays one line of single bytes, and the longest one still fits the writer's cap.
    const struct {
        std::wstring note;
        std::string line;
    } notes[] = {
        {L"two\r\nCPUFRAC=12\tlines", "two  CPUFRAC=12 lines"},
        {L"\u00e9t\u00e9", "?t?"},
        {std::wstring(PROFILE_NOTE_MAX + 50, L'x'), std::string(PROFILE_NOTE_MAX, 'x')},
    };
    const ClockSettings widest = {2147483647, 2147483647, 2147483647, 2147483647};
    for (const auto& n : notes) {
        EXPECT_EQ(formatted(FACTORY_DEFAULTS, n.note.c_str()),
                  documented_tuned_file(FACTORY_DEFAULTS, n.line));
        EXPECT_TRUE(settings_equal(read_back(formatted(FACTORY_DEFAULTS, n.note.c_str())), FACTORY_DEFAULTS));
        EXPECT_EQ(formatted(widest, n.note.c_str()), documented_tuned_file(widest, n.line));
    }
    EXPECT_LE(formatted(widest, notes[2].note.c_str()).size(), PROFILE_WRITE_MAX);
}

TEST(ProfileFormat, EverySliderRecordReadsBackInMemory)
{
    for (const ClockSettings& s : slider_records()) {
        std::string bytes = formatted(s);
        ASSERT_EQ(bytes, documented_file(s)) << describe(s);
        char buffer[PROFILE_READ_BUFFER];
        std::copy(bytes.begin(), bytes.end(), buffer);
        ClockSettings back = SENTINEL;
        const wchar_t* message = nullptr;
        ASSERT_TRUE(parse_profile_read(buffer, uint32_t(bytes.size()), &back, &message))
            << describe(s) << L" " << message;
        ASSERT_TRUE(settings_equal(back, s)) << describe(s);
    }
}

class ProfileFile : public TempProfiles {
protected:
    // A valid profile file that differs from anything the tests write.
    const std::string original = "CPUFRAC=20\r\nDIV_CPU=2\r\nVDDD_TRG=10\r\n";
    const ClockSettings original_record = {20, 2, 0, 10};

    void expect_loads(const wchar_t* name, const ClockSettings& expected)
    {
        ClockSettings got = SENTINEL;
        const wchar_t* message = nullptr;
        ASSERT_TRUE(load_profile(name, &got, &message)) << name << L": " << message;
        EXPECT_TRUE(settings_equal(got, expected)) << name << L": " << describe(got);
    }
};

TEST_F(ProfileFile, ReaderCasesThroughRealFiles)
{
    for (const ReaderCase& c : reader_cases()) {
        SCOPED_TRACE(c.label);
        write_file(L"case.ini", c.bytes);
        ClockSettings settings = SENTINEL;
        const wchar_t* message = nullptr;
        bool ok = load_profile(L"case", &settings, &message);
        expect_reading(c, ok, settings, message);
    }
}

TEST_F(ProfileFile, FactoryDefaultsFileByteForByte)
{
    ASSERT_TRUE(write_profile(L"factory", FACTORY_DEFAULTS));
    EXPECT_EQ(read_file(L"factory.ini"), FACTORY_FILE);
    expect_loads(L"factory", FACTORY_DEFAULTS);
    EXPECT_EQ(listing(), L"factory.ini ");
}

TEST_F(ProfileFile, ATunedProfileThroughRealFiles)
{
    const ClockSettings proposal = {17, 1, 0, 30};
    ASSERT_TRUE(write_profile(L"tuned", proposal, TUNED_NOTE));
    EXPECT_EQ(read_file(L"tuned.ini"), documented_tuned_file(proposal, TUNED_NOTE_BYTES));
    expect_loads(L"tuned", proposal);
}

TEST_F(ProfileFile, SampleOfSliderRecordsThroughRealFiles)
{
    // Each save goes over the one before it.
    std::vector<ClockSettings> all = slider_records();
    ClockSettings last = {};
    for (size_t i = 0; i < all.size(); i += 97) {
        last = all[i];
        ASSERT_TRUE(write_profile(L"round trip", last)) << describe(last);
        ASSERT_EQ(read_file(L"round trip.ini"), documented_file(last)) << describe(last);
        expect_loads(L"round trip", last);
    }
    expect_loads(L"ROUND TRIP", last);
    EXPECT_EQ(listing(), L"round trip.ini ");
}

TEST_F(ProfileFile, SavingOverAProfileReplacesItWhole)
{
    write_file(L"long.ini", original + std::string(1500, '#') + "\r\n");
    ASSERT_TRUE(write_profile(L"long", FACTORY_DEFAULTS));
    EXPECT_EQ(read_file(L"long.ini"), FACTORY_FILE);
    EXPECT_EQ(listing(), L"long.ini ");
}

TEST_F(ProfileFile, FailedCreationOfTheNewFileLeavesTheProfile)
{
    write_file(L"keep.ini", original);
    make_folder(L"keep.new");  // where the new bytes would go
    EXPECT_FALSE(write_profile(L"keep", FACTORY_DEFAULTS));
    EXPECT_EQ(read_file(L"keep.ini"), original);
    EXPECT_EQ(listing(), L"keep.ini keep.new\\ ");
}

TEST_F(ProfileFile, FailedReplacementLeavesTheProfileAndRemovesTheNewFile)
{
    write_file(L"keep.ini", original);
    // Another reader holds the profile without allowing it to be renamed or deleted, so the
    // complete new file cannot take its place.
    HANDLE reader = CreateFileW(path_of(L"keep.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write_profile(L"keep", FACTORY_DEFAULTS));
    CloseHandle(reader);
    EXPECT_EQ(read_file(L"keep.ini"), original);
    EXPECT_EQ(listing(), L"keep.ini ");
    expect_loads(L"keep", original_record);
}

TEST_F(ProfileFile, FailedWriteOfANewProfileLeavesNothing)
{
    make_folder(L"fresh.new");
    EXPECT_FALSE(write_profile(L"fresh", FACTORY_DEFAULTS));
    EXPECT_EQ(listing(), L"fresh.new\\ ");
}

TEST_F(ProfileFile, NewFileThatCannotTakeTheNameBringsTheProfileBack)
{
    write_file(L"keep.ini", original);
    write_file(L"keep.new", FACTORY_FILE);
    // Another reader holds the complete new file without allowing it to be renamed or deleted:
    // the profile steps aside, the new file cannot take its name, and the profile comes back.
    HANDLE reader = CreateFileW(path_of(L"keep.new").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ProfilePaths paths;
    ASSERT_TRUE(profile_paths(L"keep", &paths));
    EXPECT_FALSE(replace_profile_file(paths));
    EXPECT_EQ(listing(), L"keep.ini keep.new ");
    CloseHandle(reader);
    EXPECT_EQ(read_file(L"keep.ini"), original);
    // The failed save's new file, complete as it is, does not replace the profile later.
    expect_loads(L"keep", original_record);
    EXPECT_EQ(listing(), L"keep.ini ");
}

// What a save of "boot" that stopped part way can leave, and the profile that must come out
// of it.  Null for a file that is not there.
struct Leftovers {
    const char* label;
    const char* ini;
    const char* old_file;
    const char* new_file;
    const char* settled;  // the profile's file afterwards
};

// The factory file cut short just after the "3" of "VDDD_TRG=30": it still reads as a valid
// profile, with the wrong voltage.
const std::string CUT_NEW_FILE = std::string(FACTORY_FILE).substr(0, std::string(FACTORY_FILE).size() - 3);
const char OLD_FILE[] = "CPUFRAC=12\r\nDIV_CPU=1\r\nVDDD_TRG=0\r\n";
const char PROFILE_FILE[] = "CPUFRAC=20\r\nDIV_CPU=2\r\nVDDD_TRG=10\r\n";

const Leftovers LEFTOVERS[] = {
    {"a first save stopped while writing", nullptr, nullptr, CUT_NEW_FILE.c_str(), nullptr},
    {"stopped between the renames", nullptr, OLD_FILE, FACTORY_FILE, FACTORY_FILE},
    {"a roll-back that could not bring the old file back", nullptr, OLD_FILE, nullptr, OLD_FILE},
    {"stopped before the old file was deleted", PROFILE_FILE, OLD_FILE, nullptr, PROFILE_FILE},
    {"stopped while writing over a profile", PROFILE_FILE, nullptr, CUT_NEW_FILE.c_str(), PROFILE_FILE},
};

class InterruptedSave : public ProfileFile {
protected:
    void lay_out(const Leftovers& state)
    {
        remove_tree(folder);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const struct {
            const wchar_t* file;
            const char* bytes;
        } files[] = {
            {L"boot.ini", state.ini},
            {L"boot.old", state.old_file},
            {L"boot.new", state.new_file},
        };
        for (const auto& f : files) {
            if (f.bytes != nullptr)
                write_file(f.file, f.bytes);
        }
    }

    // The profile's own file, or nothing, is all that is left.
    void expect_settled(const char* settled)
    {
        if (settled == nullptr) {
            EXPECT_EQ(listing(), L"");
            return;
        }
        EXPECT_EQ(listing(), L"boot.ini ");
        EXPECT_EQ(read_file(L"boot.ini"), settled);
    }
};

TEST_F(InterruptedSave, LoadFinishesOrUndoesIt)
{
    for (const Leftovers& state : LEFTOVERS) {
        SCOPED_TRACE(state.label);
        lay_out(state);
        ClockSettings got = SENTINEL;
        const wchar_t* message = nullptr;
        bool loaded = load_profile(L"boot", &got, &message);
        EXPECT_EQ(loaded, state.settled != nullptr);
        expect_settled(state.settled);
    }
}

TEST_F(InterruptedSave, ScanFinishesOrUndoesIt)
{
    for (const Leftovers& state : LEFTOVERS) {
        SCOPED_TRACE(state.label);
        lay_out(state);
        scan_profiles();
        EXPECT_EQ(profile_count, state.settled != nullptr ? 1 : 0);
        expect_settled(state.settled);
    }
}

TEST_F(InterruptedSave, SaveFinishesOrUndoesItAndReplacesTheResult)
{
    const ClockSettings saved = {25, 3, 0, 20};
    for (const Leftovers& state : LEFTOVERS) {
        SCOPED_TRACE(state.label);
        lay_out(state);
        EXPECT_TRUE(write_profile(L"boot", saved));
        expect_settled(formatted(saved).c_str());
    }
}

TEST_F(InterruptedSave, OneScanSettlesManyProfiles)
{
    // The scan renames and deletes while it searches the folder.
    std::wstring expected;
    for (int i = 0; i < 20; ++i) {
        std::wstring name = L"p" + std::to_wstring(10 + i);
        write_file(name + L".old", OLD_FILE);
        if (i % 2 == 0)
            write_file(name + L".new", FACTORY_FILE);
        expected += name + L".ini ";
    }
    scan_profiles();
    EXPECT_EQ(profile_count, 20);
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(read_file(L"p10.ini"), FACTORY_FILE);
    EXPECT_EQ(read_file(L"p11.ini"), OLD_FILE);
}

TEST_F(ProfileFile, NamesOfTheDesktopsDevicesAreOrdinaryProfiles)
{
    // The desktop takes COM1.ini or NUL.ini in any folder for one of its devices; on the device
    // they are files like any other, absent until saved.
    for (const wchar_t* name : {L"COM1", L"nul", L"Aux", L"LPT9", L"con", L"PRN"}) {
        SCOPED_TRACE(name);
        ClockSettings got = SENTINEL;
        const wchar_t* message = nullptr;
        EXPECT_FALSE(load_profile(name, &got, &message));
        EXPECT_STREQ(message, MSG_NOT_FOUND);
        EXPECT_FALSE(profile_exists(name));
        ASSERT_TRUE(write_profile(name, FACTORY_DEFAULTS));
        ASSERT_TRUE(write_profile(name, original_record));  // the replacement's renames too
        EXPECT_TRUE(profile_exists(name));
        expect_loads(name, original_record);
    }
    EXPECT_EQ(listing(), L"Aux.ini COM1.ini LPT9.ini PRN.ini con.ini nul.ini ");
}

TEST_F(ProfileFile, WhatCannotBeOverwrittenIsRefused)
{
    write_file(L"ro.ini", original);
    ASSERT_TRUE(SetFileAttributesW(path_of(L"ro.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    make_folder(L"dir.ini");
    EXPECT_FALSE(write_profile(L"ro", FACTORY_DEFAULTS));
    EXPECT_FALSE(write_profile(L"dir", FACTORY_DEFAULTS));
    EXPECT_EQ(read_file(L"ro.ini"), original);
    EXPECT_EQ(listing(), L"dir.ini\\ ro.ini ");
}

TEST_F(ProfileFile, WriteNeedsTheFolderAndAPathThatFits)
{
    wcscpy(profiles_dir, path_of(L"absent").c_str());
    EXPECT_FALSE(write_profile(L"a", FACTORY_DEFAULTS));
    // 215 units of folder + "\" + 40 + ".ini" leave no room for the terminator; 214 do.
    const std::wstring name(40, L'w');
    wcscpy(profiles_dir, padded_folder(215).c_str());
    EXPECT_FALSE(write_profile(name.c_str(), FACTORY_DEFAULTS));
    EXPECT_EQ(listing(), L"");
    wcscpy(profiles_dir, padded_folder(214).c_str());
    EXPECT_TRUE(write_profile(name.c_str(), FACTORY_DEFAULTS));
    expect_loads(name.c_str(), FACTORY_DEFAULTS);
    EXPECT_EQ(listing(), name + L".ini ");
    wcscpy(profiles_dir, padded_folder(215).c_str());
    ClockSettings settings = SENTINEL;
    const wchar_t* message = nullptr;
    EXPECT_FALSE(load_profile(name.c_str(), &settings, &message));
    EXPECT_EQ(std::wstring(message != nullptr ? message : L"(none)"), MSG_NOT_FOUND);
}

TEST_F(ProfileFile, LoadFailures)
{
    make_folder(L"folder.ini");
    const std::wstring forty_one(41, L'x');
    const struct {
        std::wstring name;
        const wchar_t* message;
    } cases[] = {
        {L"a*b", MSG_INVALID_NAME}, {L"", MSG_INVALID_NAME},       {L" x", MSG_INVALID_NAME},
        {L"x.", MSG_INVALID_NAME},  {forty_one, MSG_INVALID_NAME}, {L"missing", MSG_NOT_FOUND},
        {L"folder", MSG_NOT_FOUND},
    };
    for (const auto& c : cases) {
        ClockSettings settings = SENTINEL;
        const wchar_t* message = nullptr;
        EXPECT_FALSE(load_profile(c.name.c_str(), &settings, &message)) << c.name;
        EXPECT_EQ(std::wstring(message != nullptr ? message : L"(none)"), c.message) << c.name;
    }
}

// A file that opens but cannot be read: the "profiles folder" is a pipe namespace, and the
// test's end of the pipe lets the reader connect and then drops it, so the read fails however
// the two threads interleave.
DWORD WINAPI connect_and_drop(void* pipe)
{
    ConnectNamedPipe(pipe, nullptr);
    DisconnectNamedPipe(pipe);
    return 0;
}

TEST_F(ProfileFile, LoadReportsAFailedRead)
{
    std::wstring pipes = L"\\\\.\\pipe\\halyx-profiles-" + std::to_wstring(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeW((pipes + L"\\x.ini").c_str(), PIPE_ACCESS_OUTBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    HANDLE server = CreateThread(nullptr, 0, connect_and_drop, pipe, 0, nullptr);
    ASSERT_NE(server, nullptr);
    wcscpy(profiles_dir, pipes.c_str());
    ClockSettings settings = SENTINEL;
    const wchar_t* message = nullptr;
    EXPECT_FALSE(load_profile(L"x", &settings, &message));
    EXPECT_EQ(std::wstring(message != nullptr ? message : L"(none)"), MSG_READ_FAILED);
    WaitForSingleObject(server, INFINITE);
    CloseHandle(server);
    CloseHandle(pipe);
}

TEST_F(ProfileFile, LoadSharesTheFileWithOtherReaders)
{
    write_file(L"shared.ini", FACTORY_FILE);
    HANDLE reader = CreateFileW(path_of(L"shared.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    expect_loads(L"shared", FACTORY_DEFAULTS);
    CloseHandle(reader);
}

TEST_F(ProfileFile, NameWithIniSuffixReadsTheDoubleSuffixFile)
{
    write_file(L"x.ini.ini", FACTORY_FILE);
    write_file(L"x.ini", original);
    expect_loads(L"x.ini", FACTORY_DEFAULTS);
    expect_loads(L"x", original_record);
}

}  // namespace
