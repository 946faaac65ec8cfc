/*
 * Stores samples and a colour choice, and has waveformBars() work out the bars anew at each paint,
 * so a resize needs no bookkeeping here.
 */
#include "ui/controls/Waveform.h"

#include "ui/controls/WaveformGeometry.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace tessul {

Waveform::Waveform(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Waveform"));
}

void Waveform::setSamples(std::vector<float> samples) {
    // Comparing the samples costs one pass but spares the repaint when the same list is set again.
    if (samples == samples_) {
        return;
    }
    samples_ = std::move(samples);
    update();
}

void Waveform::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Waveform::setRole(ColorRole role) {
    // A fixed colour takes precedence in paintEvent(), so it must be cleared for the role to show.
    color_.reset();
    role_ = role;
    update();
}

void Waveform::paintEvent(QPaintEvent*) {
    const std::vector<QRectF> bars = waveformBars(samples_, width(), height());
    if (bars.empty()) {
        return;
    }
    // One path of every bar, filled once.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& bar : bars) {
        path.addRect(bar);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color_.value_or(Theme::instance().color(role_)));
}

} // namespace tessul
