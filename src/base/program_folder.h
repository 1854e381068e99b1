// The folder of the running executable, and paths of the files beside it, in buffers of MAX_PATH
// units.
#pragma once
#include <windows.h>

// The running executable's folder without a trailing backslash (buffer of MAX_PATH units); empty
// when the module path does not fit the buffer.
void exe_directory(wchar_t* buffer);

// Appends text to the MAX_PATH buffer path; false, with path empty, when the result and its
// terminator would not fit.
bool append_path(wchar_t* path, const wchar_t* text);

// exe_directory, "\" and name into path (MAX_PATH units).  False, with path empty, when the
// folder is unknown or the path and its terminator would not fit.
bool program_file_path(const wchar_t* name, wchar_t* path);

// path followed by suffix into out (MAX_PATH units); false, with out empty, when it would not fit.
bool path_with_suffix(const wchar_t* path, const wchar_t* suffix, wchar_t* out);
