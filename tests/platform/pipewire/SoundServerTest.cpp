#include "platform/SoundServer.h"
#include "PipeWireServer.h"
#include "support/TempFolder.h"

namespace tessul::test {

// The PulseAudio daemon, the PipeWire stack and nothing at all, each found as what
// it is; the PipeWire stack is also found when only its own socket is known.
TEST(SoundServerTest, TheSessionsServerIsFoundByTheNameItGivesOrItsSocket) {
    if (!PulseServer::installed() || !PipeWireServer::installed()) {
        if (PipeWireServer::required()) {
            FAIL() << "pulseaudio and PipeWire are needed, and CI=true requires them";
        }
        GTEST_SKIP() << "pulseaudio or PipeWire is not installed";
    }
    TempFolder folder;
    {
        PulseServer pulse(folder.path() / "pulse");
        ASSERT_TRUE(pulse.start());
        EXPECT_EQ(sessionSoundServer(), SoundServer::pulseAudio);
        pulse.stop();
        EXPECT_EQ(sessionSoundServer(), SoundServer::none) << "a socket that takes no one";
    }
    PipeWireServer pipeWire(folder.path() / "pipewire");
    ASSERT_TRUE(pipeWire.start());
    EXPECT_EQ(sessionSoundServer(), SoundServer::pipeWire);
    unsetenv("PULSE_SERVER");
    setenv("PULSE_RUNTIME_PATH", (folder.path() / "nowhere").c_str(), 1);
    EXPECT_EQ(sessionSoundServer(), SoundServer::pipeWire) << "no PulseAudio server at all";
    setenv("PIPEWIRE_RUNTIME_DIR", (folder.path() / "nowhere").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder.path() / "nowhere").c_str(), 1);
    EXPECT_EQ(sessionSoundServer(), SoundServer::none);
    pipeWire.stop();
}

} // namespace tessul::test
