/*
 * Stacks rows without spacing and paints the panel and the hairlines behind them. Rows are also
 * listed in rowWidgets_ in the order added, which is the order drawSeparators pairs them in.
 */
#include "ui/controls/FormSection.h"

#include "ui/theme/Outline.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessul {

FormSection::FormSection(QWidget* parent) : QWidget(parent), rows_(new QVBoxLayout(this)) {
    rows_->setContentsMargins(0, 2, 0, 2);
    rows_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QWidget* FormSection::addRow(QWidget* row) {
    rows_->addWidget(row);
    rowWidgets_.append(row);
    return row;
}

void FormSection::drawSeparators(QPainter& painter, const QList<QWidget*>& rows) {
    // Hidden rows go first: of A, B and C with B hidden, one line is drawn under A and none under
    // C.
    QList<QWidget*> shown;
    for (QWidget* row : rows) {
        if (!row->isHidden()) {
            shown.append(row);
        }
    }
    painter.setPen(QPen(Theme::instance().color(ColorRole::separator), 1));
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        const QRect r = shown[i]->geometry();
        // bottom() is the last pixel row inside the rectangle: a row at 0 with height 32 gives 31
        // + 0.5 = 31.5, the middle of that pixel row.
        const double y = r.bottom() + 0.5;
        painter.drawLine(QPointF(r.left() + inset, y), QPointF(r.right() - inset + 1, y));
    }
}

void FormSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanel(painter, QRectF(rect()), 8);
    // The rounded panel needs smoothing; the straight hairlines are drawn without it to stay
    // sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawSeparators(painter, rowWidgets_);
}

} // namespace tessul
