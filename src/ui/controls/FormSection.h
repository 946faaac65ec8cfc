// One group of a settings form: its rows stacked on a rounded panel, a hairline
// between each two visible rows. A row is any widget; FormRow makes the usual
// label-and-value row.
#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace tessul {

class FormSection : public QWidget {
    Q_OBJECT
public:
    // Rows and their separators start this far in from the panel's left edge.
    static constexpr int inset = 10;

    explicit FormSection(QWidget* parent = nullptr);

    // Adds `row` under the others and returns it.
    QWidget* addRow(QWidget* row);

    // Draws the hairline under each visible row of `rows` that another visible row
    // follows, in the widget `painter` paints (the rows' parent).
    static void drawSeparators(QPainter& painter, const QList<QWidget*>& rows);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* rows_;
    QList<QWidget*> rowWidgets_;
};

} // namespace tessul
