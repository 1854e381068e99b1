// What the main window does for Refresh, Default, Apply and a new profile choice.
#pragma once
#include "clock/clock_model.h"
#include "records/activity_log.h"

void refresh_window();
void apply_factory_defaults();
void apply_sliders();
// What Apply does with a valid record: writes it in the safe order, reads it back, shows in the
// window what the registers hold, logs the action and reports: "Applied." on the status line, or
// the box of a failed write or of a read-back that differs (then false).
bool apply_verified(const ClockSettings& settings, WindowAction action);
void load_selected_profile();
