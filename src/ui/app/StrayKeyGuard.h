// Keeps typing from editing a board: the user types to hear it, and the focus often
// lands in one of Tessul's own windows.
//
// It takes the plain key presses (no Control, no Super) that no widget of the
// application's windows handled, and counts them. Shortcuts, keys with Control or
// Super, and keys a control handles (a text field's letters, a dialog's Escape) are
// left alone. It watches each key press as it enters one of the application's windows,
// lets the window deliver it to its widgets first, and accepts what came back
// unhandled. So a key reaches it through the window system, or by sending the event to
// a window's QWindow (windowHandle()); a key sent straight to a widget bypasses it.
//
// And a press of the mouse anywhere outside the text field that has the keyboard takes
// the keyboard from it, so that a click on a card after a rename does not leave the
// next keys in the name.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace tessul {

class StrayKeyGuard : public QObject {
    Q_OBJECT
public:
    // The one guard of the application.
    static StrayKeyGuard& shared();

    // Starts watching every window of the application; once, after the QApplication.
    static void install();

    // The key presses taken so far.
    int taken() const { return taken_; }

    // Whether a key press counts as plain: no Control and no Super held.
    static bool plain(const QKeyEvent& key);

    // Whether `widget` takes typed text: a line or text edit, or a spin box.
    static bool textField(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StrayKeyGuard() = default;

    bool takeStrayKey(QObject* window, QKeyEvent* key);
    static void releaseTextFields(QWidget* pressed);

    int taken_ = 0;
    bool installed_ = false;
};

} // namespace tessul
