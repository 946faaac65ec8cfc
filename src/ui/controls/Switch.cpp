#include "ui/controls/Switch.h"

#include "ui/controls/ToggleAccessible.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tessul {

namespace {
constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr double knobInset = 2;
} // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent), slide_(new QVariantAnimation(this)) {
    ToggleAccessible::expose<Switch, QAccessible::CheckBox, &Switch::isChecked>();
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    slide_->setDuration(120);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knob_ = value.toDouble();
        update();
    });
}

QSize Switch::sizeHint() const {
    return {trackWidth, trackHeight};
}

void Switch::checkStateSet() {
    // Written by the view: the knob goes there at once.
    slide_->stop();
    knob_ = isChecked() ? 1 : 0;
    update();
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    // Flipped by a click: the knob slides there.
    slide_->stop();
    // Starting from the drawn position lets a second click in mid-slide turn the knob round
    // without a jump.
    slide_->setStartValue(knob_);
    slide_->setEndValue(isChecked() ? 1.0 : 0.0);
    slide_->start();
}

void Switch::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, trackWidth,
                       trackHeight);
    // The off track, with the on colour fading in as the knob travels.
    QColor off = theme.color(ColorRole::quaternaryLabel);
    // Strengthens the faint label colour, capped at full opacity: an alpha of 0.1 becomes 0.25.
    off.setAlphaF(qMin(1.0f, off.alphaF() * 2.5f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(off);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    QColor on = theme.color(ColorRole::accent);
    on.setAlphaF(static_cast<float>(knob_));
    // While disabled, the off colour is laid on again instead of the accent, so the knob's place
    // alone tells the state.
    painter.setBrush(isEnabled() ? on : off);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);

    const double diameter = trackHeight - 2 * knobInset;
    // With these sizes the knob is 18 wide and travels 38 - 4 - 18 = 16, so its left edge runs
    // from 2 to 18 within the track.
    const double travel = trackWidth - 2 * knobInset - diameter;
    const QRectF knob(track.left() + knobInset + knob_ * travel, track.top() + knobInset, diameter,
                      diameter);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knob.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace tessul
