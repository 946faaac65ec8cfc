// How assistive technology meets a drawn toggle (a chip, a switch, a check box): as a
// control of a given role that can be checked, with its state read from the control
// each time it is asked, and whose press or toggle is a click, so that the view's own
// click handling decides what changes.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

#include <functional>

namespace tessul {

class ToggleAccessible : public QAccessibleWidget {
public:
    ToggleAccessible(QAbstractButton* button, QAccessible::Role role, std::function<bool()> on)
        : QAccessibleWidget(button, role), on_(std::move(on)) {}

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

    // Makes every `Control` announce itself this way, its state read by `on`. Once per
    // type; the control's constructor calls it.
    template <typename Control, QAccessible::Role role, auto on> static void expose() {
        static const bool installed = [] {
            QAccessible::installFactory(
                [](const QString&, QObject* object) -> QAccessibleInterface* {
                    if (auto* control = qobject_cast<Control*>(object)) {
                        return new ToggleAccessible(control, role,
                                                    [control] { return (control->*on)(); });
                    }
                    return nullptr;
                });
            return true;
        }();
        (void)installed;
    }

    // Tells assistive technology that `button`'s checked state changed.
    static void notify(QAbstractButton* button);

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    std::function<bool()> on_;
};

} // namespace tessul
