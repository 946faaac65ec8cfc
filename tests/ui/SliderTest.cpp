/*
 * Drives slider controls with made-up mouse, key and wheel events and checks what they report
 * through their edited and released signals. A maker function builds a control inside a SliderRig,
 * listen() ties its two signals to the rig's records, and SliderTest runs the same tests on each
 * maker's control. Setting a value from code must stay silent, so what a rig has collected came
 * from the simulated input. Two tests stand apart: one for the step grid and the shown text, one
 * for a slider and a menu inside a scrolling page.
 */
#include "support/WidgetApp.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/ValueSlider.h"
#include "ui/controls/WordSlider.h"
#include "ui/theme/NumberText.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tessul {
namespace {

// One notch of the wheel down, over `widget`.
void turnWheel(QWidget* widget) {
    // A delta of 120 is one standard notch. A wheel event that the widget ignores goes on to its
    // parent, which is how a surrounding scroll area gets it.
    QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// One slider control as a view holds it, with what it reported.
struct SliderRig {
    std::unique_ptr<QWidget> control;
    Slider* slider = nullptr;
    std::vector<double> written;
    int releases = 0;
};

using MakeRig = std::function<std::unique_ptr<SliderRig>()>;

// The lambdas keep a reference to the rig, so it must stay at one address while the control lives.
// The makers therefore hold it on the heap and hand over the pointer, not the rig itself.
template <typename Control> void listen(SliderRig& rig, Control* control) {
    QObject::connect(control, &Control::edited, [&rig](double v) { rig.written.push_back(v); });
    QObject::connect(control, &Control::released, [&rig] { ++rig.releases; });
    rig.slider = control->slider();
}

std::unique_ptr<SliderRig> wordSlider() {
    auto rig = std::make_unique<SliderRig>();
    auto* control = new WordSlider("Tone", "Deeper", "Brighter", -1, 1);
    rig->control.reset(control);
    listen(*rig, control);
    return rig;
}

std::unique_ptr<SliderRig> steppedValueSlider() {
    auto rig = std::make_unique<SliderRig>();
    auto* control =
        new ValueSlider("Volume", -24, 6, 1.0, [](double v) { return cText("%+.0f dB", v); });
    rig->control.reset(control);
    listen(*rig, control);
    return rig;
}

class SliderTest : public ::testing::TestWithParam<MakeRig> {
protected:
    // Widgets need the application object first, so the control is built after widgetApp().
    void SetUp() override {
        test::widgetApp();
        rig_ = GetParam()();
        rig_->control->resize(240, 60);
        rig_->control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig_->control.get()));
    }

    // The handle's rectangle as the style lays it out, worked out afresh from the slider's present
    // position. The style wants QSlider's whole-number value, hence the qualified call past
    // Slider's own value(), which is a double.
    QRect handle() const {
        QStyleOptionSlider option;
        option.initFrom(rig_->slider);
        option.orientation = Qt::Horizontal;
        option.minimum = rig_->slider->minimum();
        option.maximum = rig_->slider->maximum();
        option.sliderPosition = rig_->slider->sliderPosition();
        option.sliderValue = rig_->slider->QSlider::value();
        return rig_->slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                     QStyle::SC_SliderHandle, rig_->slider);
    }

    std::unique_ptr<SliderRig> rig_;
};

TEST_P(SliderTest, ADragWritesManyValuesAndReleasesOnce) {
    Slider* s = rig_->slider;
    s->setValue(s->minimumValue());
    const QPoint start = handle().center();
    QTest::mousePress(s, Qt::LeftButton, {}, start);
    for (int x = start.x() + 4; x < s->width(); x += 4) {
        QTest::mouseMove(s, QPoint(x, start.y()));
        EXPECT_EQ(rig_->releases, 0);
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() - 1, start.y()));

    EXPECT_GT(rig_->written.size(), 10u);
    EXPECT_EQ(rig_->releases, 1);
    EXPECT_DOUBLE_EQ(rig_->written.back(), s->maximumValue());
    // Strictly rising: a move that lands on the same step as the last one must not be reported
    // again. In the volume rig just 30 steps lie above -24, whatever the number of moves.
    for (std::size_t i = 1; i < rig_->written.size(); ++i) {
        EXPECT_GT(rig_->written[i], rig_->written[i - 1]);
    }
}

