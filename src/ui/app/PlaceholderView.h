// What a window holds until its own view exists: one line of text saying so, named
// after the view that will take its place.
#pragma once

#include <QWidget>

namespace tessul {

class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    PlaceholderView(const char* viewName, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {480, 320}; }
};

} // namespace tessul
