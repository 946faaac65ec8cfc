// The record sheet on the real model, with the fake microphone fed real keystrokes of
// the spring pack and the test's clock: how a take is kept, how every other way of
// closing the sheet cancels it, the countdown and the meter, and a microphone that
// does not start.
#include "SpringTyping.h"
#include "ViewFixture.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/studio/RecordSheet.h"

#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessul {
namespace {

using namespace std::chrono_literals;

class RecordSheetTest : public test::ViewTest {
protected:
    void SetUp() override {
        start();
        owner_ = std::make_unique<QWidget>();
        owner_->resize(800, 600);
        showAndWait(*owner_);
    }

    RecordSheet& open() {
        sheet_ = new RecordSheet(*model, owner_.get(), [this] { return nanos; });
        sheet_->setWindowModality(Qt::WindowModal);
        sheet_->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet_));
        return *sheet_;
    }

    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // "Start recording", and the microphone's answer.
    void startRecording() {
        ASSERT_EQ(sheet_->actionButton()->text(), QStringLiteral("Start recording"));
        press(sheet_->actionButton());
        ASSERT_TRUE(test::pumpUntil([&] { return model->recording(); }));
        ASSERT_TRUE(input->capturing());
    }

    // Mono samples on the first of the fake microphone's two channels, 0.1 s a buffer.
    void hear(const std::vector<float>& mono) {
        for (std::size_t at = 0; at < mono.size(); at += 4800) {
            const std::size_t end = std::min(mono.size(), at + 4800);
            std::vector<float> stereo(2 * (end - at), 0.0f);
            for (std::size_t i = at; i < end; ++i) {
                stereo[2 * (i - at)] = mono[i];
            }
            input->push(stereo);
        }
    }

    std::unique_ptr<QWidget> owner_;
    RecordSheet* sheet_ = nullptr; // deleted by the test or with its window
};

TEST_F(RecordSheetTest, DoneKeepsTheTakeAsMyKeyboardAndTheImportSheetComesAfterTheSheetHasGone) {
    open();
    startRecording();
    EXPECT_EQ(sheet_->actionButton()->text(), QStringLiteral("Done"));
    EXPECT_TRUE(sheet_->progressRow()->isVisible());
    EXPECT_EQ(model->silence(), Silence::recording);
    hear(test::springTyping(12));
    // The user types letters, space and enter at the sheet: none of them ends the take.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(sheet_->windowHandle(), key);
    }
    EXPECT_TRUE(model->recording());
    EXPECT_TRUE(sheet_->isVisible());

    bool sheetShownAtSession = true;
    QObject::connect(model.get(), &AppModel::importSessionChanged,
                     [&] { sheetShownAtSession = sheet_->isVisible(); });
    press(sheet_->actionButton());
    EXPECT_FALSE(sheet_->isVisible());
    EXPECT_FALSE(model->recording());
    EXPECT_FALSE(input->capturing());
    ASSERT_TRUE(model->importSession()) << model->lastError().value_or("").toStdString();
    EXPECT_FALSE(sheetShownAtSession) << "the import sheet would open over the record sheet";
    EXPECT_EQ(model->importSession()->name, "My keyboard");
    EXPECT_GE(model->importSession()->foundTotal, 12);
    EXPECT_FALSE(model->lastError());
    EXPECT_EQ(model->silence(), std::nullopt);
}

// Every way a sheet goes but Done: before the press, while the microphone's answer is
// on its way, and while it records. None keeps a take or leaves the microphone open,
// and keys sound again.
TEST_F(RecordSheetTest, EveryOtherWayOfClosingCancelsTheRecording) {
    enum class When { ready, waiting, recording };
    struct Way {
        const char* what;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Cancel", [this] { press(sheet_->cancelButton()); }},
        {"Esc", [this] { QTest::keyClick(sheet_, Qt::Key_Escape); }},
        {"the title-bar button", [this] { sheet_->close(); }},
        {"its window closing", [this] { owner_->close(); }},
        {"its window going",
         [this] {
             owner_.reset();
             sheet_ = nullptr;
         }},
    };
    for (const Way& way : ways) {
        for (const When when : {When::ready, When::waiting, When::recording}) {
            SCOPED_TRACE(std::string(way.what) + " " + std::to_string(static_cast<int>(when)));
            if (!owner_) {
                owner_ = std::make_unique<QWidget>();
                showAndWait(*owner_);
            }
            owner_->show();
            open();
            const int startsBefore = input->starts;
            if (when == When::waiting) {
                press(sheet_->actionButton());
            } else if (when == When::recording) {
                startRecording();
                hear(test::springTyping(3));
            }
            way.close();
            EXPECT_TRUE(!sheet_ || !sheet_->isVisible());
            test::pumpFor(150ms); // a late answer would open the microphone now
            EXPECT_FALSE(model->recording());
            EXPECT_FALSE(input->capturing());
            EXPECT_EQ(input->starts, startsBefore + (when == When::recording ? 1 : 0));
            EXPECT_TRUE(model->stopRecorder().empty()) << "the take is gone";
            EXPECT_FALSE(model->importSession());
            EXPECT_FALSE(model->lastError());
            EXPECT_EQ(model->silence(), std::nullopt);
            output->pull(0);
            const auto before = model->sound().core().keysStarted();
            ModelTest::press(0);
            output->pull(0);
            EXPECT_EQ(model->sound().core().keysStarted(), before + 1) << "keys sound again";
            delete sheet_;
            sheet_ = nullptr;
        }
    }
}

