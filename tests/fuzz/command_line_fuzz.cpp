// The command-line tokenizer and parser on any text: the input's pairs of bytes are the UTF-16
// command line.  A second, plainer reading of the rules (tokens, quotes, switches, the profile
// name and its limits, the guard's conditions) must give the same record.
#include "app/command_line.h"
#include <algorithm>
#include <cstring>
#include "fuzz_check.h"

namespace {

// Units past this count are dropped, but the token runs on to its closing blank, so the excess
// never becomes a second token.
const size_t TOKEN_KEPT = TOKEN_CAPACITY - 1;
const size_t NAME_KEPT = PROFILE_NAME_MAX;

bool blank(text16 c)
{
    return c == ' ' || c == '\t';
}

Text text_of(const char* ascii)
{
    return Text(ascii, ascii + std::char_traits<char>::length(ascii));
}

// What one line adds up to: the flags are only ever set, so a repeated switch changes nothing and
// bad_arg does not end the reading.
struct Plain {
    Text profile;
    bool gui = false;
    bool guard = false;
    bool tune = false;
    bool help = false;
    bool bad_arg = false;
};

void take(const Text& token, Plain* out)
{
    if (token[0] == '/' || token[0] == '-') {
        // "/gui", "-gui" and "--gui" all leave "gui"; a lone "-" leaves an empty name, which
        // matches no switch and sets bad_arg.
        Text name = token.substr(token.size() > 1 && token[1] == '-' ? 2 : 1);
        if (fuzz_equal_nocase(name, text_of("gui")) || fuzz_equal_nocase(name, text_of("g")))
            out->gui = true;
        else if (fuzz_equal_nocase(name, text_of("guard")))
            out->guard = true;
        else if (fuzz_equal_nocase(name, text_of("tune")))
            out->tune = true;
        else if (fuzz_equal_nocase(name, text_of("?")) || fuzz_equal_nocase(name, text_of("h")) ||
                 fuzz_equal_nocase(name, text_of("help")))
            out->help = true;
        else
            out->bad_arg = true;
        return;
    }
    // The first name stands; a second one only marks the line bad.
    if (!out->profile.empty()) {
        out->bad_arg = true;
        return;
    }
    Text name = token;
    // The size test keeps a bare ".ini" as a name, since cutting it would leave an empty profile,
    // which reads as none given. The suffix goes before the length is judged, so it does not count
    // towards the limit.
    if (name.size() > 4 && fuzz_equal_nocase(name.substr(name.size() - 4), text_of(".ini")))
        name.resize(name.size() - 4);
    out->profile = name.substr(0, NAME_KEPT);
    if (name.size() > NAME_KEPT)
        out->bad_arg = true;
}

Plain plain_reading(const Text& line)
{
    Plain out;
    size_t i = 0;
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        Text token;
        bool quoted = false;
        // A quote toggles and is dropped without ending the token: a" "b is the one token "a b",
        // and an unclosed quote runs to the end of the line.
        for (; i < line.size() && (quoted || !blank(line[i])); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (token.size() < TOKEN_KEPT)
                token += line[i];
        }
        // A bare pair of quotes yields no token; take reads token[0] and relies on this.
        if (!token.empty())
            take(token, &out);
    }
    // The guard needs a profile and excludes the window, which tune opens too.
    if (out.guard && (out.profile.empty() || out.gui || out.tune))
        out.bad_arg = true;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Text line = fuzz_text16(data, size);
    CommandLine real;
    // Filled with a nonzero pattern so that a field the parser leaves unset does not pass for a
    // cleared one.
    std::memset(&real, 0x5A, sizeof real);
    parse_command_line(line.c_str(), &real);
    Plain plain = plain_reading(line);
    // Must come before the name is compared, as building a Text from real.profile reads up to its
    // terminator.
    FUZZ_CHECK(std::find(real.profile, real.profile + PROFILE_NAME_UNITS, 0) !=
                   real.profile + PROFILE_NAME_UNITS,
               "the profile is a terminated name of at most 40 units");
    FUZZ_CHECK(Text(real.profile) == plain.profile, "both readings find the same profile name");
    FUZZ_CHECK(real.gui == plain.gui, "both readings see the gui switch alike");
    FUZZ_CHECK(real.guard == plain.guard, "both readings see the guard switch alike");
    FUZZ_CHECK(real.tune == plain.tune, "both readings see the tune switch alike");
    FUZZ_CHECK(real.help == plain.help, "both readings see the help switch alike");
    FUZZ_CHECK(real.bad_arg == plain.bad_arg, "both readings reject alike");
    return 0;
}
