/*
 * Checks the stepping rule by itself, then the control that offers it through two buttons. The
 * control only reports the value a click asks for; its owner must hand that back through setValue
 * before the next step counts from it.
 */
#include "ui/controls/Stepper.h"
#include "support/WidgetApp.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessul {
namespace {

TEST(StepperTest, StepsMoveTowardsTheirEndAndNeverAway) {
    struct StepCase {
        const char* what;
        double value;
        double step;
        std::optional<double> up;
        std::optional<double> down;
    };
    // Over -40 … 6, as the layer gain.
    const StepCase cases[] = {
        {"inside", 0, 1, 1, -1},
        {"at the top", 6, 1, std::nullopt, 5},
        {"at the bottom", -40, 1, -39, std::nullopt},
        {"a step past the top stops there; off the grid stays off", 5.5, 1, 6, 4.5},
        {"above the range: only down", 10, 1, std::nullopt, 9},
        {"below the range: only up", -50, 1, -49, std::nullopt},
        {"a finer step", 0.3, 0.5, 0.8, -0.2},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stepUp(c.value, c.step, -40, 6), c.up);
        EXPECT_EQ(stepDown(c.value, c.step, -40, 6), c.down);
    }
}

TEST(StepperTest, ButtonsReportTheNextValueAndStopAtTheEnds) {
    test::widgetApp();
    Stepper stepper(4, 16, 1);
    std::vector<double> stepped;
    QObject::connect(&stepper, &Stepper::stepped, [&](double v) { stepped.push_back(v); });
    stepper.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stepper));

    stepper.setValue(15, "15 variations per velocity");
    QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
    EXPECT_EQ(stepped, std::vector<double>{16});
    EXPECT_DOUBLE_EQ(stepper.value(), 15); // until the view writes it back

    stepper.setValue(16, "16 variations per velocity");
    EXPECT_FALSE(stepper.upButton()->isEnabled());
    // A click on the disabled button reports nothing, so the 15 from the down button follows the
    // first 16 directly.
    QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
    QTest::mouseClick(stepper.downButton(), Qt::LeftButton);
    EXPECT_EQ(stepped, (std::vector<double>{16, 15}));
    EXPECT_EQ(stepper.upButton()->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace tessul
