/*
 * Fills the main window's profile list from a folder scan and sets its selection; entry 0 is the
 * placeholder, so profile i of profile_list sits at entry i + 1.
 */
#include "ui/profile_combo.h"
#include <windows.h>
#include "profiles/profile_dir.h"
#include "base/text.h"
#include "ui/status_line.h"
#include "ui/window_state.h"

const wchar_t PROFILE_PLACEHOLDER[] = L"-- select profile --";

void fill_profile_combo(const wchar_t* name)
{
    scan_profiles_keeping(name);
    if (profile_total > profile_count) {
        wchar_t note[STATUS_TEXT_UNITS];
        wsprintfW(note, L"Showing %d of %d profiles.", profile_count, profile_total);
        queue_status_note(note);
    } else {
        // Null drops a note still waiting from an earlier scan that found more profiles than the
        // list holds.
        queue_status_note(nullptr);
    }
    SendMessageW(profile_combo, CB_RESETCONTENT, 0, 0);
    SendMessageW(profile_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PROFILE_PLACEHOLDER));
    for (int32_t i = 0; i < profile_count; ++i)
        SendMessageW(profile_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(profile_list[i]));
    select_in_profile_combo(name);
}

void select_in_profile_combo(const wchar_t* name)
{
    int32_t selection = 0;
    for (int32_t i = 0; i < profile_count; ++i) {
        // A null or empty name matches nothing and leaves 0, the placeholder.
        if (name != nullptr && name[0] != 0 && compare_nocase(profile_list[i], name) == 0)
            selection = i + 1;
    }
    SendMessageW(profile_combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}
