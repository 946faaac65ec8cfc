// The private PipeWire stack with the native PipeWire output and a native recorder
// of the sink's monitor, as a server under test (see OwnServer.h).
#pragma once

#include "PipeWireMonitor.h"
#include "PipeWireStack.h"
#include "platform/pipewire/PipeWireOutput.h"
#include "platform/pulse/OwnServer.h"

namespace tessul::test {

class PipeWireServer {
public:
    static constexpr const char* name = "PipeWire";
    // The session manager keeps a stream whose sink goes and links it again.
    static constexpr bool dropsStreamsWithTheirSink = false;
    static bool installed() { return PipeWireStack::installed(); }
    static bool required() { return PipeWireStack::required(); }

    explicit PipeWireServer(const std::filesystem::path& dir) : stack_(dir) {}
    bool start() {
        stack_.useInThisProcess();
        return stack_.start({outSink});
    }
    void kill() { stack_.kill(); }
    void stop() { stack_.stop(); }

    static std::unique_ptr<AudioOutput> output() { return std::make_unique<PipeWireOutput>(); }
    static std::unique_ptr<MonitorRecording> monitor() {
        return std::make_unique<PipeWireMonitor>("out");
    }

private:
    PipeWireStack stack_;
};

} // namespace tessul::test
