/*
 * Checks the drawing of the keyboard and the listener in two layers: first the geometry as plain
 * numbers, then the widget under mouse and accessibility input. A new distance leaves the widget
 * as distanceEdited; the fixture records it and hands it back through setStage, so the next drag
 * or step starts from the written value. The tests compare the recorded values and clear them
 * where a second part begins. Expected numbers depend on the size given to the widget, because the
 * bar's travel grows with the height.
 */
#include "ui/studio/StageDrawing.h"
#include "support/WidgetApp.h"
#include "ui/studio/StageGeometry.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tessul {
namespace {

StageSpec stageAt(Placement placement, double distance, double width) {
    StageSpec stage;
    stage.placement = placement;
    stage.distance = distance;
    stage.width = width;
    return stage;
}

TEST(StageGeometryTest, TheKeyboardMovesWithDistanceOnTheDeskAndSitsCloseOtherwise) {
    struct Case {
        const char* what;
        StageSpec stage;
        QRectF keyboard; // in a drawing 200 × 120
    };
    // On the desk the bar is 70 wide at width 0 and 140 at width 1, so 0.6 gives 70 + 0.6 × 70 =
    // 112, centred at x = (200 − 112) / 2 = 44. Its top runs from 18 at distance 1 to 48 at
    // distance 0, so 0.5 gives 33.
    const Case cases[] = {
        {"far on the desk, narrow", stageAt(Placement::desk, 1, 0), {65, 18, 70, 18}},
        {"near on the desk, wide", stageAt(Placement::desk, 0, 1), {30, 48, 140, 18}},
        {"half way", stageAt(Placement::desk, 0.5, 0.6), {44, 33, 112, 18}},
        {"close: 75 % wide, 58 above the bottom",
         stageAt(Placement::close, 1, 0),
         {25, 62, 150, 18}},
        {"close ignores distance and width", stageAt(Placement::close, 0, 1), {25, 62, 150, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StageGeometry g = stageGeometry(c.stage, 200, 120);
        EXPECT_NEAR(g.keyboard.x(), c.keyboard.x(), 1e-9);
        EXPECT_NEAR(g.keyboard.y(), c.keyboard.y(), 1e-9);
        EXPECT_NEAR(g.keyboard.width(), c.keyboard.width(), 1e-9);
        EXPECT_DOUBLE_EQ(g.keyboard.height(), 18);
        // Neither placement, distance nor width moves the listener, so the ends of both lines
        // beside it are fixed too.
        EXPECT_EQ(g.listener, QPointF(100, 94));
        // From 8 inside each end of the bar's bottom to 18 beside and 8 above the listener.
        EXPECT_NEAR(g.leftLine.x1(), c.keyboard.left() + 8, 1e-9);
        EXPECT_NEAR(g.rightLine.x1(), c.keyboard.right() - 8, 1e-9);
        EXPECT_NEAR(g.leftLine.y1(), c.keyboard.bottom(), 1e-9);
        EXPECT_EQ(g.leftLine.p2(), QPointF(82, 86));
        EXPECT_EQ(g.rightLine.p2(), QPointF(118, 86));
    }
}

class StageDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawing_.setStage(stageAt(Placement::desk, 1, 0.6));
        // As the model's binding does: the written distance comes back as the stage.
        QObject::connect(&drawing_, &StageDrawing::distanceEdited, [this](double d) {
            written_.push_back(d);
            // Starts from the current stage and replaces the distance alone, so placement and
            // width survive each write.
            StageSpec stage = drawing_.stage();
            stage.distance = d;
            drawing_.setStage(stage);
        });
        // A height of 120 gives the bar 30 points of travel, which the drags below count on.
        drawing_.resize(280, 120);
        drawing_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&drawing_));
    }

    // The bar's centre as it stands now: y is 27 at distance 1 and 57 at distance 0. Tests keep
    // the result in a variable, because the bar moves during a drag while their offsets count from
    // the press.
    QPoint onBar() const { return drawing_.currentGeometry().keyboard.center().toPoint(); }

    void drag(QPoint from, std::vector<QPoint> moves) {
        QTest::mousePress(&drawing_, Qt::LeftButton, {}, from);
        for (const QPoint to : moves) {
            QTest::mouseMove(&drawing_, to);
        }
        QTest::mouseRelease(&drawing_, Qt::LeftButton, {}, moves.empty() ? from : moves.back());
    }

    QApplication& app_ = test::widgetApp(); // before any widget
    StageDrawing drawing_;
    std::vector<double> written_;
};

