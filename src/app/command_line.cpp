#include "app/command_line.h"
#include "profiles/text.h"

const wchar_t INI_SUFFIX[] = L".ini";
const int INI_SUFFIX_LENGTH = 4;

static bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// Collects one token at text, honouring double quotes; returns the position after it.
static const wchar_t* collect_token(const wchar_t* text, wchar_t* token, int* length)
{
    bool quoted = false;
    int used = 0;
    for (; *text; text++) {
        wchar_t c = *text;
        if (c == L'"') {
            quoted = !quoted;
            continue;
        }
        if (is_blank(c) && !quoted)
            break;
        if (used < TOKEN_CAPACITY - 1)
            token[used++] = c;
    }
    token[used] = 0;
    *length = used;
    return text;
}

static void take_switch(const wchar_t* token, CommandLine* out)
{
    const wchar_t* name = token + 1;
    if (token[1] == L'-')
        name++;
    if (compare_nocase(name, L"gui") == 0 || compare_nocase(name, L"g") == 0)
        out->gui = true;
    else if (compare_nocase(name, L"guard") == 0)
        out->guard = true;
    else if (compare_nocase(name, L"?") == 0 || compare_nocase(name, L"h") == 0 ||
             compare_nocase(name, L"help") == 0)
        out->help = true;
    else
        out->bad_arg = true;
}

static void take_profile_name(wchar_t* token, int length, CommandLine* out)
{
    if (out->profile[0] != 0) {
        out->bad_arg = true;
        return;
    }
    if (length > INI_SUFFIX_LENGTH && compare_nocase(token + length - INI_SUFFIX_LENGTH, INI_SUFFIX) == 0) {
        length -= INI_SUFFIX_LENGTH;
        token[length] = 0;
    }
    copy_bounded(out->profile, token, PROFILE_NAME_UNITS);
    if (length > PROFILE_NAME_MAX)
        out->bad_arg = true;
}

void parse_command_line(const wchar_t* text, CommandLine* out)
{
    out->profile[0] = 0;
    out->gui = false;
    out->guard = false;
    out->help = false;
    out->bad_arg = false;

    wchar_t token[TOKEN_CAPACITY];
    for (;;) {
        while (is_blank(*text))
            text++;
        if (*text == 0)
            break;
        int length = 0;
        text = collect_token(text, token, &length);
        if (length == 0)
            continue;
        if (token[0] == L'/' || token[0] == L'-')
            take_switch(token, out);
        else
            take_profile_name(token, length, out);
    }
    // The guard watches one start-up apply without a window: without a name or with the window
    // it has nothing to watch.
    if (out->guard && (out->profile[0] == 0 || out->gui))
        out->bad_arg = true;
}
