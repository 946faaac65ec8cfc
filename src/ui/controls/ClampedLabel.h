// A text in a text style and a colour role of the theme, wrapped at word boundaries
// onto at most a given number of lines; what does not fit ends the last line with an
// ellipsis. Its height follows its width.
#pragma once

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QStringList>
#include <QWidget>

namespace tessul {

class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClampedLabel(const QString& text = {}, int maxLines = 2, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setTextStyle(TextStyle style);
    void setRole(ColorRole role);

    // The lines drawn at `width`: at most maxLines, the last one elided when the text
    // goes on.
    QStringList linesAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int maxLines_;
    ColorRole role_ = ColorRole::primaryText;
};

} // namespace tessul