TEST_F(RecordSheetTest, CountsDownFromThePressAndKeepsTheTakeAtZero) {
    open();
    advance(3); // the sheet was open a while before the press
    startRecording();
    hear(test::springTyping(12));
    const std::pair<double, const char*> readings[] = {
        {0, "20 s"}, {0.95, "20 s"}, {0.1, "19 s"}, {1, "18 s"}, {17.9, "1 s"}};
    for (const auto& [step, text] : readings) {
        advance(step);
        test::pumpFor(150ms);
        EXPECT_EQ(sheet_->secondsText()->text(), QString::fromLatin1(text)) << step;
        EXPECT_TRUE(sheet_->isVisible());
    }
    advance(0.1); // 20 s after the press
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet_->isVisible(); }, 1000ms));
    EXPECT_FALSE(model->recording());
    EXPECT_FALSE(input->capturing());
    ASSERT_TRUE(model->importSession()) << "the take is kept";
    EXPECT_EQ(model->importSession()->name, "My keyboard");
}

TEST_F(RecordSheetTest, TheMeterShowsFourTimesTheLevelUpToFull) {
    for (const auto& [level, fill] : {std::pair{0.0f, 0.0}, std::pair{0.1f, 0.4},
                                      std::pair{0.25f, 1.0}, std::pair{0.8f, 1.0}}) {
        EXPECT_NEAR(RecordSheet::meterFill(level), fill, 1e-6) << level;
    }
    open();
    startRecording();
    std::vector<float> buffer(4800, 0.0f);
    buffer[100] = -0.1f;
    hear(buffer);
    ASSERT_TRUE(test::pumpUntil([&] { return sheet_->level() == 0.1f; }));
    test::pumpFor(150ms);
    QProgressBar* meter = sheet_->meter();
    EXPECT_NEAR(static_cast<double>(meter->value() - meter->minimum()) /
                    (meter->maximum() - meter->minimum()),
                0.4, 1e-3);
}

TEST_F(RecordSheetTest, AMicrophoneThatDoesNotStartLeavesTheSheetReadyWithOneCountdown) {
    input->startFails = true;
    open();
    press(sheet_->actionButton());
    ASSERT_TRUE(test::pumpUntil([&] { return model->lastError().has_value(); }));
    EXPECT_EQ(model->lastError(), QStringLiteral("Couldn't start the microphone."));
    model->setLastError(std::nullopt);
    // The countdown runs out with no effect.
    advance(25);
    test::pumpFor(250ms);
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(sheet_->remaining(), 0);
    EXPECT_EQ(sheet_->actionButton()->text(), QStringLiteral("Start recording"));
    EXPECT_FALSE(sheet_->progressRow()->isVisible());
    EXPECT_FALSE(model->importSession());

    // Two presses before the answer: one countdown, from the second, and one recording.
    input->startFails = false;
    const int starts = input->starts;
    press(sheet_->actionButton());
    advance(2);
    press(sheet_->actionButton());
    const auto ticking = [&] {
        int active = 0;
        for (const QTimer* timer : sheet_->findChildren<QTimer*>()) {
            active += timer->isActive() ? 1 : 0;
        }
        return active;
    };
    EXPECT_EQ(ticking(), 1);
    ASSERT_TRUE(test::pumpUntil([&] { return model->recording(); }));
    EXPECT_EQ(input->starts, starts + 1);
    advance(0.5);
    test::pumpFor(150ms);
    EXPECT_EQ(sheet_->secondsText()->text(), QStringLiteral("20 s"));
    EXPECT_EQ(ticking(), 1);
}

// The answer may come after the countdown has run out (a slow permission prompt): the
// first tick after the recording starts ends and keeps it.
TEST_F(RecordSheetTest, ARecordingThatStartsAfterTheCountdownIsKeptAtOnce) {
    input->startFails = true;
    open();
    press(sheet_->actionButton());
    ASSERT_TRUE(test::pumpUntil([&] { return model->lastError().has_value(); }));
    model->setLastError(std::nullopt);
    advance(21);
    test::pumpFor(150ms);
    // The model records now, as a late answer would make it.
    input->startFails = false;
    model->startRecording();
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet_->isVisible(); }, 1000ms));
    EXPECT_FALSE(model->recording());
    EXPECT_FALSE(input->capturing());
    EXPECT_EQ(model->lastError(),
              QStringLiteral("No keystrokes found. Press keys one at a time, a little apart."))
        << "the (empty) take went to the model";
}

} // namespace
} // namespace tessul
