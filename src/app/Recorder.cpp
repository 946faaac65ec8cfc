#include "app/Recorder.h"

#include "core/DSP.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace tessul {

Recorder::Recorder(std::unique_ptr<AudioInput> input) : input_(std::move(input)) {}

Recorder::~Recorder() {
    // The capture thread calls into this object until the input has stopped.
    if (input_) {
        input_->stop();
    }
}

bool Recorder::start(double seconds) {
    if (recording_) {
        return true;
    }
    if (!input_ || !std::isfinite(seconds) || seconds < 0) {
        return false;
    }
    const auto format = input_->format();
    if (!format || !(format->rate > 0) || !std::isfinite(format->rate) || format->channels == 0) {
        return false;
    }
    // A length beyond any count of frames is refused rather than truncated.
    const double length = seconds * format->rate;
    if (!(length < 0x1p53)) {
        return false;
    }
    inputRate_ = format->rate;
    {
        // No capture runs yet: the stream starts below.
        std::lock_guard guard(mutex_);
        limit_ = static_cast<std::size_t>(length);
        captured_.clear();
        captured_.reserve(limit_);
    }
    if (!input_->start(
            [this](const float* interleaved, std::size_t frames, std::uint32_t channels) {
                capture(interleaved, frames, channels);
            })) {
        input_->stop();
        return false;
    }
    recording_ = true;
    return true;
}

std::vector<float> Recorder::stop() {
    if (!recording_) {
        return {};
    }
    input_->stop();
    recording_ = false;
    std::vector<float> take;
    {
        std::lock_guard guard(mutex_);
        take = captured_;
    }
    if (inputRate_ == outputRate) {
        return take;
    }
    // Reading the input at a step of inputRate / 48000 yields samples at 48 kHz.
    return DSP::resample(take, 12 * std::log2(inputRate_ / outputRate));
}

void Recorder::capture(const float* interleaved, std::size_t frames, std::uint32_t channels) {
    if (interleaved == nullptr || channels == 0) {
        return;
    }
    float peak = 0;
    {
        std::lock_guard guard(mutex_);
        // Frames beyond the limit are dropped and do not count towards the level.
        const std::size_t kept = std::min(frames, limit_ - std::min(limit_, captured_.size()));
        for (std::size_t i = 0; i < kept; ++i) {
            const float v = interleaved[i * channels];
            captured_.push_back(v);
            peak = std::max(peak, std::fabs(v));
        }
    }
    level_.store(peak, std::memory_order_relaxed);
}

void Recorder::requestAccess(std::function<void(bool)> done) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        // No event loop to wait for.
        done(true);
        return;
    }
    QMetaObject::invokeMethod(
        app, [done = std::move(done)] { done(true); }, Qt::QueuedConnection);
}

} // namespace tessul
