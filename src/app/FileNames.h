// File names made from ids, for user samples and user boards: every "/" becomes "_",
// and so does a leading ".", and the extension follows. Because that rule can give two ids one name
// ("a/b" and "a_b"), and an empty or overlong one, a file that cannot have the plain name gets a
// name with a suffix hashed from the id instead; the id itself never changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessul::FileNames {

// The plain rule: "a/b" with ".wav" gives "a_b.wav", "../x" gives "_._x.wav" (a NUL
// becomes "_" as well).
std::string plain(std::string_view id, std::string_view extension);

// The same, with "~" and 16 hexadecimal digits hashed from the id before the
// extension, the stem cut to at most 200 bytes on a character boundary.
std::string hashed(std::string_view id, std::string_view extension);

// The names a stored file of `id` may have, in the order to look for them: the hashed
// one, the plain one, then those older versions gave an id with a leading dot.
std::vector<std::string> stored(std::string_view id, std::string_view extension);

// Whether the plain name can be used at all: its stem is neither empty nor longer
// than 200 bytes.
bool plainUsable(std::string_view id);

// The name of a new file for `id`: the plain one, unless the id cannot have it or
// `taken` says another file has it already; then the hashed one.
std::string forNew(std::string_view id, std::string_view extension,
                   const std::function<bool(const std::string&)>& taken);

} // namespace tessul::FileNames
