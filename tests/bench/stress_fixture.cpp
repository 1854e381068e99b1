#include "stress_fixture.h"
#include <gtest/gtest.h>
#include "standin.h"

namespace {

const wchar_t NOTIFY_CLASS[] = L"HalyxStressTestNotify";

std::wstring deployed_library()
{
    return test_folder() + L"\\Mantis.dll";
}

}  // namespace

std::wstring test_folder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path);
    return s.substr(0, s.rfind(L'\\'));
}

void deploy_mantis(const wchar_t* file)
{
    // Deleting first makes null mean "no library". The result is ignored because there may be
    // nothing to delete.
    DeleteFileW(deployed_library().c_str());
    if (file != nullptr) {
        ASSERT_TRUE(CopyFileW((test_folder() + L"\\" + file).c_str(), deployed_library().c_str(), FALSE))
            << GetLastError();
    }
}

bool mantis_loaded()
{
    // The full path keeps a module of the same name from another folder from counting, and the
    // lookup adds no reference that would hold the library loaded.
    return GetModuleHandleW(deployed_library().c_str()) != nullptr;
}

StandinEvents::StandinEvents()
{
    std::wstring events = L"halyx-standin-" + std::to_wstring(GetCurrentProcessId());
    // Manual reset, because entered() polls with a zero wait, which would consume an auto-reset
    // event.
    entered_ = CreateEventW(nullptr, TRUE, FALSE, (events + L".entered").c_str());
    release_ = CreateEventW(nullptr, TRUE, FALSE, (events + L".release").c_str());
    SetEnvironmentVariableW(STANDIN_EVENTS_VARIABLE, events.c_str());
}

StandinEvents::~StandinEvents()
{
    // Set before closing: a blocked call waits on its own handle, so closing this one would not
    // wake it.
    SetEvent(release_);
    CloseHandle(entered_);
    CloseHandle(release_);
    SetEnvironmentVariableW(STANDIN_EVENTS_VARIABLE, nullptr);
}

void StandinEvents::reset() const
{
    ResetEvent(entered_);
    ResetEvent(release_);
}

NotifyWindow::NotifyWindow() : window_(nullptr)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW c;
        ZeroMemory(&c, sizeof c);
        c.lpfnWndProc = proc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = NOTIFY_CLASS;
        registered = RegisterClassW(&c) != 0;
    }
    window_ = CreateWindowExW(0, NOTIFY_CLASS, L"notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // Messages sent during creation find a null pointer here and get default handling.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

NotifyWindow::~NotifyWindow()
{
    DestroyWindow(window_);
}

size_t NotifyWindow::count(UINT message, WPARAM id) const
{
    size_t n = 0;
    for (const Seen& s : seen_)
        n += s.message == message && s.wparam == id ? 1 : 0;
    return n;
}

LRESULT CALLBACK NotifyWindow::proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    NotifyWindow* self = reinterpret_cast<NotifyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || message < WM_APP)
        return DefWindowProcW(window, message, wparam, lparam);
    // Noted before the callback, so count() called from there includes this message.
    self->seen_.push_back({message, wparam});
    if (self->on_message)
        self->on_message(message, wparam);
    return 0;
}

void StressFixture::SetUp()
{
    ChipTest::SetUp();
    silicon(nullptr);
}

void StressFixture::TearDown()
{
    // A worker still inside a stand-in is let go, and the library is gone before the next test
    // deploys another.
    release();
    // EXPECT rather than ASSERT, so the cleanup below runs even after a timeout.
    EXPECT_TRUE(pump_until([] { return !mantis_loaded(); }, STRESS_DEADLINE_MS))
        << "the library stays loaded";
    silicon(nullptr);
    soc_faults_clear();
    ChipTest::TearDown();
}

void StressFixture::silicon(const wchar_t* curve)
{
    // Null removes the variable.
    SetEnvironmentVariableW(STANDIN_SILICON_VARIABLE, curve);
}
