#include "ui/actions.h"

// The actions come with the interactive tuning; until then the buttons do nothing.
void refresh_window() { }

void apply_factory_defaults() { }

void apply_sliders() { }

void load_selected_profile() { }
