// A fresh temporary folder for one test, removed with everything in it afterwards;
// and a scope that points the user's data and home folders at one, so that no test
// reads or writes the real home folder.
#pragma once

#include "ScopedEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tessul::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessul-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file (and its folders) relative to this folder.
    std::filesystem::path write(const std::filesystem::path& relative,
                                const std::string& contents = {}) const {
        std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << contents;
        return full;
    }

private:
    std::filesystem::path path_;
};

// The whole file as text; empty when it cannot be read.
inline std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets XDG_DATA_HOME, HOME and TESSUL_PACKS under a temporary folder for its lifetime.
class TempHome {
public:
    TempHome() = default;
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::filesystem::path dataHome() const { return folder_.path() / "data"; }
    std::filesystem::path packs() const { return folder_.path() / "packs"; }

private:
    // The folder `name` of this home, created.
    std::string made(const char* name) const {
        const std::filesystem::path path = folder_.path() / name;
        std::filesystem::create_directories(path);
        return path.string();
    }

    TempFolder folder_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", made("data").c_str()};
    ScopedEnv home_{"HOME", made("home").c_str()};
    ScopedEnv packs_{"TESSUL_PACKS", made("packs").c_str()};
};

} // namespace tessul::test