TEST_F(StageDrawingTest, ADragDownByTheTravelTakesTheDistanceFromOneToZero) {
    const QPoint start = onBar();
    // 15 points down writes 1 − 15/30 = 0.5, and 30 points writes 0. The move to 45 is held at 0
    // as well and adds no third value, since the distance is already there.
    drag(start, {start + QPoint(0, 6), start + QPoint(0, 15), start + QPoint(3, 30),
                 start + QPoint(0, 45)});
    // Nothing until 10 points; then from where the press was, 30 points per whole distance,
    // held at 0 past the end.
    EXPECT_EQ(written_, (std::vector<double>{0.5, 0.0}));
    EXPECT_FALSE(drawing_.isDragging());

    // Back up without letting go follows the pointer again from the drag's start.
    written_.clear();
    const QPoint near = onBar();
    // 60 up from distance 0 would give 2 and is held at 1. Returning to 15 up gives 0.5, counted
    // from the press and not from the bar, which has moved to the far end meanwhile.
    drag(near, {near + QPoint(0, -60), near + QPoint(0, -15)});
    EXPECT_EQ(written_, (std::vector<double>{1.0, 0.5}));
}

TEST_F(StageDrawingTest, MovesUnderTheThresholdAndDragsOffTheBarWriteNothing) {
    const QPoint start = onBar();
    drag(start, {start + QPoint(0, 5), start + QPoint(6, 7)}); // 9.2 points away
    // The listener is at y 94, well below the bar's 18 to 36, and 40 points is over the threshold:
    // only the place of the press keeps this drag from writing.
    const QPoint listener = drawing_.currentGeometry().listener.toPoint();
    drag(listener, {listener + QPoint(0, -40)});
    drag(QPoint(8, 60), {QPoint(8, 100)}); // the background
    EXPECT_TRUE(written_.empty());
    EXPECT_DOUBLE_EQ(drawing_.stage().distance, 1);
}

TEST_F(StageDrawingTest, ADrawingTooLowForTheKeyboardToTravelWritesNothing) {
    // The bar's top runs from 18 to the height less 72, so 90 leaves no travel and 60 would leave
    // −12. Both moves pass the threshold, so it is the missing travel that stops them.
    for (int height : {90, 60}) {
        SCOPED_TRACE(height);
        drawing_.resize(280, height);
        const QPoint start = onBar();
        drag(start, {start + QPoint(0, 20), start + QPoint(0, -20)});
        EXPECT_TRUE(written_.empty());
    }
    drawing_.resize(280, 91); // the travel is 1 point
    const QPoint start = onBar();
    // 12 points over a travel of 1 would take the distance from 1 to −11; it is held at 0.
    drag(start, {start + QPoint(0, 12)});
    EXPECT_EQ(written_, std::vector<double>{0.0});
}

TEST_F(StageDrawingTest, AssistiveTechnologiesReadTheCentimetresAndStepTheDistance) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&drawing_);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->valueInterface(), nullptr);
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(element->childCount(), 0);
    struct Case {
        double distance;
        const char* label;
        double stepped; // after the action
        const QString& action;
    };
    // The labels agree with 25 + 60 × distance, cut to whole centimetres: 0.5 gives 55, and 0.999
    // gives 84.94, read as 84. A step is 0.1, shortened at the ends, so 0.999 goes to 1 and 0.05
    // to 0.
    const Case cases[] = {
        {0.5, "Keyboard 55 centimetres in front of you", 0.6,
         QAccessibleActionInterface::increaseAction()},
        {0.999, "Keyboard 84 centimetres in front of you", 1.0,
         QAccessibleActionInterface::increaseAction()},
        {0.05, "Keyboard 28 centimetres in front of you", 0.0,
         QAccessibleActionInterface::decreaseAction()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        drawing_.setStage(stageAt(Placement::desk, c.distance, 0.6));
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.label));
        actions->doAction(c.action);
        EXPECT_NEAR(drawing_.stage().distance, c.stepped, 1e-12);
    }
    // At either end a step writes nothing.
    written_.clear();
    drawing_.setStage(stageAt(Placement::desk, 1, 0.6));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    drawing_.setStage(stageAt(Placement::desk, 0, 0.6));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_TRUE(written_.empty());
}

} // namespace
} // namespace tessul
