/*
 * Gives a test a folder of its own holding a copy of the real program, and runs that program there
 * under a watcher. The constructor fills the folder and points HALYX_SOC at a state file inside
 * it; child processes inherit that variable, so the program and the test work on the same
 * simulated chip once the test has attached to it. Files are then written, the program is run, and
 * its exit code and boxes come back in a WatchResult. The destructor undoes all this, so nothing
 * is left for the next test.
 */
#include "program.h"
#include <gtest/gtest.h>
#include "soc/soc.h"
#include "ui/main_window.h"

std::wstring build_folder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path);
    return s.substr(0, s.rfind(L'\\'));
}

namespace {

struct FoundWindow {
    DWORD process;
    const wchar_t* class_name;
    HWND window;
};

// Returning FALSE ends the enumeration, so the first window that matches both process and class is
// the one kept; with no match, the caller's null stays.
BOOL CALLBACK match_window(HWND window, LPARAM lparam)
{
    FoundWindow* f = reinterpret_cast<FoundWindow*>(lparam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64];
    if (process == f->process && GetClassNameW(window, name, 64) && lstrcmpW(name, f->class_name) == 0) {
        f->window = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND process_window(DWORD process, const wchar_t* class_name)
{
    FoundWindow f = {process, class_name, nullptr};
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&f));
    return f.window;
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? (char)c : '?';
    return out;
}

// Empties the folder depth first, because RemoveDirectoryW takes only an empty one. For a folder
// that does not exist the search fails and the final call has no effect.
void remove_tree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Following ".." would carry the deletion out into the parent folder.
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(search, &found));
        // An open search holds the directory, so it is closed before the removal.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

DeployedProgram::DeployedProgram(bool with_driver, size_t folder_length)
{
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"halyx-process-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++serial);
    // Pads the path to exactly folder_length characters: from 60 to 100 it adds "-" and 39 x's. A
    // length already reached changes nothing.
    if (folder_length > folder_.size())
        folder_ += L"-" + std::wstring(folder_length - folder_.size() - 1, L'x');
    // Process ids are reused, so a folder of this name may remain from a run that was cut off.
    remove_tree(folder_);
    CreateDirectoryW(folder_.c_str(), nullptr);
    std::wstring bin = build_folder();
    EXPECT_TRUE(CopyFileW((bin + L"\\Halyx.exe").c_str(), path(L"Halyx.exe").c_str(), FALSE));
    if (with_driver) {
        EXPECT_TRUE(CopyFileW((bin + L"\\Hwbridge.dll").c_str(), path(L"Hwbridge.dll").c_str(), FALSE));
    }
    // The program and the driver it loads inherit this: hardware of this test's own.
    SetEnvironmentVariableW(L"HALYX_SOC", path(L"soc.state").c_str());
}

bool DeployedProgram::deploy_as_program(const std::wstring& built_file) const
{
    return CopyFileW((build_folder() + L"\\" + built_file).c_str(), path(L"Halyx.exe").c_str(), FALSE) !=
           FALSE;
}

bool DeployedProgram::attach_chip() const
{
    soc_observe_from_outside();
    return soc_attach_path(path(L"soc.state").c_str());
}

bool DeployedProgram::register_driver() const
{
    SocDevice device = {};
    lstrcpyW(device.prefix, L"HWB");
    std::wstring dll = path(L"Hwbridge.dll");
    // lstrcpyW checks no bounds; a path of SOC_PATH_UNITS characters is refused too, since its
    // terminating null needs a place.
    if (dll.size() >= SOC_PATH_UNITS)
        return false;
    lstrcpyW(device.dll, dll.c_str());
    return attach_chip() && soc_device_add(&device);
}

DeployedProgram::~DeployedProgram()
{
    soc_detach();
    SetEnvironmentVariableW(L"HALYX_SOC", nullptr);
    remove_tree(folder_);
}

WatchResult DeployedProgram::run(const std::wstring& arguments) const
{
    WatchResult result;
    std::wstring command = L"\"" + path(L"Halyx.exe") + L"\" " + arguments;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // result is returned even after a failure.
    EXPECT_TRUE(watch_run(command.c_str(), folder_.c_str(), PROGRAM_TIMEOUT_MS, nullptr, &result));
    EXPECT_FALSE(result.timed_out);
    return result;
}

WatchResult DeployedProgram::run_window(const std::wstring& arguments, const wchar_t* popup_class,
                                        int answers_first) const
{
    WatchResult result;
    std::wstring command = L"\"" + path(L"Halyx.exe") + L"\" " + arguments;
    WatchOptions options = {MAIN_WINDOW_CLASS, popup_class, answers_first};
    EXPECT_TRUE(
        watch_run_with(command.c_str(), folder_.c_str(), PROGRAM_TIMEOUT_MS, nullptr, options, &result));
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.window_closed) << "the window never opened";
    return result;
}

// Creates just the last folder of the name, so "profiles\\fast.ini" works at once but deeper
// parents must exist. A failed ASSERT here leaves this function, not the calling test.
void DeployedProgram::write_file(const std::wstring& name, const std::string& bytes) const
{
    size_t slash = name.rfind(L'\\');
    if (slash != std::wstring::npos)
        CreateDirectoryW(path(name.substr(0, slash)).c_str(), nullptr);
    HANDLE f = CreateFileW(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(f);
    ASSERT_EQ(written, bytes.size());
}

std::string DeployedProgram::read_file(const std::wstring& name) const
{
    return read_whole_file(path(name));
}
