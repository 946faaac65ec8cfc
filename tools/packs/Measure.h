// Measured properties of one keystroke recording, the yardstick by which the
// synthesised packs are compared with real recordings and checked in the tests.
#pragma once

#include <cstddef>
#include <vector>

namespace tessul::packs {

struct Measurement {
    double peakDb = 0;     // largest |x|, dBFS
    double dcOffset = 0;   // mean of the samples, relative to the peak
    int clippedRuns = 0;   // runs of three or more samples at full scale
    double onsetMs = 0;    // first sample at 0.3 of the peak
    double peakMs = 0;     // time of the peak
    double decay60Ms = 0;  // last sample above -60 dB of the peak
    double ring40Ms = 0;   // from the loudest 5 ms to the last 5 ms within 40 dB of it
    double centroidHz = 0; // spectral centroid of the whole recording
    double above4kHz = 0;  // fraction of the energy above 4 kHz
    double lengthMs = 0;
    // Geometric over arithmetic mean of the power spectrum, 300 Hz to 12 kHz, Hann
    // window over 5 to 60 ms after the onset: near 0.5 for white noise, near 0 for a
    // few tones.
    double flatness = 0;
    double energy99Ms = 0; // from the onset until 99 % of the energy has arrived
    // The most prominent line of the tail (20 to 150 ms after the onset) above its
    // neighbourhood, taken down to its fundamental: a spring's ping.
    double pingHz = 0;

    bool operator==(const Measurement&) const = default;
};

Measurement measure(const std::vector<float>& x, int rate);

// The medians of a set of recordings' measurements, by which a pack's key class is
// compared with another's.
struct Features {
    size_t count = 0;
    double centroidHz = 0;
    double flatness = 0;
    double energy99Ms = 0;
    double ring40Ms = 0;
    double above4kHz = 0;
    double pingHz = 0;

    bool operator==(const Features&) const = default;
};

Features medianFeatures(const std::vector<Measurement>& ms);

// Largest normalised cross-correlation of two recordings, attacks lined up, over
// lags up to `maxLagMs` either side: 1 for identical recordings.
double similarity(const std::vector<float>& a, const std::vector<float>& b, int rate,
                  double maxLagMs = 0.1);

} // namespace tessul::packs
