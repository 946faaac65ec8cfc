// Recording the user's keyboard and importing recordings through the application
// model, on the fake microphone and the test's clock: how a recording ends, how
// keystrokes become a session, which strokes a session keeps, and how long a file an
// import reads.
#include "ModelFixture.h"

#include "app/Recorder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessul {
namespace {

using namespace std::chrono_literals;

// Takes recorded strokes through the application model from two sources, the fake microphone and
// sound files, and checks the import session that results. keystrokes() synthesises the takes,
// which the tests push to the microphone, write to a FLAC file or hand straight to startSession().
// A session is read through importSession(), edited as a copy and put back, and finishImport()
// turns its ticked strokes into library samples and one new sound. A start is answered only later,
// so tests pump the event loop before they look at the microphone, while recording time moves only
// with advance().
const QString noKeystrokes =
    QStringLiteral("No keystrokes found. Press keys one at a time, a little apart.");
// Expected when a take does hold strokes but none is fit to offer, as with the clipped take below.
const QString tooQuiet = QStringLiteral("The keystrokes were too quiet or too close together. "
                                        "Try again nearer the mic, one key at a time.");

// Silence at `rate` with a decaying 900 Hz burst every `spacing` seconds from 0.5 s
// on, the n-th of level levels[n % size].
std::vector<float> keystrokes(double rate, double seconds, double spacing,
                              const std::vector<float>& levels) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate), 0.0f);
    std::size_t n = 0;
    // An onset needs more than 0.25 s of take after it. With a spacing of 0.3, 2.4 s therefore
    // gives six strokes, at 0.5, 0.8 and so on to 2.0, and 12.5 s gives forty. The tests' stroke
    // counts rest on this.
    for (double onset = 0.5; onset + 0.25 < seconds; onset += spacing, ++n) {
        const float level = levels[n % levels.size()];
        const auto first = static_cast<std::size_t>(onset * rate);
        // A burst lasts 0.05 s, well inside the 0.25 s kept free after its onset, so the unchecked
        // write below stays within the buffer.
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * rate); ++i) {
            const double t = static_cast<double>(i) / rate;
            // By its end the burst has decayed to exp(-3), about 5% of its level. Samples are
            // assigned and not added, so a spacing under 0.05 s would cut off the burst before.
            out[first + i] =
                level * static_cast<float>(std::exp(-t * 60) * std::sin(t * 2 * M_PI * 900));
        }
    }
    return out;
}

class AppModelRecording : public test::ModelTest {
protected:
    void SetUp() override {
        writePacks();
        run();
    }

    // Starts a recording and lets the microphone's answer arrive.
    void record() {
        model->startRecording();
        // A failed ASSERT in this helper returns from the helper only; the calling test is marked
        // as failed but carries on.
        ASSERT_TRUE(test::pumpUntil([&] { return model->recording(); }));
        ASSERT_TRUE(input->capturing());
    }

    // One buffer of strokes on the first of the fake microphone's two channels.
    void speak() {
        const std::vector<float> mono = keystrokes(48000, 2, 0.3, {0.5f});
        // The buffer is interleaved: frame i lies at 2 * i and 2 * i + 1, and the second channel
        // stays silent.
        std::vector<float> stereo(2 * mono.size(), 0.0f);
        for (std::size_t i = 0; i < mono.size(); ++i) {
            stereo[2 * i] = mono[i];
        }
        input->push(stereo);
    }

    // A 16-bit mono FLAC file at 8 kHz (small, however long) of strokes 1 s apart.
    std::filesystem::path writeTake(const char* name, double seconds) {
        const auto path = files.path() / name;
        // With strokes at 0.5 s, 1.5 s and so on, a take of a whole number of seconds holds as
        // many strokes as seconds, so the number found tells how much of the file was read.
        const std::vector<float> take = keystrokes(8000, seconds, 1, {0.5f});
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        // The count is in frames, which equals the number of samples because the file is mono.
        sf_writef_float(file, take.data(), static_cast<sf_count_t>(take.size()));
        sf_close(file);
        return path;
    }

    // Names in library order. The finishing test relies on new samples being added at the end.
    std::vector<std::string> userSampleNames() const {
        std::vector<std::string> out;
        for (const SampleInfo& info : model->library().userSamples()) {
            out.push_back(info.name);
        }
        return out;
    }

    test::TempFolder files;
};

