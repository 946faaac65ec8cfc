#include "ui/studio/sounds/SoundHeader.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Swatch.h"
#include "ui/theme/NumberText.h"
#include "ui/theme/Symbols.h"

#include "core/Board.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessul {

namespace {

// A name field that gives its focus back when the user is done with it, so that
// the typing that follows plays keys instead of renaming the sound.
class NameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            clearFocus();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

SoundHeader::SoundHeader(QWidget* parent)
    : QWidget(parent), swatch_(new Swatch({}, 16, this)), name_(new NameField(this)),
      usage_(new ElidedLabel({}, this)), play_(new QPushButton(QStringLiteral("Play"), this)),
      more_(new QToolButton(this)), duplicate_(nullptr), delete_(nullptr) {
    swatch_->setFixedSize(16, 16);

    name_->setFrame(false);
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setFont(textFont(TextStyle::title2, QFont::DemiBold));
    name_->setAccessibleName(QStringLiteral("Name"));
    // Only a click puts the cursor here: a window that comes to the front must not
    // hand the user's typing to the name.
    name_->setFocusPolicy(Qt::ClickFocus);
    name_->setAttribute(Qt::WA_MacShowFocusRect, false);
    name_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    usage_->setTextStyle(TextStyle::caption);
    usage_->setRole(ColorRole::secondaryText);

    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    titles->addWidget(name_);
    titles->addWidget(usage_);

    play_->setFocusPolicy(Qt::NoFocus);
    // A window shortcut that lives and hides with the button: a focused text field
    // keeps its spaces, and the sound plays at once (a button's own shortcut would
    // animate a click first).
    auto* space =
        new QShortcut(QKeySequence(Qt::Key_Space), play_, nullptr, nullptr, Qt::WindowShortcut);
    connect(space, &QShortcut::activated, this, &SoundHeader::playPressed);

    auto* menu = new QMenu(more_);
    duplicate_ = menu->addAction(QStringLiteral("Duplicate"));
    delete_ = menu->addAction(QStringLiteral("Delete"));
    more_->setMenu(menu);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setAutoRaise(true);
    more_->setFocusPolicy(Qt::NoFocus);
    more_->setFixedWidth(30);
    more_->setAccessibleName(QStringLiteral("More"));
    more_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(swatch_, 0, Qt::AlignVCenter);
    row->addLayout(titles, 1);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addWidget(more_, 0, Qt::AlignVCenter);

    tintSymbols();
    connect(&Theme::instance(), &Theme::changed, this, &SoundHeader::tintSymbols);
    connect(name_, &QLineEdit::textEdited, this, &SoundHeader::renamed);
    connect(play_, &QPushButton::clicked, this, &SoundHeader::playPressed);
    connect(duplicate_, &QAction::triggered, this, &SoundHeader::duplicatePicked);
    connect(delete_, &QAction::triggered, this, &SoundHeader::deletePicked);
}

void SoundHeader::tintSymbols() {
    const Theme& theme = Theme::instance();
    play_->setIcon(Symbols::icon(Symbols::playFill(), theme.color(ColorRole::primaryText), 12));
    more_->setIcon(
        Symbols::icon(Symbols::ellipsisCircle(), theme.color(ColorRole::secondaryText), 18));
}

void SoundHeader::sync(const SoundSpec& sound, std::int64_t usedBy, bool canDelete) {
    swatch_->setHex(sound.colorHex);
    const QString name = QString::fromStdString(sound.name);
    if (name_->text() != name) {
        const QSignalBlocker quiet(name_);
        name_->setText(name);
    }
    usage_->setText(cText("Used by %lld keys", static_cast<long long>(usedBy)));
    delete_->setEnabled(canDelete);
}

} // namespace tessul
