// The profile list of the main window: the placeholder, then the profiles of the folder, sorted.
#pragma once

extern const wchar_t PROFILE_PLACEHOLDER[];

// Rescans the folder, refills the combo box and selects `name` (letter case aside) when it is
// listed, else the placeholder.  Selecting here never loads a profile.
void fill_profile_combo(const wchar_t* name);
