// The self-test in this process, on the model with fakes: its synchronous lines, the
// stray-key check on the real simple window, and a microphone check that ends only
// the recording it started itself.
#include "ViewFixture.h"

#include "app/Recorder.h"
#include "ui/SelfTest.h"

#include <string>

namespace tessul {
namespace {

class SelfTestTest : public test::ViewTest {
protected:
    // The self-test's lines on standard error while the loop runs until one holds
    // `until` (or 5 s).
    std::string logUntil(const std::string& until) {
        std::string log;
        ::testing::internal::CaptureStderr();
        SelfTest::run(*model, true);
        test::pumpUntil(
            [&] {
                log += ::testing::internal::GetCapturedStderr();
                ::testing::internal::CaptureStderr();
                return log.find(until) != std::string::npos;
            },
            std::chrono::milliseconds(5000));
        log += ::testing::internal::GetCapturedStderr();
        return log;
    }
};

TEST_F(SelfTestTest, reportsWhatLoadedAndTheQuietKeysAndRecordsForHalfItsLength) {
    start();
    const std::string log = logUntil("recording started=");
    const std::string prefix = "tessul: Tessul selftest: ";
    for (const char* line : {
             "packs=2 boards=2 library=",
             "board=Deep sounds=",
             "unreadable data: none\n",
             "full render ",
             "quiet keys took 4 of 4 (0 means the keys reached a control), focus on "
             "tessul::SimpleWindow\n",
             "sandboxed=no folder=",
             "writable=yes input monitoring=yes tap=listening shortcut=yes",
             "microphone allowed=yes\n",
             "recording started=yes samples=0 peak=0.0000 mic in use while recording=no\n",
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
    }
    EXPECT_LT(log.find("full render"), log.find("quiet keys"));
    EXPECT_LT(log.find("quiet keys"), log.find("sandboxed="));
    EXPECT_FALSE(model->recorder().isRecording());
}

TEST_F(SelfTestTest, theMicrophoneCheckLeavesARecordingItDidNotStartAlone) {
    start();
    ASSERT_TRUE(model->recorder().start(20));
    model->setRecording(true);
    const std::string log = logUntil("recording started=");
    EXPECT_NE(log.find("recording started=no samples=0 peak=0.0000"), std::string::npos) << log;
    test::pumpFor(std::chrono::milliseconds(1700)); // past the check's 1.5 s
    EXPECT_TRUE(model->recorder().isRecording());
}

TEST_F(SelfTestTest, theAudioLineSaysWhenNoSoundServerAnswers) {
    start();
    devices->answers = false;
    output->serverUp = false;
    output->lose();
    const std::string log = logUntil("frames rendered=");
    EXPECT_NE(log.find("frames rendered=0 keys started=0 (phrase has 15) headphones=no "
                       "binaural=no (nothing rendered: no sound server answers)\n"),
              std::string::npos)
        << log;
}

} // namespace
} // namespace tessul
