// The settings window on the real model: the switches and the picker write their
// settings, the diagnostics rows show every state of the figures and Reset clears
// them at once, and the conditional rows follow the advanced editor and the key tap.
#include "ViewFixture.h"

#include "app/Measured.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/Switch.h"
#include "ui/settings/DiagnosticsRows.h"
#include "ui/settings/SettingsView.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace tessul {
namespace {

// The view is built on references to the model and the windows. As a member of the derived class
// it is destroyed before the fixture's base, so it goes before them.
class SettingsViewTest : public test::ViewTest {
protected:
    void open() {
        // An existing set of windows is kept. The input monitoring test resets it along with the
        // model, and this then builds a new one on the new model.
        if (!windows) {
            windows = std::make_unique<Windows>(*model);
        }
        view_ = std::make_unique<SettingsView>(*model, *windows);
        showActive(*view_);
    }

    // Reads the shown texts by row number, in the order of the labels in the first test: 0 is the
    // last key, 1 the worst, 3 the total, 4 the buffer and 7 the number of keys.
    std::vector<QString> values() const {
        std::vector<QString> out;
        for (std::size_t i = 0; i < DiagnosticsRows::rowCount; ++i) {
            out.push_back(view_->diagnostics()->value(i));
        }
        return out;
    }

    // The alert the view opened last; closes it.
    QString takeAlert() {
        // Title and text come back joined by a bar. Deleting the box keeps a later call from
        // finding it again, and with no box the empty string fails the caller's checks instead of
        // crashing.
        auto* box = view_->findChild<QMessageBox*>();
        if (!box) {
            return {};
        }
        const QString text = box->windowTitle() + "|" + box->informativeText();
        delete box;
        return text;
    }

    std::unique_ptr<SettingsView> view_;
};

TEST_F(SettingsViewTest, theDiagnosticsRowsShowEachStateOfTheFigures) {
    start();
    open();
    EXPECT_EQ(view_->size(), QSize(460, 560));
    EXPECT_EQ(view_->windowTitle(), "Tessul Settings");

    const std::vector<QString> labels = {
        "Key to Tessul (last)", "Key to Tessul (worst)", "Output device adds", "Total, about",
        "Output buffer",        "Last full render",      "Audio engine",       "Keys measured"};
    // Only the labels are compared here, so default figures will do. The cases below cover the
    // values.
    const DiagnosticsRows::Texts texts = DiagnosticsRows::texts({});
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(texts[i].first, labels[i]);
    }

    struct Case {
        const char* state;
        Diagnostics figures;
        std::vector<QString> shown;
    };
    // The total is rounded after adding, not before: 1.26 + 7.26 = 8.52 shows as 8.5 ms, while the
    // rounded rows 1.3 and 7.3 would give 8.6. Without a device latency there is no total, even
    // when keys were measured.
    const Case cases[] = {
        {"nothing measured",
         {},
         {"type something", "–", "unknown", "–", "unknown", "0 ms",
          "paused (starts on the next key)", "0"}},
        {"keys measured, no device latency",
         {2.34, 5.06, 12, std::nullopt, 256u, true, 412.6},
         {"2.3 ms", "5.1 ms", "unknown", "–", "256 frames", "413 ms", "running", "12"}},
        {"full figures",
         {1.26, 3.5, 40, 7.26, 128u, true, 99.4},
         {"1.3 ms", "3.5 ms", "7.3 ms", "8.5 ms", "128 frames", "99 ms", "running", "40"}},
    };
    for (const Case& c : cases) {
        // No event loop turn comes between this and the reading, so the rows must be up to date
        // when the call returns.
        model->measured().setDiagnostics(c.figures);
        EXPECT_EQ(values(), c.shown) << c.state;
    }
}

TEST_F(SettingsViewTest, resetShowsTheClearedFiguresAtOnce) {
    start();
    open();
    press(0);
    // The buffer is pulled 3 ms after the press on the test's clock, which gives the key a delay
    // to measure. Its 128 frames are what the buffer row shows below.
    output->pull(128, nanos + 3'000'000);
    model->refreshDiagnostics();
    // Without figures on show first, the checks after Reset would pass on a view that had never
    // measured a key.
    ASSERT_NE(values()[7], "0");
    ASSERT_TRUE(values()[0].endsWith(" ms"));

    clickOn(view_->resetButton());
    // Read with no refreshDiagnostics() in between, so the click itself has to update the rows.
    const std::vector<QString> now = values();
    EXPECT_EQ(now[0], "type something");
    EXPECT_EQ(now[1], "–");
    EXPECT_EQ(now[3], "–");
    EXPECT_EQ(now[7], "0");
    EXPECT_EQ(now[4], "128 frames") << "Reset clears only the key figures";
}

