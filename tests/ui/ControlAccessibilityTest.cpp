// A screen reader meets the drawn controls as the controls they look like: a pill's
// segments as radio buttons with their labels, the selected one checked; a chip as a
// checkable button; a switch or a check box as a check box. A press through assistive
// technology is a click, so the view still decides what changes.
#include "support/WidgetApp.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Pill.h"
#include "ui/controls/Switch.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace tessul {
namespace {

class ControlAccessibilityTest : public ::testing::Test {
protected:
    static QAccessibleInterface* face(QObject* control) {
        return QAccessible::queryAccessibleInterface(control);
    }
    // Runs the action `name` of `face`, as assistive technology would.
    static void act(QAccessibleInterface* face, const QString& name) {
        QAccessibleActionInterface* actions = face->actionInterface();
        ASSERT_NE(actions, nullptr);
        if (actions) {
            actions->doAction(name);
        }
    }
    static void press(QAccessibleInterface* face) {
        act(face, QAccessibleActionInterface::pressAction());
    }

    QApplication& app_ = test::widgetApp(); // before any widget
};

TEST_F(ControlAccessibilityTest, APillsSegmentsAreRadioButtonsAndTheSelectedOneIsChecked) {
    Pill pill({"Off", "On", "Default"});
    pill.resize(300, 28);
    pill.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pill));
    std::vector<int> picked;
    QObject::connect(&pill, &Pill::picked, [&](int i) { picked.push_back(i); });

    QAccessibleInterface* group = face(&pill);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 3);
    auto checked = [&] {
        std::vector<bool> states;
        for (int i = 0; i < group->childCount(); ++i) {
            states.push_back(group->child(i)->state().checked);
        }
        return states;
    };
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* segment = group->child(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        EXPECT_EQ(segment->text(QAccessible::Name), pill.labels()[i]);
        EXPECT_TRUE(segment->state().checkable);
        EXPECT_EQ(segment->parent(), group);
        EXPECT_EQ(group->indexOfChild(segment), i);
        EXPECT_EQ(group->child(i), segment) << "a segment keeps its identity";
        const QRect place = segment->rect();
        EXPECT_EQ(group->childAt(place.center().x(), place.center().y()), segment);
    }

    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false})); // nothing selected
    pill.setSelectedIndex(2);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    // A press picks, as a click does; the view writes the selection.
    press(group->child(0));
    EXPECT_EQ(picked, std::vector<int>{0});
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));

    pill.setLabels({"From the layout", "Custom"});
    EXPECT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(1)->text(QAccessible::Name).toStdString(), "Custom");
}

TEST_F(ControlAccessibilityTest, AChipIsACheckableButtonThatOnlyTheViewTurnsOn) {
    Chip chip("Alphas");
    int clicks = 0;
    QObject::connect(&chip, &Chip::clicked, [&] { ++clicks; });
    QAccessibleInterface* button = face(&chip);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name).toStdString(), "Alphas");
    EXPECT_TRUE(button->state().checkable);
    EXPECT_FALSE(button->state().checked);
    chip.setOn(true);
    EXPECT_TRUE(button->state().checked);

    press(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->state().checked);
}

TEST_F(ControlAccessibilityTest, SwitchesAndCheckBoxesAreCheckBoxes) {
    Switch soundsOn;
    soundsOn.setAccessibleName("Sounds on");
    CheckBox deskMat("Desk mat");
    for (QAbstractButton* control : std::vector<QAbstractButton*>{&soundsOn, &deskMat}) {
        SCOPED_TRACE(control->metaObject()->className());
        std::vector<bool> reported;
        QObject::connect(control, &QAbstractButton::clicked,
                         [&](bool on) { reported.push_back(on); });
        QAccessibleInterface* box = face(control);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::CheckBox);
        EXPECT_FALSE(box->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(box->state().checkable);
        control->setChecked(true);
        EXPECT_TRUE(box->state().checked);
        act(box, QAccessibleActionInterface::toggleAction());
        EXPECT_FALSE(box->state().checked);
        EXPECT_EQ(reported, std::vector<bool>{false});
    }
}

} // namespace
} // namespace tessul
