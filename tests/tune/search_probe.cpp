// A program that runs one search for the fastest clock at 1.550 V to its end, as the tuning
// window drives it, agreeing to go past the rated clock: for the test of a device that hangs
// under a step.  Its chip is the one HALYX_SOC names; its driver, journal and log lie in its own
// folder.  Usage: search_probe STEP_MS.  Exit code 0 when the search is over by its rules, 1
// otherwise; a hang ends it, as it ends every program of the device, with 128.
#include <windows.h>
#include <cwchar>
#include <string>
#include "ce_layer.h"
#include "base/program_folder.h"
#include "hw/bridge.h"
#include "records/activity_log.h"
#include "records/tune_journal.h"
#include "tune/search.h"
#include "tune/stress_session.h"

namespace {

const wchar_t PROBE_CLASS[] = L"HalyxSearchProbe";

LRESULT CALLBACK probe_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (tune_stress_message(message, wparam))
        return 0;
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND create_probe_window()
{
    WNDCLASSW c;
    ZeroMemory(&c, sizeof c);
    c.lpfnWndProc = probe_proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = PROBE_CLASS;
    RegisterClassW(&c);
    return CreateWindowExW(0, PROBE_CLASS, L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    wchar_t folder[MAX_PATH];
    exe_directory(folder);
    std::wstring driver = std::wstring(folder) + L"\\Hwbridge.dll";
    if (RegisterDevice(L"HWB", 0, driver.c_str(), 0) == nullptr || !bridge_open() || !init_tune_journal() ||
        !init_activity_log())
        return 2;
    HWND window = create_probe_window();
    SearchPlan plan = {TuneKind::fastest_clock, SEARCH_VDDD_DEFAULT, static_cast<uint32_t>(_wtoi(argv[1]))};
    if (!search_begin(plan, window))
        return 1;
    MSG message;
    while (search_running()) {
        if (search_state().phase == SearchPhase::asking_rated) {
            search_answer_rated(true);
            continue;
        }
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        DispatchMessageW(&message);
    }
    return search_state().phase == SearchPhase::over ? 0 : 1;
}
