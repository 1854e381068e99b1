// Files the program keeps beside its executable, apart from the profiles: the activity log, the
// guard marker and the tuning journal.  Their paths come from base/program_folder.h.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/program_folder.h"

// Creates path afresh with the bytes and flushes them to storage; true once they are complete
// there.  For the files that must outlive a hang that follows at once.
bool write_file_flushed(const wchar_t* path, const void* bytes, uint32_t count);
