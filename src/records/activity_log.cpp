#include "records/activity_log.h"
#include "records/program_files.h"
#include "base/named_mutex.h"
#include "clock/clock_format.h"

wchar_t activity_log_path[MAX_PATH] = L"";

// The processes of the device take turns at the log under this name.
const wchar_t LOG_LOCK_NAME[] = L"Halyx activity log";
// A writer that holds the log longer than this has hung: the line is given up.
const DWORD LOG_LOCK_WAIT_MS = 2000;
const int NUMBER_UNITS = 16;
const int TIME_UNITS = 24;

// One line being built: units become UTF-8 bytes as they are added.  Once a letter no longer
// fits, the line is full and nothing more is added, so that no letter is ever cut.
struct LogLine {
    char bytes[ACTIVITY_LINE_MAX];
    uint32_t used;
    bool full;
};

const uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The code point that starts at text, and how many units it takes: a pair of surrogates is one
// letter; a surrogate without its partner is no letter and stands as U+FFFD.
static uint32_t code_point(const wchar_t* text, int* units)
{
    uint32_t unit = static_cast<uint16_t>(text[0]);
    *units = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        uint32_t low = static_cast<uint16_t>(text[1]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            *units = 2;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        return REPLACEMENT_CHARACTER;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return REPLACEMENT_CHARACTER;
    return unit;
}

// The UTF-8 bytes of a code point into out (room for 4); returns how many.
static uint32_t utf8_bytes(uint32_t point, char* out)
{
    if (point < 0x80) {
        out[0] = static_cast<char>(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (point >> 6));
        out[1] = static_cast<char>(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (point >> 12));
        out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (point >> 18));
    out[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (point & 0x3F));
    return 4;
}

// Adds text as UTF-8, so that names in any script stay apart; ASCII stays one byte each.  A
// control character (a line break in a message) becomes a space, so that every event stays on
// one line.  Room for the CR LF is always kept.
static void put(LogLine* line, const wchar_t* text)
{
    int units = 1;
    for (; *text != 0 && !line->full; text += units) {
        uint32_t point = code_point(text, &units);
        char bytes[4];
        uint32_t n = utf8_bytes(point < 0x20 ? ' ' : point, bytes);
        if (line->used + n > ACTIVITY_LINE_MAX - 2) {
            line->full = true;
            return;
        }
        for (uint32_t i = 0; i < n; ++i)
            line->bytes[line->used++] = bytes[i];
    }
}

static void put_number(LogLine* line, uint32_t value)
{
    wchar_t text[NUMBER_UNITS];
    wsprintfW(text, L"%u", value);
    put(line, text);
}

static void put_quoted(LogLine* line, const wchar_t* text)
{
    put(line, L"\"");
    put(line, text);
    put(line, L"\"");
}

// "540.0 MHz, 1.550 V"
static void put_operating_point(LogLine* line, const ClockSettings& settings)
{
    wchar_t text[CLOCK_TEXT_UNITS];
    format_mhz(text, cpu_clock_khz(settings));
    put(line, text);
    put(line, L" MHz, ");
    format_vddd(text, settings.vddd_trg);
    put(line, text);
    put(line, L" V");
}

static void put_readback(LogLine* line, const ClockSettings* readback)
{
    if (!readback) {
        put(line, L"nothing read back");
        return;
    }
    put(line, L"read back ");
    put_operating_point(line, *readback);
}

// Starts the line with the local date and time: "2025-01-31 08:00:02 ".
static void begin(LogLine* line)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[TIME_UNITS];
    wsprintfW(text, L"%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
              now.wMinute, now.wSecond);
    line->used = 0;
    line->full = false;
    put(line, text);
}

