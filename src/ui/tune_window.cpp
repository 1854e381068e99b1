#include "ui/tune_window.h"

void open_tuning_window()
{
    // The window itself is not drawn yet: until it is, the main window opens alone.
}
