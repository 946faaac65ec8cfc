// Device facts of a machine without a sound server: no default devices.
#pragma once

#include "app/platform/DeviceFacts.h"

namespace tessul {

class NullDevices final : public DeviceFacts {
public:
    std::optional<SinkFacts> defaultSink() const override { return std::nullopt; }
    std::optional<SourceFacts> defaultSource() const override { return std::nullopt; }
};

} // namespace tessul
