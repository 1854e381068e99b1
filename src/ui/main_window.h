// The main window: sliders, profile list, panels and buttons over the register state.
#pragma once

// Runs the window and the program's message loop; the result is the program's exit code.
int run_main_window();
