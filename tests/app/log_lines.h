// Reading an activity log back in tests.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The events of a log: each line's text after its "YYYY-MM-DD HH:MM:SS " prefix.  A line that
// does not have that prefix, is not printable UTF-8 (a control character, a malformed or cut
// letter) or does not end with CR LF is reported as a test failure.
std::vector<std::string> log_events(const std::string& bytes);

// The local time of the line's prefix; false when it is not a date and time.
bool log_line_time(const std::string& line, SYSTEMTIME* time);
