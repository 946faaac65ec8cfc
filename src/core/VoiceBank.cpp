/*
 * Stores rendered buffers in named pools and builds the names. Each Sample holds a bare pointer
 * and a length, while the buffer behind it stays in owned_, which only grows, so replacing a pool
 * frees no audio.
 */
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
        // The pointer is taken after shrinking, which may move the data to new memory, and before
        // the move into owned_, which does not.
        samples.push_back({buffer.data(), static_cast<std::int64_t>(buffer.size())});
        owned_.push_back(std::move(buffer));
    }
    if (!samples.empty()) {
        pools_[key] = std::move(samples);
    }
}

const std::vector<Sample>& VoiceBank::pool(const std::string& key) const {
    // A shared empty pool gives the returned reference something lasting to refer to when the key
    // is unknown.
    static const std::vector<Sample> empty;
    const auto it = pools_.find(key);
    return it == pools_.end() ? empty : it->second;
}

std::string VoiceBank::key(std::string_view sound, bool stabilised, Velocity velocity) {
    std::string out;
    key(out, sound, stabilised, velocity);
    return out;
}

std::string VoiceBank::releaseKey(std::string_view sound) {
    std::string out;
    releaseKey(out, sound);
    return out;
}

void VoiceBank::key(std::string& out, std::string_view sound, bool stabilised, Velocity velocity) {
    out.assign(sound);
    out += stabilised ? "|stab|" : "|key|";
    // One character is enough because the raw values run from 0 to 2.
    out += static_cast<char>('0' + rawValue(velocity));
}

void VoiceBank::releaseKey(std::string& out, std::string_view sound) {
    out.assign(sound);
    out += "|release";
}

} // namespace tessul
