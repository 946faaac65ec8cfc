// One line of text in a text style and a colour role of the theme, cut with an
// ellipsis when it does not fit: texts on one line are never wrapped. It is drawn
// inside the contents margins.
#pragma once

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QWidget>

namespace tessul {

class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setTextStyle(TextStyle style) { setFont(textFont(style)); }
    void setRole(ColorRole role);
    ColorRole role() const { return role_; }
    void setAlignment(Qt::Alignment alignment);

    // The text as it is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    ColorRole role_ = ColorRole::primaryText;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace tessul
