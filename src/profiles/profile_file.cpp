#include "profiles/profile_file.h"
#include <windows.h>
#include "clock/clock_format.h"
#include "profiles/profile_dir.h"
#include "profiles/profile_name.h"
#include "profiles/profile_replace.h"

namespace {

const wchar_t PROFILE_FORMAT[] = L"# Norvale VireoSPDSET profile\r\n"
                                 L"# CPU clock = %s MHz, VDDD = %s V\r\n"
                                 L"%s"
                                 L"[SPDSET]\r\n"
                                 L"CPUFRAC=%d\r\n"
                                 L"DIV_CPU=%d\r\n"
                                 L"DIV_CPU_FRAC_EN=%d\r\n"
                                 L"VDDD_TRG=%d\r\n";
const wchar_t NOTE_FORMAT[] = L"# Tuned: %s\r\n";
const int PROFILE_TEXT_UNITS = 512;
const int NOTE_LINE_UNITS = PROFILE_NOTE_MAX + 16;
const wchar_t HIGHEST_SINGLE_BYTE = 0x7F;
const char UNWRITABLE_UNIT = '?';

const wchar_t MSG_INVALID_NAME[] = L"Invalid profile name.";
const wchar_t MSG_NOT_FOUND[] = L"Profile file not found.";
const wchar_t MSG_READ_FAILED[] = L"Could not read the profile file.";

// Creates path afresh and writes all bytes into it.  The file is removed again on any
// failure after it was created; a file that could not be created is left alone (it may be
// someone else's, held open).
bool write_new_file(const wchar_t* path, const char* bytes, uint32_t count)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool complete = WriteFile(file, bytes, count, &written, nullptr) && written == count;
    complete = CloseHandle(file) && complete;
    if (!complete)
        DeleteFileW(path);
    return complete;
}

}  // namespace

// "# Tuned: <note>" and its line end, the note cut to PROFILE_NOTE_MAX and kept on its one
// line; nothing without a note.
static void note_line(const wchar_t* note, wchar_t* line)
{
    line[0] = 0;
    if (note == nullptr || note[0] == 0)
        return;
    wchar_t kept[PROFILE_NOTE_MAX + 1];
    int32_t n = 0;
    for (; note[n] != 0 && n < PROFILE_NOTE_MAX; ++n)
        kept[n] = note[n] < 0x20 ? L' ' : note[n];
    kept[n] = 0;
    wsprintfW(line, NOTE_FORMAT, kept);
}

uint32_t format_profile_bytes(const ClockSettings& settings, char* bytes, const wchar_t* note)
{
    wchar_t clock[CLOCK_TEXT_UNITS];
    wchar_t volts[CLOCK_TEXT_UNITS];
    format_milli(clock, cpu_clock_khz(settings));
    format_vddd(volts, settings.vddd_trg);
    wchar_t noted[NOTE_LINE_UNITS];
    note_line(note, noted);
    wchar_t text[PROFILE_TEXT_UNITS];
    wsprintfW(text, PROFILE_FORMAT, clock, volts, noted, settings.cpufrac, settings.div_cpu,
              settings.div_cpu_frac_en, settings.vddd_trg);
    uint32_t count = 0;
    for (const wchar_t* unit = text; *unit != 0 && count < PROFILE_WRITE_MAX; ++unit) {
        bytes[count++] = *unit <= HIGHEST_SINGLE_BYTE ? static_cast<char>(*unit) : UNWRITABLE_UNIT;
    }
    return count;
}

bool write_profile(const wchar_t* name, const ClockSettings& settings, const wchar_t* note)
{
    char bytes[PROFILE_WRITE_MAX];
    uint32_t count = format_profile_bytes(settings, bytes, note);
    ProfilePaths paths;
    if (!profile_paths(name, &paths))
        return false;
    recover_profile_files(paths);
    // Overwriting in place would fail on a folder or a read-only file of that name; renaming
    // would not, so those are refused here, as the earlier file's own rules would refuse them.
    DWORD existing = GetFileAttributesW(paths.file);
    if (existing != INVALID_FILE_ATTRIBUTES &&
        (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return false;
    }
    return write_new_file(paths.new_file, bytes, count) && replace_profile_file(paths);
}

bool load_profile(const wchar_t* name, ClockSettings* settings, const wchar_t** message)
{
    if (!profile_name_valid(name)) {
        *message = MSG_INVALID_NAME;
        return false;
    }
    ProfilePaths paths;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (profile_paths(name, &paths)) {
        recover_profile_files(paths);
        file = CreateFileW(paths.file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        *message = MSG_NOT_FOUND;
        return false;
    }
    char buffer[PROFILE_READ_BUFFER];
    DWORD count = 0;
    bool read = ReadFile(file, buffer, PROFILE_READ_REQUEST, &count, nullptr) != 0;
    CloseHandle(file);
    if (!read) {
        *message = MSG_READ_FAILED;
        return false;
    }
    return parse_profile_read(buffer, count, settings, message);
}
