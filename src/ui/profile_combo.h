// The profile list of the main window: the placeholder, then the profiles of the folder, sorted.
#pragma once

extern const wchar_t PROFILE_PLACEHOLDER[];

// Rescans the folder, refills the combo box and selects `name` (letter case aside) when it is
// listed, else the placeholder; `name` is listed whenever it is a profile of the folder.  When
// the folder holds more profiles than the list, the status line says so once, after the
// message of the action that rescanned.  Selecting here never loads a profile.
void fill_profile_combo(const wchar_t* name);
// Selects `name` (letter case aside, a later match over an earlier one) or the placeholder in
// the list as the last scan filled it.
void select_in_profile_combo(const wchar_t* name);
