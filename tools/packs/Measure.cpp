#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace tessul::packs {
namespace {

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

} // namespace

Measurement measure(const std::vector<float>& x, int rate) {
    Measurement m;
    const double fs = rate;
    m.lengthMs = static_cast<double>(x.size()) * 1000.0 / fs;
    if (x.empty()) {
        m.peakDb = -std::numeric_limits<double>::infinity();
        return m;
    }
    double peak = 0;
    size_t peakAt = 0;
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double a = std::fabs(static_cast<double>(x[i]));
        sum += static_cast<double>(x[i]);
        if (a > peak) {
            peak = a;
            peakAt = i;
        }
    }
    m.peakDb = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    m.peakMs = static_cast<double>(peakAt) * 1000.0 / fs;
    m.dcOffset = peak > 0 ? sum / static_cast<double>(x.size()) / peak : 0;

    int run = 0;
    for (float v : x) {
        run = std::fabs(v) >= 0.9999f ? run + 1 : 0;
        if (run == 3) {
            ++m.clippedRuns;
        }
    }
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(static_cast<double>(x[i])) >= 0.3 * peak) {
            m.onsetMs = static_cast<double>(i) * 1000.0 / fs;
            break;
        }
    }
    for (size_t i = x.size(); i-- > 0;) {
        if (std::fabs(static_cast<double>(x[i])) > peak * 1e-3) {
            m.decay60Ms = static_cast<double>(i) * 1000.0 / fs;
            break;
        }
    }

    const auto block = static_cast<size_t>(rate / 200);
    std::vector<double> levels;
    for (size_t i = 0; block > 0 && i + block <= x.size(); i += block) {
        double e = 0;
        for (size_t j = i; j < i + block; ++j) {
            e += static_cast<double>(x[j]) * static_cast<double>(x[j]);
        }
        levels.push_back(e);
    }
    if (!levels.empty()) {
        const auto loudest =
            static_cast<size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
        size_t last = loudest;
        for (size_t b = loudest; b < levels.size(); ++b) {
            if (levels[b] >= levels[loudest] * 1e-4) {
                last = b;
            }
        }
        m.ring40Ms = static_cast<double>(last - loudest) * 5.0;
    }

    size_t n = 1;
    while (n < x.size()) {
        n <<= 1;
    }
    std::vector<std::complex<double>> spec(n);
    for (size_t i = 0; i < x.size(); ++i) {
        spec[i] = static_cast<double>(x[i]);
    }
    fft(spec);
    double total = 0, weighted = 0, high = 0;
    for (size_t k = 1; k <= n / 2; ++k) {
        const double f = static_cast<double>(k) * fs / static_cast<double>(n);
        const double p = std::norm(spec[k]);
        total += p;
        weighted += p * f;
        if (f > 4000.0) {
            high += p;
        }
    }
    m.centroidHz = total > 0 ? weighted / total : 0;
    m.above4kHz = total > 0 ? high / total : 0;
    return m;
}

double similarity(const std::vector<float>& a, const std::vector<float>& b, int rate,
                  double maxLagMs) {
    const auto energy = [](const std::vector<float>& x) {
        double e = 0;
        for (float v : x) {
            e += static_cast<double>(v) * static_cast<double>(v);
        }
        return e;
    };
    const double ea = energy(a), eb = energy(b);
    if (ea <= 0 || eb <= 0) {
        return ea == eb ? 1.0 : 0.0;
    }
    // Line the attacks up first, then search a few samples either side.
    const auto onset = [](const std::vector<float>& x) {
        float peak = 0;
        for (float v : x) {
            peak = std::max(peak, std::fabs(v));
        }
        long i = 0;
        while (std::fabs(x[static_cast<size_t>(i)]) < 0.3f * peak) {
            ++i;
        }
        return i;
    };
    const long shift = onset(b) - onset(a);
    const auto maxLag = static_cast<long>(maxLagMs * rate / 1000.0);
    const auto na = static_cast<long>(a.size()), nb = static_cast<long>(b.size());
    double best = 0;
    for (long lag = shift - maxLag; lag <= shift + maxLag; ++lag) {
        double s = 0;
        for (long i = std::max(0L, -lag); i < na && i + lag < nb; ++i) {
            s += static_cast<double>(a[static_cast<size_t>(i)]) *
                 static_cast<double>(b[static_cast<size_t>(i + lag)]);
        }
        best = std::max(best, s / std::sqrt(ea * eb));
    }
    return best;
}

} // namespace tessul::packs
