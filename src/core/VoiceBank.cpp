#include "core/VoiceBank.h"

namespace tessul {

void VoiceBank::add(const std::string& key, std::vector<std::vector<float>> buffers) {
    std::vector<Sample> samples;
    for (auto& buffer : buffers) {
        // The sampler needs two frames to interpolate between.
        if (buffer.size() < 2) {
            continue;
        }
        // A bank lives long: spare room is given back, once.
        if (buffer.capacity() > buffer.size()) {
            buffer.shrink_to_fit();
        }
        samples.push_back({buffer.data(), static_cast<std::int64_t>(buffer.size())});
        owned_.push_back(std::move(buffer));
    }
    if (!samples.empty()) {
        pools_[key] = std::move(samples);
    }
}

const std::vector<Sample>& VoiceBank::pool(const std::string& key) const {
    static const std::vector<Sample> empty;
    const auto it = pools_.find(key);
    return it == pools_.end() ? empty : it->second;
}

std::string VoiceBank::key(std::string_view sound, bool stabilised, Velocity velocity) {
    std::string out(sound);
    out += stabilised ? "|stab|" : "|key|";
    out += std::to_string(rawValue(velocity));
    return out;
}

std::string VoiceBank::releaseKey(std::string_view sound) {
    std::string out(sound);
    out += "|release";
    return out;
}

} // namespace tessul
