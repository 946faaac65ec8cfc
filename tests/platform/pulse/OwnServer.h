// A sound server of the test's own, for the tests that hold alike on the PulseAudio
// daemon and on a PipeWire stack: a server type gives its output, a recorder of its
// sink's monitor and the means to crash it. Each test starts its server in a fresh
// folder under /tmp with one null sink "out", the default, and stops it afterwards.
#pragma once

#include "MonitorRecorder.h"
#include "PulseDaemon.h"
#include "app/platform/AudioOutput.h"
#include "platform/pulse/PulseOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tessul::test {

// The null sink of every server under test.
inline constexpr const char* outSink = "sink_name=out rate=48000 format=float32le channels=2";

// The private PulseAudio daemon with the PulseAudio output.
class PulseServer {
public:
    static constexpr const char* name = "pulseaudio";
    // A sink that goes takes its streams with it, so the output must rebuild.
    static constexpr bool dropsStreamsWithTheirSink = true;
    static bool installed() { return PulseDaemon::binary().has_value(); }
    static bool required() { return PulseDaemon::required(); }

    explicit PulseServer(const std::filesystem::path& dir) : daemon_(dir) {}
    bool start() {
        daemon_.useInThisProcess();
        return daemon_.start({outSink});
    }
    void kill() { daemon_.kill(); }
    void stop() { daemon_.stop(); }

    static std::unique_ptr<AudioOutput> output() { return std::make_unique<PulseOutput>(); }
    static std::unique_ptr<MonitorRecording> monitor() {
        return std::make_unique<MonitorRecorder>("out.monitor");
    }

private:
    PulseDaemon daemon_;
};

template <typename Server> class OwnServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Server::installed()) {
            if (Server::required()) {
                FAIL() << Server::name << " is not installed, and CI=true requires it";
            }
            GTEST_SKIP() << Server::name << " is not installed";
        }
        char dir[] = "/tmp/tessul-server-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        server_ = std::make_unique<Server>(dir_);
        ASSERT_TRUE(server_->start()) << Server::name << " did not start; see the logs in " << dir_;
    }
    void TearDown() override {
        if (server_) {
            server_->stop();
            server_.reset();
            // A failed test keeps the servers' logs.
            if (!this->HasFailure()) {
                std::error_code ignored;
                std::filesystem::remove_all(dir_, ignored);
            }
        }
    }

    std::filesystem::path dir_;
    std::unique_ptr<Server> server_;
};

} // namespace tessul::test
