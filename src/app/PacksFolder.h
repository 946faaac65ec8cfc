// Where the factory sound packs are: $TESSUL_PACKS when it is set, else
// "share/tessul/Packs" beside the executable's folder (the build tree and an
// installation alike), else "tessul/Packs" in the first folder of $XDG_DATA_DIRS
// that has one.
#pragma once

#include <filesystem>

namespace tessul::PacksFolder {

// An empty path when no such folder exists (no packs).
std::filesystem::path find();

} // namespace tessul::PacksFolder
