// Sound pack folders: the input is the manifest "pack.json", then, after a NUL byte,
// the names of the folder's other files, separated by NUL bytes. Reading never fails
// other than by giving no pack, and a pack that reads has regular recordings and
// every key class.
#include "Harness.h"

#include "core/SoundPack.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    namespace fs = std::filesystem;
    const std::string_view text = fuzz::text(data, size);
    const fs::path packs = fuzz::scratch() / "packs";
    const fs::path folder = packs / "pack";
    fs::remove_all(packs);
    fs::create_directories(folder);

    std::size_t cut = text.find('\0');
    std::ofstream(folder / "pack.json", std::ios::binary) << text.substr(0, cut);
    int files = 0;
    while (cut != std::string_view::npos && files < 64) {
        const std::size_t from = cut + 1;
        cut = text.find('\0', from);
        const std::string name(text.substr(from, cut == std::string_view::npos ? cut : cut - from));
        // Only plain names of this folder; the file system decides the rest.
        if (name.empty() || name == "." || name == ".." || name.size() > 200 ||
            name.find('/') != std::string::npos || name == "pack.json") {
            continue;
        }
        std::ofstream(folder / name, std::ios::binary);
        ++files;
    }

    const auto pack = SoundPack::make(folder);
    if (pack) {
        if (pack->files.size() != allCases<KeyClass>().size() ||
            pack->files.at(KeyClass::regular).empty()) {
            fuzz::broken();
        }
    }
    if (SoundPack::all(packs).size() != (pack ? 1u : 0u)) {
        fuzz::broken();
    }
    return 0;
}
