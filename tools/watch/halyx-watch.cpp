// halyx-watch PROGRAM [ARGUMENTS...]
// Runs a program where no one can answer its message boxes: each box is printed to stderr
// (caption, icon, text), answered with its default button, and the program's exit code is
// passed on.  HALYX_WATCH_TIMEOUT (seconds) ends a program that runs longer.
// Its own outcomes end with codes above the program's 0 to 6, as ./halyx documents them: 124 for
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

// Prints text of any length in pieces, none of which splits a surrogate pair.
static void print_utf8(const wchar_t* text)
{
    const int PIECE = 256;
    char bytes[PIECE * 3 + 1];
    for (int left = lstrlenW(text); left > 0;) {
        int take = left < PIECE ? left : PIECE;
        if (take < left && IS_HIGH_SURROGATE(text[take - 1]))
            take--;
        int n = WideCharToMultiByte(CP_UTF8, 0, text, take, bytes, (int)sizeof bytes - 1, nullptr, nullptr);
        bytes[n > 0 ? n : 0] = 0;
        fputs(bytes, stderr);
        text += take;
        left -= take;
    }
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

// Start failures that another try cannot mend: the command names no program that can run.
const DWORD LASTING_START_ERRORS[] = {
    ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,        ERROR_INVALID_NAME,
    ERROR_BAD_PATHNAME,   ERROR_BAD_EXE_FORMAT, ERROR_FILENAME_EXCED_RANGE, ERROR_EXE_MACHINE_TYPE_MISMATCH,
    ERROR_DIRECTORY,      ERROR_MOD_NOT_FOUND,
};

static bool start_error_lasts(DWORD error)
{
    for (DWORD lasting : LASTING_START_ERRORS)
        if (error == lasting)
            return true;
    return false;
}

// One line on stderr: why the program could not be started (the system's code and its text) and
// the command line that was tried, so that a failed start can be told from another.  No cause of
// a failed start is known to pass by itself, so none is tried again; a code that is not known to
// last says that it was not.
static void report_start_failure(DWORD error, const wchar_t* command)
{
    wchar_t text[WATCH_TEXT_MAX];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                             text, WATCH_TEXT_MAX, nullptr);
    if (n == 0)
        lstrcpyW(text, L"no text for this code");
    // The system's texts end with a line break, and a few hold one.
    for (DWORD i = 0; i < n; i++)
        if (text[i] == L'\r' || text[i] == L'\n')
            text[i] = L' ';
    while (n > 0 && (text[n - 1] == L' ' || text[n - 1] == L'.'))
        text[--n] = 0;
    fprintf(stderr, "halyx: the program could not be started on the device: error %lu (",
            (unsigned long)error);
    print_utf8(text);
    fputs("), command line: ", stderr);
    print_utf8(command);
    if (!start_error_lasts(error))
        fputs("; not tried again: whether this cause passes cannot be told", stderr);
    fputs("\n", stderr);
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
        report_start_failure(result.start_error, command);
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
