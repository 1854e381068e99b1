/*
 * Keeps the one tuning journal on storage by writing and flushing a new file beside it and then
 * swapping that in. Writing, reading and removing each settle an interrupted swap before they
 * touch the journal. While no path is set, writing fails, and reading and removing report that
 * there is no journal. The text itself is made by format_tune_journal and checked by
 * parse_tune_journal.
 */
#include "records/tune_journal.h"
#include "profiles/profile_replace.h"
#include "base/text.h"
#include "records/program_files.h"

wchar_t tune_journal_path[MAX_PATH] = L"";

// The header's extern declaration is what lets other sources link to these texts; const alone
// would keep them local to this one.
const wchar_t JOURNAL_DAMAGED_TEXT[] =
    L"The tuning journal halyx.tune is damaged. It was set aside as halyx.tune.bad and is not used.";
const wchar_t JOURNAL_OTHER_VERSION_TEXT[] =
    L"The tuning journal halyx.tune was written by another version of "
    L"Halyx. It was set aside as halyx.tune.bad and is not used.";

bool init_tune_journal()
{
    return program_file_path(TUNE_JOURNAL_FILE, tune_journal_path);
}

// The journal and the neighbours through which it is replaced, as a profile's file is.
static bool journal_paths(ProfilePaths* paths)
{
    copy_bounded(paths->file, tune_journal_path, MAX_PATH);
    return tune_journal_path[0] != 0 &&
           path_with_suffix(tune_journal_path, PROFILE_NEW_SUFFIX, paths->new_file) &&
           path_with_suffix(tune_journal_path, PROFILE_OLD_SUFFIX, paths->old_file);
}

bool write_tune_journal(const TuneJournal& journal)
{
    ProfilePaths paths;
    if (!journal_paths(&paths))
        return false;
    char bytes[TUNE_JOURNAL_BYTES_MAX];
    uint32_t count = format_tune_journal(journal, bytes);
    recover_profile_files(paths);
    if (!write_file_flushed(paths.new_file, bytes, count)) {
        // A write that failed part-way may leave a cut-short new file, which must not stay for a
        // later recovery to find.
        DeleteFileW(paths.new_file);
        return false;
    }
    return replace_profile_file(paths);
}

static bool no_file(const wchar_t* path)
{
    return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
}

bool remove_tune_journal()
{
    ProfilePaths paths;
    if (!journal_paths(&paths))
        return true;
    recover_profile_files(paths);
    DeleteFileW(paths.file);
    // The file's absence decides, not DeleteFileW's result, so a journal that was never there
    // counts as removed.
    return no_file(paths.file);
}

JournalFound read_tune_journal(TuneJournal* journal)
{
    ProfilePaths paths;
    if (!journal_paths(&paths))
        return JournalFound::none;
    recover_profile_files(paths);
    if (no_file(paths.file))
        return JournalFound::none;
    HANDLE file = CreateFileW(paths.file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // The file is there but cannot be opened: that is damaged, not none, so the caller sets it
    // aside.
    if (file == INVALID_HANDLE_VALUE)
        return JournalFound::damaged;
    // One byte more than a journal can hold tells a file that is too long.
    char bytes[TUNE_JOURNAL_BYTES_MAX + 1];
    DWORD count = 0;
    bool read = ReadFile(file, bytes, sizeof bytes, &count, nullptr) != 0;
    CloseHandle(file);
    // A longer file fills the buffer and gives a count of 2049, one past the 2048 allowed.
    if (!read || count > TUNE_JOURNAL_BYTES_MAX)
        return JournalFound::damaged;
    switch (parse_tune_journal(bytes, count, journal)) {
    case JournalReading::sound: return JournalFound::sound;
    case JournalReading::other_version: return JournalFound::other_version;
    default: return JournalFound::damaged;
    }
}

bool set_aside_tune_journal()
{
    wchar_t aside[MAX_PATH];
    if (tune_journal_path[0] == 0)
        return true;
    if (path_with_suffix(tune_journal_path, TUNE_JOURNAL_ASIDE_SUFFIX, aside)) {
        // MoveFileW fails when its target exists, so an older one goes first.
        DeleteFileW(aside);
        if (MoveFileW(tune_journal_path, aside))
            return true;
    }
    // Reached when the new name does not fit or the move failed.
    DeleteFileW(tune_journal_path);
    return no_file(tune_journal_path);
}
