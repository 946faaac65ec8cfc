// A row of vertical peak bars of a list of samples, in one colour, filling whatever
// size its caller gives it; the space between the bars shows what lies behind.
#pragma once

#include "ui/theme/Theme.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

namespace tessul {

class Waveform : public QWidget {
    Q_OBJECT
public:
    explicit Waveform(QWidget* parent = nullptr);

    void setSamples(std::vector<float> samples);
    const std::vector<float>& samples() const { return samples_; }
    // A fixed colour (a sound's own), or a colour role of the theme.
    void setColor(const QColor& color);
    void setRole(ColorRole role);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<float> samples_;
    std::optional<QColor> color_;
    ColorRole role_ = ColorRole::secondaryText;
};

} // namespace tessul
