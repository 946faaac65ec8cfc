// For the benchmarks that load the build tree's packs: the user's data folders are a
// fresh temporary one while the sample library or board store reads them, so that
// nothing of the user's own joins what is measured.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessul::bench {

// Runs `load` with XDG_DATA_HOME in a new empty folder, removed afterwards.
template <typename Load> void inEmptyHome(Load load) {
    std::string home = (std::filesystem::temp_directory_path() / "tessul-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) {
        std::abort();
    }
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    load();
    std::filesystem::remove_all(home);
}

} // namespace tessul::bench
