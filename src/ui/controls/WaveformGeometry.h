// Where the waveform view puts its bars: a pure function of the samples and the
// canvas size, so that the picture's geometry is pinned without looking at pixels.
#pragma once

#include <QRectF>

#include <span>
#include <vector>

namespace tessul {

// One bar every 2 points, each the peak of its stretch of samples, centred on the
// mid-line and scaled so that the loudest sample of all covers 95 % of the height.
std::vector<QRectF> waveformBars(std::span<const float> samples, double width, double height);

} // namespace tessul
