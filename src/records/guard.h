// The boot-loop guard's marker, halyx.guard beside the executable.  A guarded start-up apply
// writes it, flushed to storage, before it touches a register, and removes it once the device
// has run on the new setting for the soak time.  A marker found at a later start therefore means
// that the device crashed, hung or lost power meanwhile: the guarded apply is skipped until the
// owner opens the window, which removes the marker.
#pragma once
#include <windows.h>

const wchar_t GUARD_MARKER_FILE[] = L"halyx.guard";
// How long a guarded apply waits, without a window, before it counts the setting as good.
const DWORD GUARD_SOAK_MS = 30000;

// The marker's path, set by init_guard_marker; while it is empty no marker can be written.
extern wchar_t guard_marker_path[MAX_PATH];

// Points the marker at halyx.guard beside the executable; false when that path does not fit.
bool init_guard_marker();

// True when a marker is there.  profile (PROFILE_NAME_UNITS units) receives the name it holds,
// or an empty text when that cannot be read as a profile name.
bool guard_marker_present(wchar_t* profile);
// Writes the marker naming profile; true once it is complete on storage.
bool write_guard_marker(const wchar_t* profile);
// True when no marker is left afterwards.
bool remove_guard_marker();

// For the window's start: removes a marker left by an unfinished guarded apply, logs that, and
// hands back the profile it named (PROFILE_NAME_UNITS units; empty when unreadable).  True when
// a marker was there and is gone now, so that the next guarded start-up apply runs again; the
// window then shows GUARD_CLEARED_STATUS with that name in amber until the owner's next action.
bool take_guard_marker(wchar_t* profile);

// Short enough for a name of PROFILE_NAME_MAX characters beside the badges of the large screen.
const wchar_t GUARD_CLEARED_STATUS[] = L"Start-up apply of \"%s\" is on again.";