TEST_F(SettingsViewTest, theSwitchesWriteTheirSettingsAndOpenStudioFollowsAdvanced) {
    start();
    open();
    EXPECT_FALSE(view_->openStudioButton()->isVisible());
    EXPECT_EQ(view_->hotKeyText()->text(), "Alt+Super+K");

    clickOn(view_->advancedSwitch());
    EXPECT_TRUE(model->advanced());
    ASSERT_TRUE(view_->openStudioButton()->isVisible());
    clickOn(view_->openStudioButton());
    ASSERT_NE(windows->find("studio"), nullptr);
    EXPECT_TRUE(windows->find("studio")->isVisible());
    // The other direction: a change made in the model has to move the switch and hide the button
    // while the window stays open.
    model->setAdvanced(false);
    EXPECT_FALSE(view_->advancedSwitch()->isChecked());
    EXPECT_FALSE(view_->openStudioButton()->isVisible());

    ASSERT_TRUE(view_->quietSwitch()->isChecked());
    clickOn(view_->quietSwitch());
    EXPECT_FALSE(model->quietDuringCalls());
    EXPECT_NE(settingsText().find("quietDuringCalls=false"), std::string::npos);
}

TEST_F(SettingsViewTest, theInputMonitoringRowShowsUntilTheTapListens) {
    struct Case {
        bool allowed;
        bool startFails;
        TapState state;
    };
    // Two ways to have no working tap: the permission is missing, or it is there but the start
    // fails. The second case's window stays open for the click after the loop.
    for (const Case c : {Case{false, false, TapState::needsPermission},
                         Case{true, true, TapState::needsRelaunch}}) {
        // The view goes first, then the windows, because both refer to the model that make()
        // replaces. The steps of start() are written out so that startFails can be set after
        // make() and before the model starts.
        view_.reset();
        windows.reset();
        keysAllowed = c.allowed;
        writePacks();
        make();
        keys->startFails = c.startFails;
        model->start();
        waitForBank();
        open();
        ASSERT_EQ(model->tapState(), c.state);
        EXPECT_TRUE(view_->inputMonitoringButton()->isVisible());
    }

    clickOn(view_->inputMonitoringButton());
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.contains("\"input\" group")) << alert.toStdString();
    EXPECT_TRUE(alert.contains("usermod -aG input")) << alert.toStdString();

    keys->startFails = false;
    // The refresh tries the tap again, and the row has to go without the window being opened anew.
    model->refreshState();
    ASSERT_EQ(model->tapState(), TapState::listening);
    EXPECT_FALSE(view_->inputMonitoringButton()->isVisible());
}

TEST_F(SettingsViewTest, theOutputPickerWritesOutputKind) {
    start();
    open();
    PopUpMenu* picker = view_->outputPicker();
    EXPECT_EQ(picker->currentText(), "Automatic");
    picker->showPopup();
    QAbstractItemView* list = picker->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // Row 2, the third entry, is the speakers. The wait above matters because the row's rectangle
    // is only of use once the list is laid out on screen.
    const QRect speakers = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, speakers.center());

    EXPECT_EQ(model->outputKind(), OutputKind::speakers);
    EXPECT_NE(settingsText().find("outputKind=speakers"), std::string::npos);
    model->setOutputKind(OutputKind::headphones);
    EXPECT_EQ(picker->currentText(), "Headphones");
}

TEST_F(SettingsViewTest, soundCreditsOpensTheCreditsOfEveryPack) {
    start();
    open();
    clickOn(view_->creditsButton());
    const QString alert = takeAlert();
    EXPECT_TRUE(alert.startsWith("Sound credits|")) << alert.toStdString();
    // Each pack gives one "name: credit" entry, with a blank line between entries.
    EXPECT_TRUE(alert.endsWith("Deep: Credit of Deep\n\nSoft: Credit of Soft"))
        << alert.toStdString();
}

} // namespace
} // namespace tessul
