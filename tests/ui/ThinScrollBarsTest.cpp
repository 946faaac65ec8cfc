// The one scroll bar of the application: thin, its handle shown whenever the bar is;
// a bar that keeps its room shows its handle only while there is something to scroll,
// and the content beside it never moves.
#include "ui/controls/ThinScrollBars.h"
#include "support/WidgetApp.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tessul {
namespace {

class ThinScrollBarsTest : public ::testing::Test {
protected:
    // A column 200 high over content `height` high.
    void show(BarRoom room, int height) {
        // Styled before it holds anything, as the views do.
        useThinScrollBars(&area_, room);
        content_ = new QWidget;
        content_->setMinimumHeight(height);
        area_.setWidget(content_);
        area_.setWidgetResizable(true);
        area_.setFrameShape(QFrame::NoFrame);
        area_.resize(300, 200);
        area_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area_));
    }
    // Whether anything is drawn on the bar: its handle (the bar has no track).
    bool handleDrawn() {
        QScrollBar* bar = area_.verticalScrollBar();
        if (!bar->isVisible()) {
            return false;
        }
        QImage picture(bar->size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        bar->render(&picture, {}, {}, QWidget::DrawChildren);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) > 0) {
                    return true;
                }
            }
        }
        return false;
    }

    QApplication& app_ = test::widgetApp(); // before any widget
    QScrollArea area_;
    QWidget* content_ = nullptr;
};

TEST_F(ThinScrollBarsTest, ABarThatComesWhenNeededShowsItsHandle) {
    show(BarRoom::asNeeded, 600);
    EXPECT_EQ(area_.verticalScrollBar()->width(), thinBarWidth);
    EXPECT_TRUE(handleDrawn());
}

TEST_F(ThinScrollBarsTest, AReservedBarKeepsItsRoomAndShowsItsHandleOnlyWhileItScrolls) {
    show(BarRoom::reserved, 100);
    const int width = area_.viewport()->width();
    EXPECT_EQ(width, 300 - thinBarWidth);
    EXPECT_FALSE(handleDrawn());

    content_->setMinimumHeight(600);
    QCoreApplication::processEvents();
    ASSERT_GT(area_.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area_.viewport()->width(), width);
    EXPECT_TRUE(handleDrawn());

    content_->setMinimumHeight(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(area_.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(handleDrawn());
}

} // namespace
} // namespace tessul
