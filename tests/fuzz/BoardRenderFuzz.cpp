// A board read from JSON and rendered into its voice bank, as the render service
// does: any board that reads renders without fault into finite pools. Every sample
// name plays a short keystroke made from the name, except names starting with
// "missing", which the source lacks, and "long", a ten-second recording.
#include "Harness.h"

#include "core/BoardJson.h"
#include "core/BoardRender.h"
#include "core/SplitMix64.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace {

using namespace tessul;

std::vector<float> keystroke(std::uint64_t seed, std::size_t frames) {
    SplitMix64 g(seed);
    const double hz = 400 + g.nextInRange(0, 6000);
    const double decay = 100 + g.nextInRange(0, 2000);
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i);
        const double body = i < 200 ? 0 : std::exp(-(t - 200) / decay);
        x[i] = static_cast<float>(1e-5 * g.nextInRange(-1, 1) +
                                  0.6 * body *
                                      (0.7 * std::sin(2 * std::numbers::pi * hz * t / 48000) +
                                       0.3 * g.nextInRange(-1, 1)));
    }
    return x;
}

class MadeUpSamples final : public SampleSource {
public:
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        if (name.starts_with("missing")) {
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        auto& made = made_[name];
        if (!made) {
            std::uint64_t hash = 14695981039346656037ull; // FNV-1a
            for (unsigned char c : name) {
                hash = (hash ^ c) * 1099511628211ull;
            }
            made = std::make_shared<const std::vector<float>>(
                keystroke(hash, name.starts_with("long") ? 480000 : 2400));
        }
        return made;
    }

private:
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const std::vector<float>>> made_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<Board> board;
    try {
        board = BoardJson::decodeBoard(fuzz::text(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    const MadeUpSamples library;
    const auto bank = BoardRender::build(*board, library, 4);
    for (const auto& [key, pool] : bank->pools()) {
        for (const Sample& s : pool) {
            if (s.length < 2 ||
                !std::all_of(s.data, s.data + s.length, [](float x) { return std::isfinite(x); })) {
                fuzz::broken();
            }
        }
    }
    return 0;
}
