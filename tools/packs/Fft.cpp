/*
 * Computes the transform iteratively: the input is split into two reordered arrays, passes of
 * doubling block length merge them in place, and the result is copied back over the input.
 */
#include "Fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tessul::packs {

void fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    // One value is its own transform in both directions, and an empty vector has nothing to do.
    if (n < 2) {
        return;
    }
    // Real and imaginary parts apart, in bit-reversed order, so that every pass
    // walks both the data and its twiddles in plain order.
    std::vector<double> re(n), im(n);
    // j counts up with its bits mirrored, the carry moving down from the top bit: for n = 8 it
    // runs 0, 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 0, j = 0; i < n; ++i) {
        re[j] = a[i].real();
        im[j] = a[i].imag();
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
    }
    // Each twiddle straight from its angle rather than by a running product.
    const double sign = inverse ? 1.0 : -1.0;
    std::vector<double> baseRe(n / 2), baseIm(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
        const double angle =
            sign * 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        baseRe[k] = std::cos(angle);
        baseIm[k] = std::sin(angle);
    }
    std::vector<double> wr(n / 2), wi(n / 2);
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t half = len / 2;
        const size_t stride = n / len;
        // Gathers this pass's twiddles side by side: with n = 8 and len = 4, entries 0 and 2 of
        // the base table.
        for (size_t k = 0; k < half; ++k) {
            wr[k] = baseRe[k * stride];
            wi[k] = baseIm[k * stride];
        }
        for (size_t i = 0; i < n; i += len) {
            double* ur = re.data() + i;
            double* ui = im.data() + i;
            double* xr = ur + half;
            double* xi = ui + half;
            for (size_t k = 0; k < half; ++k) {
                const double vr = xr[k] * wr[k] - xi[k] * wi[k];
                const double vi = xr[k] * wi[k] + xi[k] * wr[k];
                // The upper half is written first because both results need the old ur and ui.
                xr[k] = ur[k] - vr;
                xi[k] = ui[k] - vi;
                ur[k] += vr;
                ui[k] += vi;
            }
        }
    }
    const double scale = inverse ? 1.0 / static_cast<double>(n) : 1.0;
    for (size_t i = 0; i < n; ++i) {
        a[i] = {re[i] * scale, im[i] * scale};
    }
}

} // namespace tessul::packs
