// Halyx.exe deployed into a folder of its own, on hardware of its own, run through the watcher.
#pragma once
#include <windows.h>
#include <string>
#include "test_files.h"
#include "watch.h"

const DWORD PROGRAM_TIMEOUT_MS = 30000;

class DeployedProgram {
public:
    // Copies Halyx.exe (and, when asked, Hwbridge.dll) from the test's folder into a fresh one
    // and points the simulated SoC at a state file inside it.
    // folder_length, when given, pads the folder's path to that many units.
    explicit DeployedProgram(bool with_driver = true, size_t folder_length = 0);
    ~DeployedProgram();

    WatchResult run(const std::wstring& arguments) const;
    // Runs it to its main window, which is then closed as a user would close it; popups of
    // popup_class over it are closed, and answers_first boxes and popups are dealt with first.
    WatchResult run_window(const std::wstring& arguments, const wchar_t* popup_class = nullptr,
                           int answers_first = 0) const;
    // Maps the program's simulated chip into the test, to prepare it and to read its log; the
    // test looks from outside, so a hang of the chip does not end it.
    bool attach_chip() const;
    // Registers the folder's Hwbridge.dll on the program's chip, as an earlier start would have:
    // the program then opens it without installing it into the shared \Windows folder, so a test
    // that does this may run beside other tests.
    bool register_driver() const;
    // Puts the build's program of that file name (a build with a stand-in linked in) in the place
    // of Halyx.exe.
    bool deploy_as_program(const std::wstring& built_file) const;
    std::wstring path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    void write_file(const std::wstring& name, const std::string& bytes) const;
    std::string read_file(const std::wstring& name) const;

private:
    std::wstring folder_;
};

// The folder of the running test program, where the build puts every binary.
std::wstring build_folder();
// The top-level window of that class of the process, or null.  Other test programs on the
// display have windows of the same classes.
HWND process_window(DWORD process, const wchar_t* class_name);
std::string narrow(const std::wstring& text);
// Removes folder with everything in it.
void remove_tree(const std::wstring& folder);
