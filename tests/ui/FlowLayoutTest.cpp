/*
 * Tests wrapping at three levels: the pure placement function, the layout that applies it to real
 * widgets, and the chips that stand in rows of three. The first test needs no application, as it
 * works on sizes alone; the other two show a window and wait for it, because geometry is settled
 * only once the layout has run.
 */
#include "ui/studio/FlowLayout.h"
#include "support/WidgetApp.h"
#include "ui/studio/WrapChips.h"

#include "ui/controls/Chip.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tessul {
namespace {

TEST(FlowLayoutTest, ItemsWrapOnlyWhenTheRowHoldsOneAndTheNextWouldPassTheWidth) {
    struct Case {
        const char* what;
        std::vector<QSize> sizes;
        std::optional<int> width;
        std::vector<QPoint> at;
        QSize size;
    };
    const std::vector<QSize> two = {{100, 20}, {50, 30}}; // 100 + 8 + 50 = 158
    // The gap is 8 both ways. In the open row the third item starts at 100 + 8 + 50 + 8 = 166 and
    // ends at 566. For the tallest item, two 40s take 88 and a third would need 136, so it wraps
    // to y = 30 + 8 = 38, below the 30 high item and not below the 10 high one.
    const Case cases[] = {
        {"an exact fit stays on one row", two, 158, {{0, 0}, {108, 0}}, {158, 30}},
        {"one point less wraps", two, 157, {{0, 0}, {0, 28}}, {100, 58}},
        {"an open width is one row",
         {{100, 20}, {50, 30}, {400, 10}},
         std::nullopt,
         {{0, 0}, {108, 0}, {166, 0}},
         {566, 30}},
        {"items wider than the width get a row each, the size is clamped",
         {{200, 10}, {300, 12}},
         100,
         {{0, 0}, {0, 18}},
         {100, 30}},
        {"a row is as high as its tallest item",
         {{40, 10}, {40, 30}, {40, 10}},
         100,
         {{0, 0}, {48, 0}, {0, 38}},
         {88, 48}},
        {"no items", {}, 100, {}, {0, 0}},
        {"no items and an open width", {}, std::nullopt, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The origin is neither zero nor equal in x and y, so a frame that forgets it or swaps the
        // two is caught. It moves the frames but is not part of the reported size.
        const FlowPlacement placed = flowPlacement(c.sizes, c.width, 8, QPoint(5, 7));
        ASSERT_EQ(placed.frames.size(), c.at.size());
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_EQ(placed.frames[i], QRect(QPoint(5, 7) + c.at[i], c.sizes[i]));
        }
        EXPECT_EQ(placed.size, c.size);
    }
}

// A widget with a fixed size hint, so that the expected geometry does not depend on fonts or
// style.
class Block : public QWidget {
public:
    explicit Block(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

TEST(FlowLayoutTest, TheLayoutPlacesWidgetsByTheSameWalkAndReportsItsHeightForWidth) {
    test::widgetApp();
    QWidget host;
    auto* flow = new FlowLayout(6, &host);
    std::vector<Block*> blocks;
    for (const QSize size : {QSize(80, 26), QSize(60, 26), QSize(90, 26)}) {
        blocks.push_back(new Block(size));
        flow->addWidget(blocks.back());
        if (blocks.size() == 1) {
            // Far wider and taller than the others, so it would upset each figure below if it were
            // counted. It sits between two visible blocks to show that it leaves no double gap
            // either.
            auto* hidden = new Block({500, 99});
            flow->addWidget(hidden);
            hidden->hide(); // takes no place
        }
    }
    EXPECT_TRUE(flow->hasHeightForWidth());
    // 80 + 6 + 60 + 6 + 90 = 242 just fits one row. One point less moves the last block down, and
    // the height becomes 26 + 6 + 26 = 58.
    EXPECT_EQ(flow->heightForWidth(242), 26);
    EXPECT_EQ(flow->heightForWidth(241), 58);
    EXPECT_EQ(flow->sizeHint(), QSize(242, 26));
    EXPECT_EQ(flow->minimumSize().width(), 90);

    host.resize(200, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(blocks[0]->geometry(), QRect(0, 0, 80, 26));
    EXPECT_EQ(blocks[1]->geometry(), QRect(86, 0, 60, 26));
    EXPECT_EQ(blocks[2]->geometry(), QRect(0, 32, 90, 26));
}

TEST(WrapChipsTest, ChipsStandThreeToARowAndReportTheirIndex) {
    test::widgetApp();
    WrapChips chips({"Case foam", "PE foam", "Tape mod", "Plate foam", "Switch pads"});
    std::vector<int> toggled;
    QObject::connect(&chips, &WrapChips::toggled, [&](int i) { toggled.push_back(i); });
    // At least 600 wide, so there is room to spare and the break after the third chip comes from
    // the count and not from the width.
    chips.resize(chips.sizeHint().expandedTo(QSize(600, 0)));
    chips.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chips));
    std::vector<int> rowTops;
    for (int i = 0; i < chips.count(); ++i) {
        rowTops.push_back(chips.chip(i)->y());
    }
    const int first = rowTops[0];
    const int second = rowTops[3];
    EXPECT_GT(second, first);
    EXPECT_EQ(rowTops, (std::vector<int>{first, first, first, second, second}));
    EXPECT_EQ(chips.chip(3)->x(), chips.chip(0)->x()); // rows start at the left

    // Setting a chip from code must not report a toggle: only the two clicks appear in the list
    // below.
    chips.setOn(2, true);
    QTest::mouseClick(chips.chip(2), Qt::LeftButton);
    QTest::mouseClick(chips.chip(4), Qt::LeftButton);
    EXPECT_EQ(toggled, (std::vector<int>{2, 4}));
    EXPECT_TRUE(chips.isOn(2)); // the view decides, not the chip
    EXPECT_FALSE(chips.isOn(4));

    WrapChips none({});
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace tessul
