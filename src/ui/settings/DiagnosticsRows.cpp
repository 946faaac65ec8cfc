/*
 * Formats one Diagnostics snapshot into label and value pairs and shows them as form rows. texts()
 * does all the formatting; the constructor takes the labels from it once, and sync() rewrites the
 * values at each diagnosticsChanged. The position in the returned array ties a pair to its row.
 */
#include "ui/settings/DiagnosticsRows.h"

#include "app/Measured.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/FormRow.h"
#include "ui/controls/FormSection.h"
#include "ui/theme/NumberText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessul {

// The key figures need at least one measured key, the device figures need their optional set, and
// the total needs both. With a last key of 4.2 ms and a device of 10 ms the total reads "14.2 ms";
// before the first key it is a dash, while the device row already reads "10.0 ms".
DiagnosticsRows::Texts DiagnosticsRows::texts(const Diagnostics& d) {
    const bool measured = d.keys > 0;
    const QString dash = QStringLiteral("–");
    const QString unknown = QStringLiteral("unknown");
    return {{
        {QStringLiteral("Key to Tessul (last)"),
         measured ? cText("%.1f ms", d.keyToAppMillis) : QStringLiteral("type something")},
        {QStringLiteral("Key to Tessul (worst)"),
         measured ? cText("%.1f ms", d.keyToAppMaxMillis) : dash},
        {QStringLiteral("Output device adds"),
         d.deviceMillis ? cText("%.1f ms", *d.deviceMillis) : unknown},
        {QStringLiteral("Total, about"),
         measured && d.deviceMillis ? cText("%.1f ms", d.keyToAppMillis + *d.deviceMillis) : dash},
        {QStringLiteral("Output buffer"),
         d.deviceBuffer ? cText("%u frames", static_cast<unsigned>(*d.deviceBuffer)) : unknown},
        {QStringLiteral("Last full render"), cText("%.0f ms", d.lastRenderMillis)},
        {QStringLiteral("Audio engine"), d.engineRunning
                                             ? QStringLiteral("running")
                                             : QStringLiteral("paused (starts on the next key)")},
        {QStringLiteral("Keys measured"), cText("%lld", static_cast<long long>(d.keys))},
    }};
}

DiagnosticsRows::DiagnosticsRows(Measured& measured, QWidget* parent)
    : QWidget(parent), measured_(measured) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the labels are used from this snapshot; the value labels stay empty until sync() below
    // fills them.
    const Texts initial = texts(measured_.diagnostics());
    for (std::size_t i = 0; i < rowCount; ++i) {
        values_[i] = new ElidedLabel({}, this);
        values_[i]->setRole(ColorRole::secondaryText);
        values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows_[i] = new FormRow(initial[i].first, values_[i], this);
        column->addWidget(rows_[i]);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&measured_, &Measured::diagnosticsChanged, this, &DiagnosticsRows::sync);
    sync();
}

void DiagnosticsRows::sync() {
    const Texts now = texts(measured_.diagnostics());
    for (std::size_t i = 0; i < rowCount; ++i) {
        values_[i]->setText(now[i].second);
    }
}

// An index of rowCount or more throws std::out_of_range, since at() checks it.
QString DiagnosticsRows::value(std::size_t index) const {
    return values_.at(index)->text();
}

void DiagnosticsRows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FormSection::drawSeparators(painter, QList<QWidget*>(rows_.begin(), rows_.end()));
}

} // namespace tessul
