/*
 * Sends real mouse events to a shown four-segment pill and checks which indexes its picked signal
 * reports. The fixture collects the signal in a vector and takes each click point from the pill's
 * own segmentRect(), so the clicks follow its layout. A separate test ties that layout to numbers.
 */
#include "ui/controls/Pill.h"
#include "support/WidgetApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tessul {
namespace {

class PillTest : public ::testing::Test {
protected:
    void SetUp() override {
        pill_.resize(300, 28);
        pill_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pill_));
        QObject::connect(&pill_, &Pill::picked, [this](int i) { picked_.push_back(i); });
    }

    QPoint centre(int segment) const { return pill_.segmentRect(segment).center().toPoint(); }

    // Members are built in declaration order, so this has to stay above pill_.
    QApplication& app_ = test::widgetApp(); // before any widget
    Pill pill_{QStringList{"Original", "Smooth", "Bumpy", "Clicky"}};
    std::vector<int> picked_;
};

TEST_F(PillTest, EveryClickReportsItsSegmentTheSelectedOneToo) {
    struct Click {
        int selected;
        int segment;
    };
    // None selected, another one, and the selected one again.
    for (const Click c : {Click{-1, 2}, Click{0, 3}, Click{1, 1}}) {
        picked_.clear();
        pill_.setSelectedIndex(c.selected);
        QTest::mouseClick(&pill_, Qt::LeftButton, {}, centre(c.segment));
        EXPECT_EQ(picked_, std::vector<int>{c.segment});
        // The view writes the selection; the pill does not select by itself.
        EXPECT_EQ(pill_.selectedIndex(), c.selected);
    }
}

TEST_F(PillTest, APressCarriedToAnotherSegmentOrTheEdgeReportsNothing) {
    QTest::mousePress(&pill_, Qt::LeftButton, {}, centre(0));
    QTest::mouseRelease(&pill_, Qt::LeftButton, {}, centre(1));
    QTest::mouseClick(&pill_, Qt::LeftButton, {}, QPoint(1, 1)); // the padding
    QTest::mouseClick(&pill_, Qt::RightButton, {}, centre(2));
    EXPECT_TRUE(picked_.empty());
}

TEST_F(PillTest, SegmentsShareTheWidthEquallyWithinThePadding) {
    const QRectF first = pill_.segmentRect(0);
    const QRectF last = pill_.segmentRect(3);
    // Of 300 pixels, 2 of padding at each end leave 296. Three gaps of 2 leave 290, so each of the
    // four segments is 72.5 wide.
    EXPECT_DOUBLE_EQ(first.left(), 2);
    EXPECT_DOUBLE_EQ(last.right(), 298);
    EXPECT_DOUBLE_EQ(first.width(), last.width());
    EXPECT_DOUBLE_EQ(pill_.segmentRect(1).left() - first.right(), 2);
    EXPECT_GE(first.height(), 24);
    Pill empty;
    // With no segments, only the two paddings are left: 2 + 2 = 4.
    EXPECT_EQ(empty.sizeHint(), QSize(4, 28));
}

} // namespace
} // namespace tessul
