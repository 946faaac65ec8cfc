// Shared pieces of the real-server tests: the fixture that points libpulse at the
// private daemon (skipping only when pulseaudio is not installed, never under
// CI=true), one that records a monitor as the microphone, the fixture of a daemon of
// the test's own, waiting for a condition, and a renderer that plays a burst on
// request.
#pragma once

#include "Eventually.h"
#include "PulseDaemon.h"
#include "app/platform/AudioOutput.h"
#include "platform/pulse/PulseInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace tessul::test {

// Skips (or fails under CI=true) the calling test when the tools are missing.
#define TESSUL_REQUIRE_PULSE()                                                                     \
    do {                                                                                           \
        if (!::tessul::test::PulseDaemon::binary()) {                                              \
            if (::tessul::test::PulseDaemon::required()) {                                         \
                FAIL() << "pulseaudio is not installed, and CI=true requires it";                  \
            }                                                                                      \
            GTEST_SKIP() << "pulseaudio is not installed";                                         \
        }                                                                                          \
    } while (false)

// Tests on the daemon of the CTest fixture, with the sinks "out", "phones"
// (headphone form factor) and "bt" (Bluetooth bus), and "mic44" (44 100 Hz stereo)
// and "mic48" (48 kHz mono), whose sound the microphones "mic44.in" and "mic48.in"
// hear; "mic" is a silent microphone. "out" is the default sink and its monitor the
// default source, as on a machine without a microphone.
class SharedPulse : public ::testing::Test {
protected:
    void SetUp() override {
        TESSUL_REQUIRE_PULSE();
        daemon_.useInThisProcess();
        ASSERT_TRUE(daemon_.answers())
            << "the private daemon of the test fixture does not answer at " << daemon_.server();
        ASSERT_EQ(run("pactl set-default-sink out"), 0);
        ASSERT_EQ(run("pactl set-default-source out.monitor"), 0);
    }

    PulseDaemon daemon_{PulseDaemon::fixtureDir()};
};

// Tests that record a microphone.
class SharedPulseSource : public SharedPulse {
protected:
    // Makes `source` the default and keeps a record stream of 2048-frame fragments on
    // it until the test ends: an idle null sink renders up to 2 s ahead, and only a
    // client on its monitor makes it deliver frames as they play.
    void useSource(const std::string& source) {
        ASSERT_EQ(run("pactl set-default-source " + source), 0);
        warm_.reset();
        flowing_ = false;
        warm_ = std::make_unique<PulseInput>();
        ASSERT_TRUE(warm_->sync(5000));
        ASSERT_TRUE(warm_->format());
        auto& flowing = flowing_;
        ASSERT_TRUE(
            warm_->start([&flowing](const float*, std::size_t, std::uint32_t) { flowing = true; }));
        ASSERT_TRUE(eventually([&] { return flowing.load(); }));
    }

private:
    std::atomic<bool> flowing_{false};
    std::unique_ptr<PulseInput> warm_;
};

// Tests with a daemon of their own, for those that kill it: one null sink "out", in a
// fresh folder under /tmp that goes with the daemon afterwards.
class OwnPulse : public ::testing::Test {
protected:
    void SetUp() override {
        TESSUL_REQUIRE_PULSE();
        char dir[] = "/tmp/tessul-pulse-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        daemon_ = std::make_unique<PulseDaemon>(dir);
        daemon_->useInThisProcess();
        ASSERT_TRUE(daemon_->start({sink}));
    }
    void TearDown() override {
        if (daemon_) {
            daemon_->stop();
            std::error_code ignored;
            std::filesystem::remove_all(daemon_->dir(), ignored);
        }
    }

    static constexpr const char* sink = "sink_name=out rate=48000 format=float32le channels=2";
    std::unique_ptr<PulseDaemon> daemon_;
};

// Plays a burst of `level` for `frames` frames each time it is asked; counts what
// it renders.
class BurstRenderer final : public AudioRenderer {
public:
    void render(std::uint32_t frames, float* left, float* right,
                std::uint64_t nowNanos) noexcept override {
        if (asked_.exchange(false)) {
            left_ = 480;
        }
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float v = left_ > 0 ? 0.5f : 0.0f;
            left_ = left_ > 0 ? left_ - 1 : 0;
            left[i] = v;
            right[i] = v;
        }
        largest_.store(std::max(largest_.load(), frames));
        lastNanos_.store(nowNanos);
        rendered_.fetch_add(frames);
    }
    void restart() noexcept override {
        asked_.store(false);
        left_ = 0;
        restarts_.fetch_add(1);
    }

    void burst() { asked_.store(true); }
    std::uint64_t rendered() const { return rendered_.load(); }
    std::uint32_t largest() const { return largest_.load(); }
    std::uint64_t lastNanos() const { return lastNanos_.load(); }
    int restarts() const { return restarts_.load(); }

private:
    std::atomic<bool> asked_{false};
    std::uint32_t left_ = 0;
    std::atomic<std::uint64_t> rendered_{0};
    std::atomic<std::uint32_t> largest_{0};
    std::atomic<std::uint64_t> lastNanos_{0};
    std::atomic<int> restarts_{0};
};

} // namespace tessul::test
