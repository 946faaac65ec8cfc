// A sample source for tests: keystroke-like recordings made from a seed, looked up
// by name under a lock, with a record of every name asked for.
#pragma once

#include "core/SampleSource.h"
#include "core/SplitMix64.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace tessul::testing {

// 100 ms: near-silence, then at `attackAt` a struck resonance over a noise burst.
inline std::vector<float> keystroke(std::uint64_t seed, std::size_t attackAt = 400,
                                    double hz = 1800, double amplitude = 0.6) {
    SplitMix64 g(seed);
    std::vector<float> x(4800);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double v = 1e-5 * g.nextInRange(-1, 1);
        if (i >= attackAt) {
            const double t = static_cast<double>(i - attackAt);
            const double env = std::exp(-t / 900);
            v += amplitude * env *
                 (0.7 * std::sin(2 * std::numbers::pi * hz * t / 48000) +
                  0.3 * g.nextInRange(-1, 1));
        }
        x[i] = static_cast<float>(v);
    }
    return x;
}

class SyntheticSamples : public SampleSource {
public:
    void add(const std::string& name, std::vector<float> samples) {
        std::lock_guard lock(mutex_);
        store_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
    }

    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        std::lock_guard lock(mutex_);
        asked_.push_back(name);
        auto it = store_.find(name);
        return it == store_.end() ? nullptr : it->second;
    }

    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    void forget() {
        std::lock_guard lock(mutex_);
        asked_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> store_;
    mutable std::vector<std::string> asked_;
};

} // namespace tessul::testing
