// ".tessul" board files: reading fails only with JsonError or BoardFileError, and a
// file that reads is written again with its samples and gives back its board.
#include "Harness.h"

#include "core/BoardFile.h"
#include "core/BoardJson.h"

#include <map>
#include <memory>

namespace {

// Serves the samples decoded from a file back to BoardFile::encode, which asks for them by name.
// It holds its own copies in shared pointers, so a buffer handed out can outlive this source.
class Embedded final : public tessul::SampleSource {
public:
    explicit Embedded(const std::map<std::string, std::vector<float>>& samples) {
        for (const auto& [name, buffer] : samples) {
            store_[name] = std::make_shared<const std::vector<float>>(buffer);
        }
    }
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        const auto it = store_.find(name);
        return it == store_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, std::shared_ptr<const std::vector<float>>> store_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    // Stays empty when decoding throws either permitted error; any other exception escapes and
    // ends the run as a finding.
    std::optional<BoardFile::Contents> contents;
    try {
        contents = BoardFile::decode(fuzz::text(data, size));
    } catch (const JsonError&) {
    } catch (const BoardFileError&) {
    }
    if (!contents) {
        return 0;
    }
    std::vector<std::string> names;
    for (const auto& [name, samples] : contents->samples) {
        if (samples.size() > BoardFile::maxSampleFrames) {
            fuzz::broken();
        }
        names.push_back(name);
    }
    // Outside the try on purpose: a file just written from a valid board must read, so even a
    // JsonError here counts as a finding.
    const BoardFile::Contents again =
        BoardFile::decode(BoardFile::encode(contents->board, names, Embedded(contents->samples)));
    // Samples are compared by number alone, not frame by frame.
    if (!(again.board == contents->board) || again.samples.size() != contents->samples.size()) {
        fuzz::broken();
    }
    return 0;
}
