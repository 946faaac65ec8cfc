/*
 * Follows the typing activity and fades a dot between a resting colour and the accent. A change of
 * state starts the animation, whose values go into `glow_`, and each value repaints the dot with
 * the mix of colours it stands for.
 */
#include "ui/menu/TypingDot.h"

#include "app/TypingActivity.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tessul {

namespace {
constexpr int diameter = 8;

QColor mix(const QColor& from, const QColor& to, double t) {
    auto lerp = [t](float a, float b) {
        // At `t` 0.5, a channel going from 0.2 to 0.6 gives 0.4.
        return static_cast<float>(static_cast<double>(a) + static_cast<double>(b - a) * t);
    };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}
} // namespace

TypingDot::TypingDot(TypingActivity& activity, QWidget* parent)
    : QWidget(parent), activity_(activity), fade_(new QVariantAnimation(this)) {
    setFixedSize(diameter, diameter);
    fade_->setDuration(150);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        glow_ = value.toDouble();
        update();
    });
    connect(&activity_, &TypingActivity::typingChanged, this, &TypingDot::sync);
    // The first state is taken over directly, without a fade.
    lit_ = activity_.typing();
    glow_ = lit_ ? 1 : 0;
}

void TypingDot::sync() {
    const bool lit = activity_.typing();
    if (lit == lit_) {
        return;
    }
    lit_ = lit;
    fade_->stop();
    // Starting from the present glow avoids a jump when typing stops midway: a dot at 0.6 fades
    // from 0.6 to 0.
    fade_->setStartValue(glow_);
    fade_->setEndValue(lit_ ? 1.0 : 0.0);
    fade_->start();
}

void TypingDot::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QColor resting = theme.color(ColorRole::secondaryText);
    resting.setAlphaF(resting.alphaF() * 0.3f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(resting, theme.color(ColorRole::accent), glow_));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace tessul