TEST_F(AppModelRecording, cancellingVoidsAPendingStartAndDiscardsARunningTake) {
    // While the answer is on its way.
    model->startRecording();
    model->cancelRecording();
    // The pump gives the late answer time to arrive; without it the checks below would pass before
    // anything could go wrong.
    test::pumpFor(100ms);
    EXPECT_FALSE(model->recording());
    EXPECT_EQ(input->starts, 0) << "the late answer opened the microphone";

    // While it records.
    record();
    EXPECT_EQ(model->silence(), Silence::recording);
    speak();
    model->cancelRecording();
    EXPECT_FALSE(model->recording());
    EXPECT_FALSE(input->capturing());
    EXPECT_EQ(model->silence(), std::nullopt) << "keys sound again";
    EXPECT_TRUE(model->stopRecorder().empty()) << "the take is gone";
    // Pumping again shows that no session turns up late from the discarded take.
    test::pumpFor(100ms);
    EXPECT_FALSE(model->importSession());
    EXPECT_FALSE(model->lastError());

    // Another recording starts afresh.
    record();
    // Nothing was pushed in this recording, so a take that is not empty would hold strokes left
    // from the cancelled one.
    EXPECT_TRUE(model->stopRecorder().empty());
}

TEST_F(AppModelRecording, aMicrophoneThatDoesNotStartIsReported) {
    input->startFails = true;
    model->startRecording();
    // The failure shows up through the event loop and not from startRecording() itself, hence the
    // wait for the error.
    ASSERT_TRUE(test::pumpUntil([&] { return model->lastError().has_value(); }));
    EXPECT_EQ(model->lastError(), QStringLiteral("Couldn't start the microphone."));
    EXPECT_FALSE(model->recording());
}

TEST_F(AppModelRecording, theModelEndsARecording20Point5SecondsAfterItsStart) {
    record();
    advance(20.4);
    // advance() moves only the test's clock. The pump spends real time so that the model gets to
    // compare that clock with its deadline.
    test::pumpFor(250ms);
    EXPECT_TRUE(model->recording());
    // The clock now stands at 20.4 + 0.1 = 20.5 s, and reaching the limit is enough to end the
    // recording.
    advance(0.1);
    ASSERT_TRUE(test::pumpUntil([&] { return !model->recording(); }, 1000ms));
    EXPECT_FALSE(input->capturing());
    EXPECT_FALSE(model->importSession()) << "nobody asked for the take";

    // A recording the sheet ended leaves no deadline for the next one.
    record();
    advance(5);
    model->stopRecorder();
    model->setRecording(false);
    advance(5);
    record();
    // The first recording began 5 + 5 + 10.6 = 20.6 s ago, just past its own limit of 20.5 s. A
    // deadline left over from it would end the second recording here.
    advance(10.6);
    test::pumpFor(250ms);
    EXPECT_TRUE(model->recording()) << "10.6 s into the second recording";
    // This makes 20.6 s since the second start, so the recording now ends by its own deadline.
    advance(10);
    EXPECT_TRUE(test::pumpUntil([&] { return !model->recording(); }, 1000ms));
}

TEST_F(AppModelRecording, aSessionOffersTheSixteenCleanestStrokesAllTicked) {
    // Forty strokes of eight levels.
    const auto forty =
        keystrokes(48000, 12.5, 0.3, {0.05f, 0.6f, 0.1f, 0.4f, 0.02f, 0.8f, 0.2f, 0.3f});
    model->startSession(forty, "take");
    ASSERT_TRUE(model->importSession());
    const ImportSession& offered = *model->importSession();
    EXPECT_EQ(offered.name, "take");
    // The total counts the strokes found, before the session is cut down to the sixteen it offers.
    EXPECT_EQ(offered.foundTotal, 40);
    ASSERT_EQ(offered.strokes.size(), 16u);
    EXPECT_TRUE(std::is_sorted(offered.strokes.begin(), offered.strokes.end(),
                               [](const auto& a, const auto& b) { return a.snrDb > b.snrDb; }));
    EXPECT_EQ(offered.selected.size(), 16u);
    // The ticks are indices into the offered strokes: sixteen different ones with 15 as the
    // largest.
    EXPECT_EQ(*offered.selected.rbegin(), 15);
    EXPECT_FALSE(model->lastError());
    // Kept to tell the open session from a replacement after each of the failing takes below.
    const UUID first = offered.id;

    // What opens no session leaves the open one as it is.
    struct Case {
        const char* what;
        std::vector<float> samples;
        QString error;
    };
    const Case cases[] = {
        {"silence", std::vector<float>(96000, 0.0f), noKeystrokes},
        {"too short to hold a stroke", std::vector<float>(2400, 0.5f), noKeystrokes},
        {"only clipped strokes", keystrokes(48000, 3, 0.3, {1.5f}), tooQuiet},
    };
    for (const Case& c : cases) {
        // Two cases expect the same text, so the error is cleared to make sure that the one
        // compared comes from this take.
        model->setLastError(std::nullopt);
        model->startSession(c.samples, "other");
        EXPECT_EQ(model->lastError(), c.error) << c.what;
        ASSERT_TRUE(model->importSession()) << c.what;
        EXPECT_EQ(model->importSession()->id, first) << c.what;
    }
}

