// The discrete Fourier transform the pack maker measures recordings with and
// reverberates keystrokes through.
#pragma once

#include <complex>
#include <vector>

namespace tessul::packs {

// In place, radix 2: `a.size()` must be a power of two. The inverse is scaled by
// 1 / size, so that a transform and its inverse give the input back.
void fft(std::vector<std::complex<double>>& a, bool inverse = false);

} // namespace tessul::packs