static HANDLE open_log(DWORD disposition)
{
    return CreateFileW(activity_log_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The full log becomes the old one, replacing an older one.  When it cannot be moved aside it is
// emptied instead: the log stays bounded whatever the folder allows.
static HANDLE start_new_log()
{
    wchar_t old_path[MAX_PATH];
    bool moved = false;
    if (path_with_suffix(activity_log_path, ACTIVITY_LOG_OLD_SUFFIX, old_path)) {
        DeleteFileW(old_path);
        moved = MoveFileW(activity_log_path, old_path) != FALSE;
    }
    return open_log(moved ? OPEN_ALWAYS : CREATE_ALWAYS);
}

// Appends the bytes at the end of the log, flushed: a device that hangs next keeps the line.
static bool append_to_log(const LogLine& line)
{
    HANDLE file = open_log(OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size > 0 && size + line.used > ACTIVITY_LOG_LIMIT) {
        CloseHandle(file);
        file = start_new_log();
        if (file == INVALID_HANDLE_VALUE)
            return false;
    }
    DWORD written = 0;
    bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
              WriteFile(file, line.bytes, line.used, &written, nullptr) && written == line.used;
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    return ok;
}

// Ends the line with CR LF and writes it, taking the log's turn.
static bool finish(LogLine* line)
{
    line->bytes[line->used++] = '\r';
    line->bytes[line->used++] = '\n';
    if (activity_log_path[0] == 0)
        return false;
    HANDLE lock = nullptr;
    if (!take_named_mutex(LOG_LOCK_NAME, LOG_LOCK_WAIT_MS, &lock))
        return false;
    bool ok = append_to_log(*line);
    release_named_mutex(lock);
    return ok;
}

bool init_activity_log()
{
    return program_file_path(ACTIVITY_LOG_FILE, activity_log_path);
}

static void begin_startup_apply(LogLine* line, const wchar_t* profile, bool guarded)
{
    begin(line);
    put(line, guarded ? L"Guarded start-up apply of " : L"Start-up apply of ");
    put_quoted(line, profile);
    put(line, L": ");
}

bool log_startup_apply(const wchar_t* profile, bool guarded, int exit_code, const ClockSettings* readback,
                       const wchar_t* message)
{
    LogLine line;
    begin_startup_apply(&line, profile, guarded);
    if (exit_code == APPLY_CONTINUES) {
        put(&line, guarded ? L"applied, the soak begins" : L"applied, on to the window");
    } else {
        put(&line, L"exit ");
        put_number(&line, (uint32_t)exit_code);
    }
    put(&line, L"; ");
    put_readback(&line, readback);
    if (message) {
        put(&line, L"; ");
        put(&line, message);
    }
    return finish(&line);
}

bool log_guard_soak_over(const wchar_t* profile, bool marker_removed)
{
    LogLine line;
    begin_startup_apply(&line, profile, true);
    put(&line, L"exit 0; the device ran through the soak");
    put(&line, marker_removed ? L", marker removed" : L", but the marker could not be removed");
    return finish(&line);
}

bool log_guard_cleared(const wchar_t* profile)
{
    LogLine line;
    begin(&line);
    put(&line, L"Window opened after the unfinished start-up apply of ");
    put_quoted(&line, profile);
    put(&line, L"; marker removed");
    return finish(&line);
}

bool log_window_action(WindowAction action, const wchar_t* outcome, const ClockSettings* readback)
{
    LogLine line;
    begin(&line);
    put(&line, action == WindowAction::apply            ? L"Apply in the window"
               : action == WindowAction::apply_proposal ? L"Apply of the tuning proposal"
                                                        : L"Default in the window");
    put(&line, L": ");
    put_readback(&line, readback);
    put(&line, L"; ");
    put(&line, outcome);
    return finish(&line);
}

bool log_profile_saved(const wchar_t* profile, const ClockSettings& settings)
{
    LogLine line;
    begin(&line);
    put(&line, L"Saved profile ");
    put_quoted(&line, profile);
    put(&line, L": ");
    put_operating_point(&line, settings);
    return finish(&line);
}

bool log_benchmark(bool computed, uint32_t elapsed_ms, bool digest_match, const ClockSettings* clock_at_start)
{
    LogLine line;
    begin(&line);
    put(&line, L"Benchmark: ");
    if (computed) {
        put_number(&line, elapsed_ms);
        put(&line, digest_match ? L" ms, digest correct" : L" ms, SHA-256 MISMATCH");
    } else {
        put(&line, L"Mantis_Compute failed");
    }
    if (clock_at_start) {
        put(&line, L"; at the start ");
        put_operating_point(&line, *clock_at_start);
    } else {
        put(&line, L"; clock at the start not read");
    }
    return finish(&line);
}

bool log_event(const wchar_t* text)
{
    LogLine line;
    begin(&line);
    put(&line, text);
    return finish(&line);
}
