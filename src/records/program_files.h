// Files the program keeps beside its executable, apart from the profiles: the activity log, the
// guard marker and the tuning journal.
#pragma once
#include <windows.h>
#include <cstdint>

// exe_directory, "\" and name into path (MAX_PATH units).  False, with path empty, when the
// folder is unknown or the path and its terminator would not fit.
bool program_file_path(const wchar_t* name, wchar_t* path);

// path followed by suffix into out (MAX_PATH units); false, with out empty, when it would not fit.
bool path_with_suffix(const wchar_t* path, const wchar_t* suffix, wchar_t* out);

// Creates path afresh with the bytes and flushes them to storage; true once they are complete
// there.  For the files that must outlive a hang that follows at once.
bool write_file_flushed(const wchar_t* path, const void* bytes, uint32_t count);
