// Profile name validation on any name: the input's pairs of bytes are the UTF-16 name.  A
// second, plainer reading of the name rule must agree, and a name it accepts must stay a file
// of its own in the profiles folder: the path "<folder>\<name>.ini", resolved the way Windows
// resolves paths (both slashes separate, "." and ".." name folders, a trailing full stop or
// space of a component is dropped, a colon opens a stream or a drive), is the folder followed by
// exactly that one file name.
#include <algorithm>
#include <vector>
#include "fuzz_check.h"
#include "profiles/profile_name.h"

namespace {

const char FOLDER[] = "C:\\Program Files\\Halyx\\profiles";

Text text_of(const char* ascii)
{
    return Text(ascii, ascii + std::char_traits<char>::length(ascii));
}

bool plain_valid(const Text& name)
{
    if (name.empty() || name.size() > static_cast<size_t>(PROFILE_NAME_MAX))
        return false;
    for (text16 unit : name) {
        if (unit < 0x20 || text_of("\\/:*?\"<>|").find(unit) != Text::npos)
            return false;
    }
    return name.front() != ' ' && name.back() != ' ' && name.back() != '.';
}

bool separator(text16 unit)
{
    return unit == '\\' || unit == '/';
}

// The components of a path after Windows has resolved it; false when a colon past the drive
// would make it name something other than a plain file.
bool resolved(const Text& path, std::vector<Text>* components)
{
    size_t i = 0;
    while (i < path.size()) {
        size_t end = i;
        while (end < path.size() && !separator(path[end]))
            ++end;
        Text part = path.substr(i, end - i);
        if (!components->empty() && part.find(':') != Text::npos)
            return false;
        while (!part.empty() && (part.back() == '.' || part.back() == ' ') && part != text_of(".") &&
               part != text_of("..")) {
            part.pop_back();
        }
        if (part == text_of("..")) {
            if (components->size() > 1)
                components->pop_back();
        } else if (!part.empty() && part != text_of(".")) {
            components->push_back(part);
        }
        i = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Text name = fuzz_text16(data, size);
    bool valid = profile_name_valid(name.c_str());
    FUZZ_CHECK(valid == plain_valid(name), "both readings of the name rule agree");
    if (!valid)
        return 0;

    std::vector<Text> folder;
    FUZZ_CHECK(resolved(text_of(FOLDER), &folder), "the folder is a plain path");
    std::vector<Text> file;
    Text path = text_of(FOLDER) + text_of("\\") + name + text_of(".ini");
    FUZZ_CHECK(resolved(path, &file), "the path names a plain file");
    FUZZ_CHECK(file.size() == folder.size() + 1, "the file lies directly in the profiles folder");
    FUZZ_CHECK(std::equal(folder.begin(), folder.end(), file.begin()),
               "the file lies in the profiles folder");
    FUZZ_CHECK(file.back() == name + text_of(".ini"), "the file is named by the whole name");
    return 0;
}
