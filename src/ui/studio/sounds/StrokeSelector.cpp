/*
 * Arranges two pills and a switch on a painted strip and turns their clicks into signals. Which
 * pill is on is decided by sync alone, which sets both from one flag, so exactly one is on
 * afterwards without a button group. The switch differs from the pills in that it flips itself on
 * a click.
 */
#include "ui/studio/sounds/StrokeSelector.h"

#include "ui/studio/sounds/MiniSwitch.h"
#include "ui/studio/sounds/PillButton.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessul {

StrokeSelector::StrokeSelector(QWidget* parent)
    : QWidget(parent), press_(new PillButton(QStringLiteral("Press"), this)),
      release_(new PillButton(QStringLiteral("Release"), this)), switch_(new MiniSwitch(this)) {
    setFixedWidth(280);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    switch_->setAccessibleName(QStringLiteral("Release on"));

    auto* releaseRow = new QHBoxLayout;
    releaseRow->setContentsMargins(0, 0, 6, 0);
    releaseRow->setSpacing(6);
    releaseRow->addWidget(release_, 1);
    releaseRow->addWidget(switch_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // Equal stretch gives both halves the same width: 280 - 4 for margins - 2 for spacing leaves
    // 137 each. In the right half the pill gets 137 - 6 - 6 - 26 = 99 beside the switch.
    row->addWidget(press_, 1);
    row->addLayout(releaseRow, 1);

    // These listen to clicked, not toggled: toggled would also fire when sync writes the state,
    // and the page would take its own update for a user's choice.
    connect(press_, &PillButton::clicked, this, &StrokeSelector::pressPicked);
    connect(release_, &PillButton::clicked, this, &StrokeSelector::releasePicked);
    connect(switch_, &MiniSwitch::clicked, this, &StrokeSelector::releaseSwitched);
}

void StrokeSelector::sync(bool release, bool hasRelease) {
    press_->setOn(!release);
    release_->setOn(release);
    // Also puts the switch back if its own flip did not match what the sound now holds.
    switch_->setChecked(hasRelease);
}

void StrokeSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::instance().color(ColorRole::quaternaryLabel);
    fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace tessul
