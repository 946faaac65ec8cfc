// One row of a settings form: a label at the leading side and a control or a value
// at the trailing side; or a single widget (a button, a help text) on its own.
#pragma once

#include <QWidget>

namespace tessul {

class ElidedLabel;

class FormRow : public QWidget {
    Q_OBJECT
public:
    // `trailing` may be null: a label alone.
    FormRow(const QString& label, QWidget* trailing, QWidget* parent = nullptr);
    // `only` alone: with no alignment it fills the row, else it keeps its own width.
    explicit FormRow(QWidget* only, Qt::Alignment alignment = {}, QWidget* parent = nullptr);

    ElidedLabel* label() const { return label_; }
    QWidget* trailing() const { return trailing_; }

private:
    ElidedLabel* label_ = nullptr;
    QWidget* trailing_ = nullptr;
};

} // namespace tessul
