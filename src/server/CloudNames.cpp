/*
 * Checks file and folder names from requests and splits folder paths. isSafeFolder cuts a path at
 * each '/' and hands every part to isSafeName, which checks length, the first byte and forbidden
 * bytes before a full UTF-8 check.
 */
#include "server/CloudNames.h"

namespace cloudnames {

namespace {

// The limit is in bytes, not characters, so 255 one-byte names and fewer multi-byte ones fit.
constexpr std::size_t maxNameBytes = 255;
// A path of nine names is refused.
constexpr int maxFolderDepth = 8;

// Checks the whole name as UTF-8: overlong forms and surrogates are refused
// so that two byte strings never stand for the same name.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = text[i];
        int extra;
        unsigned codePoint;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            codePoint = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            codePoint = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            // A continuation byte (0x80 to 0xbf) or a lead byte of 0xf8 and above cannot start a
            // character.
            return false;
        }
        // In a 4-byte text, a two-byte lead at index 3 gives 3 + 1 >= 4 and is refused, because
        // its continuation would lie past the end.
        if (i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = text[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        // Overlong forms fail here: 0xc0 0x80 decodes to 0, below the two-byte minimum of 0x80.
        static const unsigned smallest[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

bool isSafeName(std::string_view name)
{
    // A leading '.' refuses "." and ".." as well as any hidden name.
    if (name.empty() || name.size() > maxNameBytes || name.front() == '.')
        return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return isValidUtf8(name);
}

bool isSafeFolder(std::string_view folder)
{
    // The empty path is the top folder.
    if (folder.empty())
        return true;
    int depth = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folder.find('/', start);
        const std::string_view part = folder.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A leading, trailing or doubled '/' leaves an empty part, which isSafeName refuses.
        if (!isSafeName(part) || ++depth > maxFolderDepth)
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string parentFolder(std::string_view folder)
{
    const std::size_t slash = folder.rfind('/');
    // "a/b/c" gives "a/b"; "a" gives "".
    return slash == std::string_view::npos ? std::string() : std::string(folder.substr(0, slash));
}

std::string lastName(std::string_view folder)
{
    const std::size_t slash = folder.rfind('/');
    // "a/b/c" gives "c"; a path without '/' is returned whole.
    return std::string(slash == std::string_view::npos ? folder : folder.substr(slash + 1));
}

} // namespace cloudnames
