/*
 * Answers questions about the default sink from reported facts, with false or an absent value when
 * there is none.
 */
#include "app/OutputDevice.h"

namespace tessul::OutputDevice {

bool isBluetooth(const DeviceFacts& devices) {
    const auto sink = devices.defaultSink();
    return sink && sink->bus == "bluetooth";
}

bool isHeadphones(const DeviceFacts& devices) {
    const auto sink = devices.defaultSink();
    if (!sink) {
        return false;
    }
    // One sign is enough: a USB sink counts whatever its form factor.
    return sink->bus == "bluetooth" || sink->bus == "usb" || sink->formFactor == "headphone" ||
           sink->formFactor == "headset" || sink->headphonePort;
}

std::optional<double> latencyMillis(const DeviceFacts& devices,
                                    std::optional<StreamBuffer> stream) {
    const auto sink = devices.defaultSink();
    if (!sink || sink->rate == 0) {
        return std::nullopt;
    }
    // The 1000.0 keeps the division in floating point. With latencyMicros at 25000 and a target of
    // a hundredth of sampleRate, the result is 25 + 10 = 35 ms.
    const double queued = stream ? stream->targetFrames * 1000.0 / AudioOutput::sampleRate : 0.0;
    return static_cast<double>(sink->latencyMicros) / 1000.0 + queued;
}

std::optional<std::uint32_t> bufferFrames(const DeviceFacts& devices,
                                          std::optional<StreamBuffer> stream) {
    if (!devices.defaultSink() || !stream) {
        return std::nullopt;
    }
    return stream->requestFrames;
}

} // namespace tessul::OutputDevice
