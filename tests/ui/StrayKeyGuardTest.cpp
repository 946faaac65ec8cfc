// The stray-key guard takes the plain keys that nothing in a window handled, and only
// those. Keys arrive through the window system, as typing does.
#include "ui/app/StrayKeyGuard.h"
#include "support/WidgetApp.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSpinBox>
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

TEST_F(StrayKeyGuardTest, APressOutsideTheTextFieldTakesTheKeyboardFromIt) {
    auto* field = new QLineEdit(&window_);
    auto* spin = new QSpinBox(&window_);
    auto* plainArea = new QWidget(&window_);
    auto* column = new QVBoxLayout(&window_);
    column->addWidget(field);
    column->addWidget(spin);
    column->addWidget(plainArea, 1);
    QApplication::processEvents();
    auto press = [this](QWidget* widget, QPoint at) {
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window_, at));
    };

    press(field, field->rect().center());
    ASSERT_TRUE(field->hasFocus());
    press(field, QPoint(2, 2)); // elsewhere in the field: it keeps the keyboard
    EXPECT_TRUE(field->hasFocus());
    press(plainArea, plainArea->rect().center());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(window_.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(field->text().isEmpty());

    // A spin box's arrows are part of it: its field keeps the keyboard.
    press(spin, QPoint(4, spin->height() / 2));
    ASSERT_TRUE(spin->hasFocus());
    press(spin, QPoint(spin->width() - 4, 4));
    EXPECT_TRUE(spin->hasFocus());
    press(plainArea, plainArea->rect().center());
    EXPECT_FALSE(spin->hasFocus());

    // The field's own menu (Cut, Paste…) is part of it; another window is not.
    press(field, field->rect().center());
    QMenu menu(field);
    menu.addAction("Paste");
    menu.popup(window_.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    menu.close();
    EXPECT_EQ(window_.focusWidget(), field);
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(window_.focusWidget(), nullptr) << "the field kept the keyboard for its return";
}

} // namespace
} // namespace tessul
