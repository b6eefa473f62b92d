#pragma once

#include <string>
#include <string_view>

// Names and folder paths that arrive in requests. A refused name never
// reaches storage, so nothing a client sends can name a place outside that
// user's files, and no listing hands another client a name that would.
namespace cloudnames {

// One file or folder name: valid UTF-8, at most 255 bytes, no "/", "\",
// ":" or control character, not beginning with "." (that also refuses "."
// and "..", and keeps a client's own state files out of the store).
bool isSafeName(std::string_view name);

// A folder path of safe names joined by "/" (empty for the top folder), at
// most eight deep; a leading, trailing or doubled "/" is refused.
bool isSafeFolder(std::string_view folder);

// The folder that holds a folder path ("" for a top-level one) and its last
// name.
std::string parentFolder(std::string_view folder);
std::string lastName(std::string_view folder);

} // namespace cloudnames
