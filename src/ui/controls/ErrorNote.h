// The model's lastError in a window that has no alert of its own (the main window, the
// tray panel): the text in orange, wrapped, and "OK", which forgets it as the Studio's
// alert does. Hidden while there is none, so that a failed save or unreadable data is
// told wherever the user looks.
#pragma once

#include <QWidget>

namespace tessul {

class AppModel;
class LinkButton;
class WrappedLabel;

class ErrorNote : public QWidget {
    Q_OBJECT
public:
    // With a parent: a note without one would open as a window of its own.
    ErrorNote(AppModel& model, QWidget* parent);

    WrappedLabel* text() const { return text_; }
    LinkButton* okButton() const { return ok_; }

signals:
    // Shown or hidden, after the change: a window of fixed height makes room.
    void shownChanged();

private:
    void sync();

    AppModel& model_;
    WrappedLabel* text_ = nullptr;
    LinkButton* ok_ = nullptr;
    bool shown_ = false;
};

} // namespace tessul
