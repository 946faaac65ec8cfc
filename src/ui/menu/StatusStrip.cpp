#include "ui/menu/StatusStrip.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolView.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace tessul {

namespace {

constexpr int bannerPadding = 10;
constexpr double bannerRadius = 8;

struct Look {
    const char* symbol;
    QString text;
    ColorRole role;
    bool banner;
    QString button; // empty: none
};

Look lookOf(TapState state, std::optional<Silence> silence, bool noSoundServer) {
    switch (state) {
    case TapState::needsPermission:
        return {"exclamationmark.triangle.fill", QStringLiteral("Can't hear your keys"),
                ColorRole::orange, false, QStringLiteral("Fix…")};
    case TapState::needsRelaunch:
        return {"", QStringLiteral("Permission granted."), ColorRole::primaryText, false,
                QStringLiteral("Relaunch")};
    case TapState::listening:
        break;
    }
    if (noSoundServer) {
        return {"speaker.fill", QStringLiteral("No sound server"), ColorRole::orange, false, {}};
    }
    if (silence) {
        switch (*silence) {
        case Silence::micInUse:
            return {"mic.fill",
                    QStringLiteral("Silent while your microphone is on"),
                    ColorRole::primaryText,
                    true,
                    {}};
        case Silence::secureInput:
            return {"lock.fill",
                    QStringLiteral("Paused while you type a password"),
                    ColorRole::primaryText,
                    true,
                    {}};
        case Silence::recording:
            return {"waveform",
                    QStringLiteral("Quiet while recording your keyboard"),
                    ColorRole::primaryText,
                    true,
                    {}};
        case Silence::off:
            break;
        }
    }
    return {
        "checkmark.circle.fill", QStringLiteral("Listening"), ColorRole::secondaryText, false, {}};
}

} // namespace

StatusStrip::StatusStrip(QWidget* parent)
    : QWidget(parent), symbol_(new SymbolView({}, ColorRole::secondaryText, 14)),
      label_(new ElidedLabel), button_(new QPushButton) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label_->setTextStyle(TextStyle::callout);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setFont(textFont(TextStyle::callout));
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    // The signal is chosen at the click from the state last shown. In any other state, or before
    // the first show(), a click sends nothing.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (state_ == TapState::needsPermission) {
            emit fixClicked();
        } else if (state_ == TapState::needsRelaunch) {
            emit relaunchClicked();
        }
    });
}

void StatusStrip::show(TapState state, std::optional<Silence> silence, bool noSoundServer) {
    // Written on every change of the silence, the switch's included: most leave it as it is.
    if (state == state_ && silence == silence_ && noSoundServer == noSoundServer_) {
        return;
    }
    const Look look = lookOf(state, silence, noSoundServer);
    state_ = state;
    silence_ = silence;
    noSoundServer_ = noSoundServer;
    symbolName_ = look.symbol;
    const auto path = Symbols::named(look.symbol);
    symbol_->setVisible(path.has_value());
    if (path) {
        symbol_->setSymbol(*path);
    }
    symbol_->setRole(look.role);
    label_->setText(look.text);
    label_->setRole(look.role);
    button_->setText(look.button);
    button_->setVisible(!look.button.isEmpty());
    banner_ = look.banner;
    const int padding = banner_ ? bannerPadding : 0;
    layout()->setContentsMargins(padding, 0, padding, 0);
    update();
}

QString StatusStrip::text() const {
    return label_->text();
}

QString StatusStrip::buttonText() const {
    // isHidden() tells whether the button itself was hidden, so the answer also holds while the
    // whole panel is off screen.
    return button_->isHidden() ? QString() : button_->text();
}

void StatusStrip::paintEvent(QPaintEvent*) {
    if (!banner_) {
        return;
    }
    QColor fill = Theme::instance().color(ColorRole::quaternaryLabel);
    // Scales the theme's own alpha instead of replacing it: 0.2 becomes 0.1.
    fill.setAlphaF(fill.alphaF() * 0.5f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), bannerRadius, bannerRadius);
}

} // namespace tessul
