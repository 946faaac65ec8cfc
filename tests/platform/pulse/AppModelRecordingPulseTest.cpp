// The recording and import flow for real: real Model M keystrokes (the spring pack's
// recordings) played into the private daemon's default source are recorded through
// the application model, cut into a session and made into a sound that plays them.
#include "PulseRecordingModel.h"
#include "PulseTesting.h"

#include "Paplay.h"
#include "app/AppModel.h"
#include "app/SampleLibrary.h"
#include "app/platform/AudioFiles.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tessul {
namespace {

using namespace std::chrono_literals;

// Twelve presses of the spring pack 200 to 400 ms apart, after half a second of
// silence, as one 48 kHz mono track; and each press and where it starts.
struct Typing {
    std::vector<float> track;
    std::vector<std::vector<float>> presses;
    std::vector<double> onsets;
};

Typing typeOnTheModelM() {
    const std::filesystem::path spring = std::filesystem::path(TESSUL_PACKS_DIR) / "spring";
    Typing typing;
    std::mt19937 random(14);
    std::uniform_real_distribution<double> gap(0.2, 0.4);
    double onset = 0.5;
    for (int n = 1; n <= 12; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "regular-%02d.wav", 5 * n);
        auto press = AudioFiles::read(spring / name);
        if (!press) {
            ADD_FAILURE() << "no " << name << " in " << spring;
            return typing;
        }
        const auto at = static_cast<std::size_t>(onset * 48000);
        typing.track.resize(std::max(typing.track.size(), at + press->size() + 24000), 0.0f);
        for (std::size_t i = 0; i < press->size(); ++i) {
            typing.track[at + i] += (*press)[i];
        }
        typing.presses.push_back(std::move(*press));
        typing.onsets.push_back(onset);
        onset += gap(random);
    }
    return typing;
}

// The best normalised correlation of `stored` with the start of `press`, with `stored`
// shifted by up to 10 ms either way.
double likeness(const std::vector<float>& stored, const std::vector<float>& press) {
    double best = 0;
    for (int lag = -480; lag <= 480; ++lag) {
        double xy = 0;
        double xx = 0;
        double yy = 0;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const auto j = static_cast<std::ptrdiff_t>(i) + lag;
            if (j < 0 || j >= static_cast<std::ptrdiff_t>(press.size())) {
                continue;
            }
            const double x = stored[i];
            const double y = press[static_cast<std::size_t>(j)];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        if (xx > 0 && yy > 0) {
            best = std::max(best, xy / std::sqrt(xx * yy));
        }
    }
    return best;
}

class AppModelRecordingPulse : public test::SharedPulseSource {
protected:
    void SetUp() override {
        SharedPulseSource::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::ensureQtApp();
        useSource("mic44.in");
        model_ = test::startPulseRecordingModel(home_);
        ASSERT_TRUE(test::pumpUntil([&] { return !model_->renderPending(); }, 30000ms));
    }

    // Records the default source through the model while `play` runs, as the record
    // sheet does, and opens a session on the take.
    void recordWhile(const std::function<void()>& play) {
        model_->startRecording();
        ASSERT_TRUE(test::pumpUntil([&] { return model_->recording(); }));
        play();
        const std::vector<float> take = model_->stopRecorder();
        model_->setRecording(false);
        model_->startSession(take, "My keyboard");
    }

    std::filesystem::path writeTrack(const char* name, const std::vector<float>& track) {
        const auto file = folder_.path() / name;
        EXPECT_TRUE(test::writeFloatWav(file, 48000, 1, track));
        return file;
    }

    test::TempHome home_;
    test::ScopedEnv packs_{"TESSUL_PACKS", TESSUL_PACKS_DIR};
    test::TempFolder folder_;
    std::unique_ptr<AppModel> model_;
};

