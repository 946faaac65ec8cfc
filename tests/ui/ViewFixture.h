// The views on the real model: the widget application first (before the model's
// fixture would make a plain core application), then the model on fakes of
// tests/app/ModelFixture.h, the windows helper that the views open windows with, and
// what the views' tests press and listen to.
#pragma once

#include "app/ModelFixture.h"
#include "support/WidgetApp.h"
#include "ui/app/Windows.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

namespace tessul::test {

struct WidgetAppFirst {
    WidgetAppFirst() { widgetApp(); }
};

class ViewTest : private WidgetAppFirst, public ModelTest {
protected:
    ~ViewTest() override {
        windows.reset(); // the views read the model
        Theme::use(Appearance::light);
    }

    // Makes and starts the model with the two packs, waits for its first bank and
    // makes the windows helper.
    AppModel& start() {
        writePacks();
        run();
        windows = std::make_unique<Windows>(*model);
        return *model;
    }

    // Shows `widget` on the offscreen screen and waits until it is drawn.
    static void showAndWait(QWidget& widget) {
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // Shows `window` and makes it the active one, as the user's window would be, so
    // that keys go where the user's keys would.
    static void showActive(QWidget& window) {
        showAndWait(window);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static void clickOn(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }

    // The voices started from now until `count` have been heard (or 5 s), and 300 ms
    // more, so that a second phrase would show.
    std::vector<StartedVoice> voicesUntil(std::size_t count) {
        std::vector<StartedVoice> voices;
        auto gather = [&] {
            const auto now = started();
            voices.insert(voices.end(), now.begin(), now.end());
            return voices.size() >= count;
        };
        pumpUntil(gather, std::chrono::milliseconds(5000));
        pumpFor(std::chrono::milliseconds(300));
        gather();
        return voices;
    }

    // No voice starts once the pending render is in and 300 ms more have passed (a
    // phrase's first note comes 50 ms after it starts).
    bool staysSilent() {
        waitForBank();
        pumpFor(std::chrono::milliseconds(300));
        return started().empty();
    }

    // Every voice of `voices` from the bank installed now.
    void expectFromCurrentBank(const std::vector<StartedVoice>& voices) {
        for (std::size_t i = 0; i < voices.size(); ++i) {
            EXPECT_FALSE(poolOf(voices[i].data).empty()) << "note " << i << " played an old bank";
        }
    }

    std::unique_ptr<Windows> windows;
};

} // namespace tessul::test
