/*
 * Splits the argument text into tokens at blanks outside double quotes and sorts each into the
 * CommandLine. Tokens that start with a slash or a hyphen set flags, and the one other token
 * allowed becomes the profile name. A mistake does not stop the parse: it sets bad_arg and the
 * remaining tokens are still read. The guard's rules are checked last, so the order of the
 * arguments does not matter.
 */
#include "app/command_line.h"
#include "base/text.h"

const text16 INI_SUFFIX[] = T16(".ini");
const int INI_SUFFIX_LENGTH = 4;

static bool is_blank(text16 c)
{
    return c == T16(' ') || c == T16('\t');
}

// Collects one token at text, honouring double quotes; returns the position after it.
static const text16* collect_token(const text16* text, text16* token, int* length)
{
    bool quoted = false;
    int used = 0;
    for (; *text; text++) {
        text16 c = *text;
        // Quotes only switch the state and are not kept, so a quoted /gui is still a switch.
        if (c == T16('"')) {
            quoted = !quoted;
            continue;
        }
        if (is_blank(c) && !quoted)
            break;
        // Units past the 259th are dropped but still consumed, so the rest of a long token is not
        // taken for another one.
        if (used < TOKEN_CAPACITY - 1)
            token[used++] = c;
    }
    token[used] = 0;
    *length = used;
    return text;
}

static void take_switch(const text16* token, CommandLine* out)
{
    const text16* name = token + 1;
    if (token[1] == T16('-'))
        name++;
    if (compare_nocase(name, T16("gui")) == 0 || compare_nocase(name, T16("g")) == 0)
        out->gui = true;
    else if (compare_nocase(name, T16("guard")) == 0)
        out->guard = true;
    else if (compare_nocase(name, T16("tune")) == 0)
        out->tune = true;
    else if (compare_nocase(name, T16("?")) == 0 || compare_nocase(name, T16("h")) == 0 ||
             compare_nocase(name, T16("help")) == 0)
        out->help = true;
    else
        out->bad_arg = true;
}

static void take_profile_name(text16* token, int length, CommandLine* out)
{
    if (out->profile[0] != 0) {
        out->bad_arg = true;
        return;
    }
    // The length must exceed 4, so a bare .ini stays a name; fast.ini has length 8 and becomes
    // fast, length 4.
    if (length > INI_SUFFIX_LENGTH && compare_nocase(token + length - INI_SUFFIX_LENGTH, INI_SUFFIX) == 0) {
        length -= INI_SUFFIX_LENGTH;
        token[length] = 0;
    }
    copy_bounded(out->profile, token, PROFILE_NAME_UNITS);
    if (length > PROFILE_NAME_MAX)
        out->bad_arg = true;
}

void parse_command_line(const text16* text, CommandLine* out)
{
    out->profile[0] = 0;
    out->gui = false;
    out->guard = false;
    out->tune = false;
    out->help = false;
    out->bad_arg = false;

    text16 token[TOKEN_CAPACITY];
    for (;;) {
        while (is_blank(*text))
            text++;
        if (*text == 0)
            break;
        int length = 0;
        text = collect_token(text, token, &length);
        // Empty quotes give a token without units, which is neither a switch nor a name.
        if (length == 0)
            continue;
        if (token[0] == T16('/') || token[0] == T16('-'))
            take_switch(token, out);
        else
            take_profile_name(token, length, out);
    }
    // The guard watches one start-up apply without a window: without a name or with the window
    // (which tune opens too) it has nothing to watch.
    if (out->guard && (out->profile[0] == 0 || out->gui || out->tune))
        out->bad_arg = true;
}
