#include "ui/save_dialog.h"

// Saving comes with the interactive tuning; until then the button does nothing.
void save_as_profile() { }

LRESULT CALLBACK save_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}
