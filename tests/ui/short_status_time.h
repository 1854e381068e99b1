// The stand-in's time of a status message: a tenth of the real one.
#pragma once
#include <windows.h>
#include "ui/status_line.h"

const UINT SHORT_STATUS_TIMEOUT_MS = STATUS_TIMEOUT_MS / 10;
