/*
 * Hand-paints a checkable button: QAbstractButton holds the checked state and flips it on a click,
 * and each paint reads that state to pick the track colour and the knob's side.
 */
#include "ui/studio/sounds/MiniSwitch.h"

#include "ui/controls/ToggleAccessible.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr int trackWidth = 26;
constexpr int trackHeight = 15;
constexpr double knobInset = 1.5;
} // namespace

MiniSwitch::MiniSwitch(QWidget* parent) : QAbstractButton(parent) {
    ToggleAccessible::expose<MiniSwitch, QAccessible::CheckBox, &MiniSwitch::isChecked>();
    // Without this a click would leave isChecked() false and the knob would stay on the left.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MiniSwitch::sizeHint() const {
    return {trackWidth, trackHeight + 2};
}

void MiniSwitch::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, trackWidth,
                       trackHeight);
    QColor fill = theme.color(isChecked() ? ColorRole::accent : ColorRole::tertiaryText);
    if (!isEnabled()) {
        // Scales the role's own alpha, so a translucent theme colour still dims.
        fill.setAlphaF(fill.alphaF() * 0.5f);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    // 15 - 2 * 1.5 gives a 12 pixel knob; in a 26 pixel wide widget its left edge is 1.5 when off
    // and 26 - 1.5 - 12 = 12.5 when on.
    const double diameter = trackHeight - 2 * knobInset;
    const double left =
        isChecked() ? track.right() - knobInset - diameter : track.left() + knobInset;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(left, track.top() + knobInset, diameter, diameter));
}

} // namespace tessul
