/*
 * Lays out one resonance as text, stepper and remove button, and keeps no copy of the mode it
 * shows. Values come in through sync, while the stepper's and the button's signals are passed
 * straight on as the row's own. A step therefore does not touch the mode here; the owner applies
 * it and calls sync again.
 */
#include "ui/studio/sounds/ResonanceRow.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Stepper.h"
#include "ui/studio/sounds/ChainTexts.h"
#include "ui/theme/NumberText.h"
#include "ui/theme/Symbols.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <cmath>

namespace tessul {

namespace {

QIcon minusIcon() {
    return Symbols::icon(Symbols::minusCircle(), Theme::instance().color(ColorRole::secondaryText),
                         14);
}

} // namespace

ResonanceRow::ResonanceRow(QWidget* parent)
    : QWidget(parent), frequency_(new ElidedLabel({}, this)), decay_(new Stepper(5, 300, 5, this)),
      remove_(new QToolButton(this)) {
    frequency_->setTextStyle(TextStyle::callout);
    frequency_->setFixedWidth(70);
    decay_->setAccessibleName(QStringLiteral("Rings"));
    // Measured with the widest text the range allows, 300 being the upper limit, so that going
    // from 95 to 100 does not shift the row.
    decay_->setMinimumWidth(QFontMetrics(textFont(TextStyle::caption))
                                .horizontalAdvance(QStringLiteral("rings 300 ms")) +
                            18);
    remove_->setAutoRaise(true);
    remove_->setFocusPolicy(Qt::NoFocus);
    remove_->setAccessibleName(QStringLiteral("Remove resonance"));
    remove_->setIcon(minusIcon());
    // The icon is drawn in the colour of the moment, so a theme change has to make a new one. With
    // the button as context, the connection ends when the button goes.
    connect(&Theme::instance(), &Theme::changed, remove_,
            [this] { remove_->setIcon(minusIcon()); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(frequency_);
    row->addWidget(decay_);
    row->addStretch(1);
    row->addWidget(remove_);

    connect(decay_, &Stepper::stepped, this, &ResonanceRow::decayStepped);
    connect(remove_, &QToolButton::clicked, this, &ResonanceRow::removePressed);
}

void ResonanceRow::sync(const DSP::Mode& mode) {
    frequency_->setText(ChainTexts::frequency(mode.frequency));
    decay_->setValue(
        mode.decayMs,
        wholeText(mode.decayMs, QStringLiteral(" ms")).prepend(QStringLiteral("rings ")));
}

} // namespace tessul
