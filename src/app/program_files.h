// Files the program keeps beside its executable, apart from the profiles: the activity log and
// the guard marker.
#pragma once
#include <windows.h>

// exe_directory, "\" and name into path (MAX_PATH units).  False, with path empty, when the
// folder is unknown or the path and its terminator would not fit.
bool program_file_path(const wchar_t* name, wchar_t* path);

// path followed by suffix into out (MAX_PATH units); false, with out empty, when it would not fit.
bool path_with_suffix(const wchar_t* path, const wchar_t* suffix, wchar_t* out);
