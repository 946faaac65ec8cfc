/*
 * A button that draws its checked state but does not change it when clicked. The owner handles
 * clicked, changes the stored flag and calls setOn with the result.
 */
#include "ui/studio/sounds/LayerToggle.h"

#include "ui/theme/Outline.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

LayerToggle::LayerToggle(const QString& title, const QString& help, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setToolTip(help);
    setAccessibleName(help);
    // Without this, Qt would ignore setChecked and the button could not show as on.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont(TextStyle::caption, QFont::DemiBold));
    setFixedSize(24, 24);
}

void LayerToggle::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    const bool on = isChecked();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.color(on ? ColorRole::accent : ColorRole::controlBackground);
    // Only the fill is thinned to a quarter; the outline keeps the full accent colour.
    if (on) {
        fill.setAlphaF(0.25f);
    }
    paintOutlined(painter, QRectF(rect()), 6, fill,
                  theme.color(on ? ColorRole::accent : ColorRole::separator));
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace tessul
