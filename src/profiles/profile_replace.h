// Replacing a profile's file whole, and settling a replacement that was interrupted.  A profile
// is saved through two neighbours of its file, named so that neither ends in ".ini" and no scan
// lists them or load reads them.  Main thread only.
#pragma once
#include <windows.h>

const wchar_t PROFILE_NEW_SUFFIX[] = L".new";  // the new bytes, until they take the profile's place
const wchar_t PROFILE_OLD_SUFFIX[] = L".old";  // the earlier file, while the new one takes its name

// The profile's file and its two neighbours, all of one length, so that a name whose file fits
// a path also has neighbours that fit.
struct ProfilePaths {
    wchar_t file[MAX_PATH];
    wchar_t new_file[MAX_PATH];
    wchar_t old_file[MAX_PATH];
};

// False when profiles_dir is unset or the paths would not fit.
bool profile_paths(const wchar_t* name, ProfilePaths* paths);

// Puts the complete file at paths.new_file in the profile's place, keeping the earlier file until
// then.  True when the new file is in place (and the earlier one gone); on false the profile is
// as it was and the new file is removed.
bool replace_profile_file(const ProfilePaths& paths);

// Completes or rolls back a replacement of the profile that an interruption left half done, and
// removes what an earlier save left beside a profile, so that only the profile's own file
// remains.  Does what it can: a step that fails leaves the files for the next attempt.
void recover_profile_files(const ProfilePaths& paths);
