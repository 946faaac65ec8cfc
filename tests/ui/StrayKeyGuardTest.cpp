// The stray-key guard takes the plain keys that nothing in a window handled, and only
// those. Keys arrive through the window system, as typing does.
#include "ui/app/StrayKeyGuard.h"
#include "support/WidgetApp.h"

#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tessul {
namespace {

class StrayKeyGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        StrayKeyGuard::install();
        window_.resize(320, 200);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    int taken() const { return StrayKeyGuard::shared().taken(); }

    QApplication& app_ = test::widgetApp(); // before any widget
    QWidget window_;
};

TEST_F(StrayKeyGuardTest, TakesEveryPlainKeyAPlainWindowLeaves) {
    const int before = taken();
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Left}) {
        QTest::keyClick(window_.windowHandle(), key);
    }
    EXPECT_EQ(taken() - before, 4);
}

TEST_F(StrayKeyGuardTest, LeavesWhatAControlHandlesAndKeysWithControlOrSuper) {
    auto* field = new QLineEdit(&window_);
    auto* column = new QVBoxLayout(&window_);
    column->addWidget(field);
    int saved = 0;
    QShortcut save(QKeySequence(Qt::CTRL | Qt::Key_S), &window_);
    QObject::connect(&save, &QShortcut::activated, [&] { ++saved; });
    field->setFocus();
    QApplication::processEvents();
    const int before = taken();

    QTest::keyClick(window_.windowHandle(), Qt::Key_A);
    EXPECT_EQ(field->text().toStdString(), "a");
    QTest::keyClick(window_.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    // Unhandled, but not plain: left to whoever else wants it.
    QTest::keyClick(window_.windowHandle(), Qt::Key_J, Qt::MetaModifier);
    EXPECT_EQ(taken(), before);

    // A dialog's own Escape still closes it.
    QDialog dialog(&window_);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(taken(), before);
}

} // namespace
} // namespace tessul
