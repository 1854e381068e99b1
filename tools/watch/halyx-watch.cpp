// halyx-watch PROGRAM [ARGUMENTS...]
// Runs a program where no one can answer its message boxes: each box is printed to stderr
// (caption, icon, text), answered with its default button, and the program's exit code is
// passed on.  HALYX_WATCH_TIMEOUT (seconds) ends a program that runs longer.
// Its own outcomes end with codes above the program's 0 to 5, as ./halyx documents them: 124 for
// a program stopped at the timeout (as `timeout` does), 125 for a wrong call, 126 for a program
// that could not be started, 127 for a program that ended by a crash or a system status (a code
// above 255, of which the shell would see only the low byte: 0xC0000005 would read as 5).
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include "watch.h"

const int EXIT_TIMED_OUT = 124;
const int EXIT_USAGE = 125;
const int EXIT_CANNOT_START = 126;
const int EXIT_ABNORMAL = 127;
const DWORD PROGRAM_CODE_MAX = 255;

static void print_utf8(const wchar_t* text)
{
    char bytes[WATCH_TEXT_MAX * 3 + 1];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, (int)sizeof bytes, nullptr, nullptr);
    if (n > 0)
        fputs(bytes, stderr);
}

static void report_box(const MessageBoxSeen& box)
{
    fputs("[message box] \"", stderr);
    print_utf8(box.caption);
    fputs("\" (", stderr);
    print_utf8(box.icon);
    fputs(")\n", stderr);
    // Indent every line of the text so that a box stands out in the program's other output.
    wchar_t line[WATCH_TEXT_MAX];
    int used = 0;
    for (const wchar_t* p = box.text;; p++) {
        if (*p == L'\n' || *p == 0) {
            line[used] = 0;
            fputs("    ", stderr);
            print_utf8(line);
            fputs("\n", stderr);
            used = 0;
            if (*p == 0)
                break;
        } else if (*p != L'\r' && used < WATCH_TEXT_MAX - 1) {
            line[used++] = *p;
        }
    }
    fflush(stderr);
}

// The rest of this program's own command line after its first token (the program's name).
static const wchar_t* arguments_after_own_name(const wchar_t* line)
{
    bool quoted = false;
    for (; *line; line++) {
        if (*line == L'"')
            quoted = !quoted;
        else if ((*line == L' ' || *line == L'\t') && !quoted)
            break;
    }
    while (*line == L' ' || *line == L'\t')
        line++;
    return line;
}

int main()
{
    const wchar_t* command = arguments_after_own_name(GetCommandLineW());
    if (!*command) {
        fputs("usage: halyx-watch PROGRAM [ARGUMENTS...]\n", stderr);
        return EXIT_USAGE;
    }
    DWORD timeout_ms = INFINITE;
    const char* timeout = getenv("HALYX_WATCH_TIMEOUT");
    if (timeout && atoi(timeout) > 0)
        timeout_ms = (DWORD)atoi(timeout) * 1000;

    WatchResult result;
    if (!watch_run(command, nullptr, timeout_ms, report_box, &result)) {
        fputs("halyx: the program could not be started on the device\n", stderr);
        return EXIT_CANNOT_START;
    }
    if (result.timed_out) {
        fprintf(stderr, "halyx: the program ran longer than HALYX_WATCH_TIMEOUT=%s s and was stopped\n",
                timeout);
        return EXIT_TIMED_OUT;
    }
    if (result.exit_code > PROGRAM_CODE_MAX) {
        fprintf(stderr, "halyx: the program ended abnormally (status 0x%08lX)\n",
                (unsigned long)result.exit_code);
        return EXIT_ABNORMAL;
    }
    return (int)result.exit_code;
}
