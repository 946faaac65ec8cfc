// The views on the real model: the widget application first (before the model's
// fixture would make a plain core application), then the model on fakes of
// tests/app/ModelFixture.h, and the windows helper that the views open windows with.
#pragma once

#include "app/ModelFixture.h"
#include "support/WidgetApp.h"
#include "ui/app/Windows.h"

#include <QApplication>
#include <QTest>

#include <memory>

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

    std::unique_ptr<Windows> windows;
};

} // namespace tessul::test