TEST_F(AppModelRecordingPulse, recordedKeystrokesBecomeASoundThatPlaysThem) {
    const Typing typing = typeOnTheModelM();
    ASSERT_EQ(typing.presses.size(), 12u);
    const auto file = writeTrack("typing.wav", typing.track);
    recordWhile([&] {
        test::Paplay player(file, "mic44");
        ASSERT_TRUE(player.started());
        ASSERT_TRUE(test::pumpUntil([&] { return !player.running(); }, 20000ms));
        test::pumpFor(300ms);
    });
    ASSERT_FALSE(model_->lastError()) << model_->lastError()->toStdString();
    ASSERT_TRUE(model_->importSession());
    const ImportSession session = *model_->importSession();
    EXPECT_EQ(session.name, "My keyboard");
    EXPECT_GE(session.foundTotal, 12);
    EXPECT_LE(session.strokes.size(), 16u);

    // The shift from the track to the take (the player's start after the recording's,
    // give or take the millisecond an onset is found to) that lines most offered
    // strokes up with the presses.
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.005; };
    const auto offeredAt = [&](double t) {
        return std::find_if(session.strokes.begin(), session.strokes.end(),
                            [&](const Slicer::Stroke& s) { return near(s.start, t); });
    };
    double shift = 0;
    std::size_t lined = 0;
    for (const Slicer::Stroke& s : session.strokes) {
        for (const double onset : typing.onsets) {
            const std::size_t count = static_cast<std::size_t>(
                std::count_if(typing.onsets.begin(), typing.onsets.end(), [&](double t) {
                    return offeredAt(t + s.start - onset) != session.strokes.end();
                }));
            if (count > lined) {
                lined = count;
                shift = s.start - onset;
            }
        }
    }
    EXPECT_EQ(lined, typing.onsets.size()) << "every press is offered";
    EXPECT_GT(shift, -0.05);
    EXPECT_LT(shift, 1);

    model_->finishImport();
    EXPECT_FALSE(model_->importSession());
    const SoundSpec& made = model_->board().sounds.back();
    EXPECT_EQ(made.name, "My keyboard");
    EXPECT_EQ(model_->editingSoundID(), made.id);
    ASSERT_EQ(made.press.layers.size(), 1u);
    const LayerSpec& layer = made.press.layers[0];
    EXPECT_EQ(layer.part, LayerPart::bottomOut);
    // Every stroke was ticked, so sample k is stroke k.
    ASSERT_EQ(layer.samples.size(), session.strokes.size());
    for (std::size_t j = 0; j < typing.onsets.size(); ++j) {
        const auto stroke = offeredAt(typing.onsets[j] + shift);
        if (stroke == session.strokes.end()) {
            continue;
        }
        const auto k = static_cast<std::size_t>(stroke - session.strokes.begin());
        const auto stored = model_->library().samples(layer.samples[k]);
        ASSERT_TRUE(stored) << layer.samples[k];
        // Its own press, through the server and the cut, and no other.
        std::vector<double> likenesses;
        for (const auto& press : typing.presses) {
            likenesses.push_back(likeness(*stored, press));
        }
        EXPECT_GT(likenesses[j], 0.6) << "press " << j;
        EXPECT_EQ(std::max_element(likenesses.begin(), likenesses.end()) - likenesses.begin(),
                  static_cast<std::ptrdiff_t>(j));
    }
    EXPECT_FALSE(model_->editorWave().empty()) << "the new sound renders";
}

TEST_F(AppModelRecordingPulse, silenceHoldsNoKeystrokes) {
    recordWhile([] { test::pumpFor(1000ms); });
    EXPECT_EQ(model_->lastError(),
              QStringLiteral("No keystrokes found. Press keys one at a time, a little apart."));
    EXPECT_FALSE(model_->importSession());
}

TEST_F(AppModelRecordingPulse, aFileOfKeystrokesOpensASessionAndOneThatIsNotAudioIsRefused) {
    const Typing typing = typeOnTheModelM();
    model_->importRecording(writeTrack("desk.typing.wav", typing.track));
    ASSERT_TRUE(test::pumpUntil([&] { return !model_->importing(); }));
    ASSERT_TRUE(model_->importSession());
    EXPECT_EQ(model_->importSession()->name, "desk.typing");
    EXPECT_GE(model_->importSession()->foundTotal, 12);

    const auto notes = folder_.write("notes.wav", "not a sound\n");
    model_->importRecording(notes);
    ASSERT_TRUE(test::pumpUntil([&] { return !model_->importing(); }));
    EXPECT_EQ(model_->lastError(), QStringLiteral("Couldn't read that file."));
}

} // namespace
} // namespace tessul
