// What the tuning window's tests share: the main window open on a chip of the test's own with a
// stability curve, the real Mantis.dll in the test's folder, whose digits the simulated chip
// spoils by its operating point, a journal and a log of the test's own, and a script that acts
// from a timer inside the tuning window's own message loop.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "ui_fixture.h"
#include "soc/soc.h"
#include "tune/search.h"

const DWORD TUNE_DEADLINE_MS = 30000;
// 440 MHz is the highest stable clock at 1.550 V: 432.0 MHz (CPUFRAC 20) computes right, 454.7 MHz
// is 3.3 % above it, two thirds of the 5 % margin, where every computation gets digits wrong.
extern const SocSilicon MARGINAL_FROM_454;
extern const ClockSettings AT_432;
extern const ClockSettings AT_411;
const int32_t FIVE_SECONDS = 0;  // the step lengths' first item
const int32_t TEN_SECONDS = 0;   // the stress lengths' first

// The tuning window's control of this id.
HWND control(int id);
bool enabled(int id);
// A press of the button as a click makes it: its command to the window.
void press(int id);
// An item chosen in a combo box, as the owner chooses it.
void choose(int combo, int32_t item);
std::vector<std::wstring> step_lines();
std::vector<std::wstring> combo_items(int id);
bool phase_is(SearchPhase phase);
// The script runs, once, as soon as the tuning window is open, from the timer returned.
UINT_PTR script_in_tuning_window(const std::function<void()>& user);
bool script_ran();
// Pumps until done holds, at most TUNE_DEADLINE_MS.
bool wait_for(const std::function<bool()>& done);

class TuneWindowTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the tuning window, directly or as a start of the window does (open_tuning_at_start
    // with /tune), and runs the script inside it; returns once the window is closed (the script
    // closes it, or leaves a key or command that does).
    void tuning(const std::function<void()>& user, bool at_start = false);
    // A search started with the button, with steps of 5 s.
    static void start_search(int button);
    static bool search_ends();

    std::vector<std::string> events() const;
    bool journal_there() const;
    void write_journal(const std::string& bytes) const;

    std::wstring journal_;
    std::wstring log_;

private:
    void remove_files() const;
};
