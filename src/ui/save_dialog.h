// The Save action, the save-profile dialog (class "HalyxInputWnd") and its key filter.
#pragma once
#include <windows.h>

void save_as_profile();
LRESULT CALLBACK save_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
