// A button drawn as a line of text in the accent colour, as a link is ("Edit sound…").
// It takes no focus, so that typing never presses it.
#pragma once

#include "ui/theme/TextStyle.h"

#include <QAbstractButton>

namespace tessul {

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& title, TextStyle style = TextStyle::callout,
                        QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