TEST_P(SliderTest, AGrooveClickJumpsThereAndReleasesOnce) {
    Slider* s = rig_->slider;
    s->setValue(s->minimumValue());
    const QPoint threeQuarters(s->width() * 3 / 4, s->height() / 2);
    // On the handle the press would start a drag instead of a jump, so the point must lie clear of
    // it.
    ASSERT_FALSE(handle().contains(threeQuarters));
    QTest::mouseClick(s, Qt::LeftButton, {}, threeQuarters);

    ASSERT_EQ(rig_->written.size(), 1u);
    const double span = s->maximumValue() - s->minimumValue();
    // Tone runs from -1 to 1, so the target is 0.5 give or take 0.2. Volume runs from -24 to 6, so
    // it is -1.5 give or take 3, which leaves room for rounding to whole decibels.
    EXPECT_NEAR(rig_->written[0], s->minimumValue() + 0.75 * span, 0.1 * span);
    EXPECT_EQ(rig_->releases, 1);
}

TEST_P(SliderTest, TheWheelAndTypedKeysWriteNothing) {
    Slider* s = rig_->slider;
    s->setValue(0);
    EXPECT_EQ(s->focusPolicy(), Qt::NoFocus);
    for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home,
                    Qt::Key_End, Qt::Key_A, Qt::Key_Space}) {
        // keyClick sends to the slider directly, focus or not, so the slider itself has to ignore
        // the keys; its focus policy would not be enough here.
        QTest::keyClick(s, static_cast<Qt::Key>(key));
    }
    turnWheel(s);

    EXPECT_TRUE(rig_->written.empty());
    EXPECT_EQ(rig_->releases, 0);
    EXPECT_DOUBLE_EQ(s->value(), 0);
}

TEST_P(SliderTest, ABoundValueOutsideTheRangeStaysUntouched) {
    Slider* s = rig_->slider;
    for (double outside : {s->maximumValue() + 5, s->minimumValue() - 5}) {
        s->setValue(outside);
        // A press and release on the handle without moving writes nothing either.
        QTest::mouseClick(s, Qt::LeftButton, {}, handle().center());
        EXPECT_DOUBLE_EQ(s->value(), outside);
    }
    // The value still lies below the minimum here, and setting the range again must not report a
    // clamped one.
    s->setRange(s->minimumValue(), s->maximumValue(), std::nullopt);
    EXPECT_TRUE(rig_->written.empty());
}

// The parameters are functions, not controls: gtest makes them before SetUp() has run, when no
// widget may exist yet.
INSTANTIATE_TEST_SUITE_P(Controls, SliderTest,
                         ::testing::Values(MakeRig(wordSlider), MakeRig(steppedValueSlider)));

TEST(ValueSliderTest, WritesOnTheStepGridAndShowsTheBoundValue) {
    test::widgetApp();
    ValueSlider control("Pitch", -12, 12, 0.5, [](double v) { return cText("%+.1f st", v); });
    std::vector<double> written;
    QObject::connect(&control, &ValueSlider::edited, [&](double v) { written.push_back(v); });
    control.resize(300, 50);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));

    control.setValue(30); // outside: shown as it is, not clamped
    EXPECT_EQ(control.valueText(), "+30.0 st");
    Slider* s = control.slider();
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(20, s->height() / 2));
    for (int x = 24; x < s->width() - 20; x += 3) {
        QTest::mouseMove(s, QPoint(x, s->height() / 2));
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() - 20, s->height() / 2));
    ASSERT_FALSE(written.empty());
    for (double v : written) {
        // On a grid of 0.5, doubling gives a whole number: 3.5 gives 7, while 3.3 would give 6.6
        // and fail.
        EXPECT_DOUBLE_EQ(v * 2, std::round(v * 2)) << v;
    }
}

TEST(ScrollAreaTest, TheWheelOverASliderOrAMenuScrollsThePageAndChoosesNothing) {
    test::widgetApp();
    QScrollArea area;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* picker = new PartPicker("Plate", {"Polycarbonate", "FR4", "POM", "Aluminium"});
    auto* slider = new Slider;
    column->addWidget(picker);
    column->addWidget(slider);
    column->addSpacing(4000);
    area.setWidget(page);
    area.setWidgetResizable(true);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    picker->setSelectedIndex(1);
    slider->setValue(0.5);
    int writes = 0;
    QObject::connect(picker, &PartPicker::picked, [&](int) { ++writes; });
    QObject::connect(slider, &Slider::edited, [&](double) { ++writes; });

    PopUpMenu* menu = picker->menu();
    EXPECT_EQ(menu->focusPolicy(), Qt::NoFocus);
    for (int key : {Qt::Key_A, Qt::Key_P, Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) {
        // A and P begin the names of entries, which a menu that searches by typing would jump to.
        QTest::keyClick(menu, static_cast<Qt::Key>(key));
    }
    int scrolled = 0;
    for (QWidget* w : {static_cast<QWidget*>(menu), static_cast<QWidget*>(slider)}) {
        turnWheel(w);
        EXPECT_GT(area.verticalScrollBar()->value(), scrolled);
        scrolled = area.verticalScrollBar()->value();
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(picker->selectedIndex(), 1);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
}

} // namespace
} // namespace tessul
