// The Studio on the real model of the view tests (ViewFixture.h: the model on fakes with
// the two small packs), the prompts answered by the test, and the window shown and
// active on the offscreen screen at its scene's size; and ways to drive its controls
// as a user does.
#pragma once

#include "FakePrompts.h"
#include "ViewFixture.h"
#include "ui/controls/Slider.h"
#include "ui/studio/StudioWindow.h"

#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tessul::test {

// Where the handle of `slider` is drawn now.
inline QRect sliderHandle(const Slider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->QSlider::value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                           slider);
}

// Presses the handle, moves it in a few steps to the pixel nearest `value`, lets go.
inline void dragSlider(Slider* slider, double value) {
    const QRect handle = sliderHandle(slider);
    const double fraction =
        (value - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
    const int tick = static_cast<int>(std::lround(fraction * slider->maximum()));
    const int span = slider->width() - handle.width();
    const int target =
        QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), tick, span) +
        handle.width() / 2;
    const QPoint start = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(slider, QPoint(start.x() + (target - start.x()) * step / 4, start.y()));
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(target, start.y()));
}

// One notch of the wheel down over `widget`, delivered as the window system would.
inline void turnWheel(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

// Keys typed on the keyboard while `window` is active: they reach whatever has focus.
inline void typeKeys(QWidget* window, const char* text) {
    for (const char* c = text; *c; ++c) {
        QTest::keyClick(window->windowHandle(), *c);
    }
}
inline void typeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

class StudioTest : public ViewTest {
protected:
    ~StudioTest() override { window.reset(); } // the views read the model

    // Starts the model (unless a test has) and shows the Studio.
    StudioWindow& open(StudioParts parts = {}) {
        if (!model) {
            start();
        }
        window = std::make_unique<StudioWindow>(*model, nullptr, std::move(parts));
        window->resize(1280, 820);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow(); // so that clicks give focus as they would
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // A page of the window's current tab, as the type the test expects.
    template <typename Page> Page* page() const { return qobject_cast<Page*>(window->page()); }

    // Runs the event loop until events posted now (queued calls, deletions) have run.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    FakePrompts prompts;
    std::unique_ptr<StudioWindow> window;
};

} // namespace tessul::test
