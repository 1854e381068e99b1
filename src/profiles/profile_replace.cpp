#include "profiles/profile_replace.h"
#include "profiles/profile_dir.h"

static bool is_file(const wchar_t* path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool profile_paths(const wchar_t* name, ProfilePaths* paths)
{
    return profile_path(name, paths->file) && profile_file_path(name, PROFILE_NEW_SUFFIX, paths->new_file) &&
           profile_file_path(name, PROFILE_OLD_SUFFIX, paths->old_file);
}

// MoveFileW, the rename that Windows CE and the desktop share, refuses an existing target; so
// the earlier file steps aside first and comes back when the new one cannot take its name.
bool replace_profile_file(const ProfilePaths& paths)
{
    bool replaced = MoveFileW(paths.new_file, paths.file);
    if (!replaced && MoveFileW(paths.file, paths.old_file)) {
        replaced = MoveFileW(paths.new_file, paths.file);
        if (!replaced)
            MoveFileW(paths.old_file, paths.file);
    }
    if (!replaced) {
        // Should the earlier file not have come back, it is then alone beside the profile's
        // name, and the next access to the profile puts it back.
        DeleteFileW(paths.new_file);
        return false;
    }
    DeleteFileW(paths.old_file);  // the earlier file, or one left by an interrupted save
    return true;
}

// Which file wins follows from what an interruption can leave.  A save writes and closes the
// new file, then renames the profile to .old, the new file to the profile's name, and deletes
// .old; a failed save renames .old back and deletes the new file.  Stopped at each step:
//   while the new file is written      the profile, if any, and a .new that may be cut short
//   after the profile stepped aside    .old and .new, no profile; .new is complete
//   after the new file took its place  the profile and .old
//   in a failed save's roll-back       the profile and a complete .new, or .old alone
// So a file under the profile's name is always the one to keep, and what lies beside it is
// stale.  Without one, a .new is known complete only when .old lies beside it, because the
// profile steps aside only after the new file is closed: then the new file takes its place.
// .old alone goes back.  A .new alone may be cut short (a first save stopped while writing)
// and never replaces anything: it is removed, as if that save had not begun.
void recover_profile_files(const ProfilePaths& paths)
{
    bool has_new_file = is_file(paths.new_file);
    bool has_old = is_file(paths.old_file);
    if (!has_new_file && !has_old)
        return;
    bool has_profile = GetFileAttributesW(paths.file) != INVALID_FILE_ATTRIBUTES;
    if (!has_profile && has_old)
        has_profile = MoveFileW(has_new_file ? paths.new_file : paths.old_file, paths.file) != FALSE;
    if (has_profile) {
        DeleteFileW(paths.new_file);
        DeleteFileW(paths.old_file);
    } else if (!has_old) {
        DeleteFileW(paths.new_file);
    }
}