TEST_F(AppModelRecording, finishingKeepsTheTickedStrokesThatExistInAscendingOrder) {
    struct Case {
        std::set<std::int64_t> selected;
        std::vector<std::string> stored;
    };
    // Six strokes have the indices 0 to 5, so 6 is the first that does not exist. Stored names
    // count from 1: ticks 1 and 4 give "take 2" and "take 5".
    const Case cases[] = {
        {{4, 1}, {"take 2", "take 5"}},
        {{-1, 4, 1, 6, 1000}, {"take 2", "take 5"}},
        {{}, {}},
        {{-5, 6, std::numeric_limits<std::int64_t>::max()}, {}},
    };
    for (const Case& c : cases) {
        model->startSession(keystrokes(48000, 2.4, 0.3, {0.5f}), "take");
        ASSERT_TRUE(model->importSession());
        ASSERT_EQ(model->importSession()->strokes.size(), 6u);
        // The ticks are changed on a copy and handed back whole, after which finishImport() works
        // from the edited session.
        OptionalImportSession edited = model->importSession();
        edited->selected = c.selected;
        model->setImportSession(edited);
        const auto before = userSampleNames();
        const std::size_t sounds = model->board().sounds.size();

        model->finishImport();
        EXPECT_FALSE(model->importSession());
        auto after = userSampleNames();
        // Dropping as many names as there were before leaves just those this import added.
        after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(after, c.stored);
        // With no existing stroke ticked the session still closes, but no sound is added to the
        // board.
        if (c.stored.empty()) {
            EXPECT_EQ(model->board().sounds.size(), sounds);
            continue;
        }
        ASSERT_EQ(model->board().sounds.size(), sounds + 1);
        const SoundSpec& made = model->board().sounds.back();
        EXPECT_EQ(made.name, "take");
        EXPECT_EQ(model->editingSoundID(), made.id);
        ASSERT_EQ(made.press.layers.size(), 1u);
        const auto users = model->library().userSamples();
        // Each case that reaches this point stores two strokes, so the last two samples of the
        // library are the new ones, in the order the layer must list them.
        const std::vector<std::string> ids = {users[users.size() - 2].id, users.back().id};
        EXPECT_EQ(made.press.layers[0].samples, ids);
        for (const std::string& id : ids) {
            const auto stored = model->library().samples(id);
            ASSERT_TRUE(stored);
            // The comparison is by magnitude because the largest excursion may be negative.
            const float peak =
                std::abs(*std::max_element(stored->begin(), stored->end(), [](float a, float b) {
                    return std::abs(a) < std::abs(b);
                }));
            // The ceiling of -2 dB is 10^(-0.1), about 0.794 of full scale; 0.001 is allowed for
            // rounding.
            EXPECT_LE(peak, std::pow(10.0f, -2.0f / 20) + 1e-3f) << "levelled under the ceiling";
        }
        EXPECT_FALSE(model->editorWave().empty()) << "the new sound renders";
    }
}

TEST_F(AppModelRecording, anImportReadsAtMostTheFirstTwoMinutesAndSaysSo) {
    struct Case {
        const char* file;
        double seconds;
        std::string name;
        std::int64_t found;
    };
    const Case cases[] = {
        {"desk.take.flac", 100, "desk.take", 100},
        {"exactly.flac", 120, "exactly", 120},
        // Longer than any file read whole.
        {"eleven minutes.flac", 660, "eleven minutes (first 2 minutes)", 120},
    };
    for (const Case& c : cases) {
        model->setImportSession(std::nullopt);
        model->importRecording(writeTake(c.file, c.seconds));
        // Decoded and sliced off the main thread; another recording meanwhile is ignored.
        EXPECT_TRUE(model->importing());
        EXPECT_FALSE(model->importSession());
        model->importRecording(writeTake("other.flac", 1));
        waitForImport();
        EXPECT_FALSE(model->lastError()) << c.file;
        ASSERT_TRUE(model->importSession()) << c.file;
        EXPECT_EQ(model->importSession()->name, c.name);
        EXPECT_EQ(model->importSession()->foundTotal, c.found) << c.file;
        for (const Slicer::Stroke& s : model->importSession()->strokes) {
            EXPECT_LT(s.start, 120) << c.file;
        }
    }
}

} // namespace
} // namespace tessul
