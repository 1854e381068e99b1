// Started by profile_dir_test from a folder of the test's own: sets up the profiles folder
// beside itself.  Exit code 0 when init_profiles_dir succeeded and profiles_dir names
// "<folder of this program>\profiles", 1 when it failed, 2 when it named another path.
#include <windows.h>
#include <cwchar>
#include "profiles/profile_dir.h"

int main()
{
    if (!init_profiles_dir())
        return 1;
    wchar_t expected[MAX_PATH];
    GetModuleFileNameW(nullptr, expected, MAX_PATH);
    wchar_t* last = wcsrchr(expected, L'\\');
    if (last != nullptr)
        *last = 0;
    wcscat(expected, L"\\profiles");
    return wcscmp(expected, profiles_dir) == 0 ? 0 : 2;
}
