/*
 * Mirrors the model's lastError: "OK" clears it in the model, and the note follows through
 * lastErrorChanged and sync().
 */
#include "ui/controls/ErrorNote.h"

#include "app/AppModel.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/WrappedLabel.h"

#include <QHBoxLayout>

namespace tessul {

ErrorNote::ErrorNote(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    text_ = new WrappedLabel({}, this);
    text_->setTextStyle(TextStyle::callout);
    text_->setRole(ColorRole::orange);
    line->addWidget(text_, 1);
    ok_ = new LinkButton(QStringLiteral("OK"), TextStyle::callout, this);
    line->addWidget(ok_, 0, Qt::AlignTop);
    connect(ok_, &LinkButton::clicked, this, [this] { model_.setLastError(std::nullopt); });
    connect(&model_, &AppModel::lastErrorChanged, this, &ErrorNote::sync);
    // Picks up an error set before the note existed.
    sync();
}

void ErrorNote::sync() {
    const auto& error = model_.lastError();
    text_->setText(error.value_or(QString()));
    setVisible(error.has_value());
    // Compared with its own flag because isVisible() is also false while the parent is hidden. One
    // error replacing another changes the text without emitting shownChanged().
    if (shown_ != error.has_value()) {
        shown_ = error.has_value();
        emit shownChanged();
    }
}

} // namespace tessul
