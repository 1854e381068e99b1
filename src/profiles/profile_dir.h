// The profiles folder beside the executable, the paths of the profiles in it, and the sorted
// list of the profiles it holds.  Main thread only.
#pragma once
#include <windows.h>
#include <cstdint>
#include "profiles/profile_name.h"

const int32_t PROFILE_LIST_MAX = 64;

typedef wchar_t ProfileList[PROFILE_LIST_MAX][PROFILE_NAME_UNITS];

// exe_directory followed by "\profiles", set by init_profiles_dir; empty until then.
extern wchar_t profiles_dir[MAX_PATH];
// Entries 0 to profile_count - 1 in ascending compare_nocase order, rebuilt by every scan.
extern ProfileList profile_list;
extern int32_t profile_count;
// How many valid profiles the last scan found, those the list had no room for included.
extern int32_t profile_total;

// Sets profiles_dir and creates the folder.  True when the folder is there afterwards; false
// when it is not, or when the path would not fit (profiles_dir is then left empty).  Start-up
// goes on either way: a missing folder shows up as an empty list and failed loads and saves.
bool init_profiles_dir();
// Creates the folder at profiles_dir when it is not there (the owner may remove it while the
// window is open); true when it is there afterwards.
bool create_profiles_dir();

// profiles_dir, "\", name, suffix into path (MAX_PATH units).  False, with path empty, when
// profiles_dir is unset or the path and its terminator would not fit.
bool profile_file_path(const wchar_t* name, const wchar_t* suffix, wchar_t* path);

// The path of the profile's file, "<profiles_dir>\<name>.ini"; false as profile_file_path.
bool profile_path(const wchar_t* name, wchar_t* path);

// True when anything, a folder too, exists at the profile's path.
bool profile_exists(const wchar_t* name);

// Rebuilds profile_list and profile_count from the folder: every "*.ini" file whose name
// without the suffix is a valid profile name, the first PROFILE_LIST_MAX found, sorted.  Saves
// that were interrupted are completed or rolled back first, so their profiles are listed.  A
// missing folder, or one whose search pattern would not fit a path, gives an empty list.
void scan_profiles();
// The same; when the folder holds more profiles than the list and the one named `keep` (letter
// case aside; null or empty: none) is among those left out, it takes the place of the last entry,
// in its sorted place, so that a profile just saved or started with is always listed.
void scan_profiles_keeping(const wchar_t* keep);
