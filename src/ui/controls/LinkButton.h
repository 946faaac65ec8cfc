// A button drawn as a link: its text in the accent colour, no frame. It takes no
// focus, so that typing never presses it.
#pragma once

#include <QAbstractButton>

namespace tessul {

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
