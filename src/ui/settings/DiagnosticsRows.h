// The eight live rows of the settings window's Diagnostics group: key-to-sound
// latency, what the output adds, the output buffer, the last render, the engine and
// the count of measured keys. They watch only the model's Measured figures, so that
// their refresh about once a second redraws nothing else.
#pragma once

#include "app/Diagnostics.h"

#include <QString>
#include <QWidget>

#include <array>
#include <utility>

namespace tessul {

class ElidedLabel;
class FormRow;
class Measured;

class DiagnosticsRows : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t rowCount = 8;
    // (label, value) of every row, in order.
    using Texts = std::array<std::pair<QString, QString>, rowCount>;

    explicit DiagnosticsRows(Measured& measured, QWidget* parent = nullptr);

    static Texts texts(const Diagnostics& diagnostics);
    // The value shown in row `index` now.
    QString value(std::size_t index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    Measured& measured_;
    std::array<FormRow*, rowCount> rows_{};
    std::array<ElidedLabel*, rowCount> values_{};
};

} // namespace tessul
