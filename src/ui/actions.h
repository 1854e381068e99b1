// What the main window does for Refresh, Default, Apply and a new profile choice.
#pragma once

void refresh_window();
void apply_factory_defaults();
void apply_sliders();
void load_selected_profile();
