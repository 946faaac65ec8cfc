/*
 * Splits the samples into equal stretches and turns each one's peak into a bar, scaled by the
 * loudest sample.
 */
#include "ui/controls/WaveformGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessul {

std::vector<QRectF> waveformBars(std::span<const float> samples, double width, double height) {
    std::vector<QRectF> bars;
    const std::size_t n = samples.size();
    if (n < 2) {
        return bars;
    }
    const std::size_t count =
        std::max<std::size_t>(1, width * 0.5 >= 1 ? static_cast<std::size_t>(width * 0.5) : 0);
    // A width of 100 gives 50 bars, so 1000 samples make stretches of 20. With fewer samples than
    // bars the step stays 1 and the loop stops at the last sample.
    const std::size_t step = std::max<std::size_t>(1, n / count);
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    // The floor avoids dividing by zero on silence.
    const double p = static_cast<double>(std::max(peak, 1e-4f));
    const double mid = height * 0.5;
    const double barWidth = std::max(0.5, width / static_cast<double>(count) - 0.5);
    bars.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = i * step;
        if (start >= n) {
            break;
        }
        const std::size_t end = std::min(start + step, n);
        float v = 0;
        for (std::size_t k = start; k < end; ++k) {
            v = std::max(v, std::fabs(samples[k]));
        }
        const double a = static_cast<double>(v) / p * mid;
        // At a height of 100 the loudest bar has a = 50, so it starts at 2.5 and is 95 tall; a
        // silent one keeps a height of 0.5.
        bars.emplace_back(static_cast<double>(i) * width / static_cast<double>(count),
                          mid - 0.95 * a, barWidth, std::max(0.5, 1.9 * a));
    }
    return bars;
}

} // namespace tessul
