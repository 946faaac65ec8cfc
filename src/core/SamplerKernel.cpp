/*
 * Adds a stretch of one voice to two output channels, reading the sample at fractional positions.
 * mix() hands the run to pick(), which turns its far-ear and filter settings into one of five
 * specialised loops, so that choice is made once per call. The wide loop takes blocks of eight
 * frames and leaves the remainder to the generic loop. The filter's memory stays with the caller
 * in farState, so consecutive stretches of a filtered voice must be mixed in order.
 */
#include "core/SamplerKernel.h"

#if defined(__x86_64__) && defined(__GNUC__)
// Without this macro supported() refuses the wide build, and mix() takes the generic loop whatever
// build it is given.
#define TESSUL_KERNEL_V3 1
#include <immintrin.h>
#endif

namespace tessul::SamplerKernel {
namespace {

// Four-point Catmull-Rom interpolation at x, all four neighbours in range.
[[gnu::always_inline]] inline float interpolate(const float* data, double x) noexcept {
    // Truncation rounds down here because positions are at least 1. Position 5.25 gives n = 5 and
    // t = 0.25 and reads data[4] to data[7], hence the upper limit of length - 2.
    const auto n = static_cast<std::int64_t>(x);
    // The whole part is taken off in double: a float deep in a long sample would have few bits
    // left for the fraction.
    const auto t = static_cast<float>(x - static_cast<double>(n));
    const float* q = data + (n - 1);
    const float xm1 = q[0];
    const float x0 = q[1];
    const float x1 = q[2];
    const float x2 = q[3];
    // The cubic passes through x0 at t = 0 and x1 at t = 1. Neighbours 0, 0, 1, 1 at t = 0.5 give
    // c1 = 0.5, c2 = 1.5, c3 = -1 and the result 0.5.
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 1.5f * (x0 - x1) + 0.5f * (x2 - xm1);
    return x0 + ((c3 * t + c2) * t + c1) * t;
}

// Specialised by ear and filter, so that the loop holds no decision at all.
template <int Ear, bool Lowpass>
void mixGeneric(const Run& run, std::int64_t from, std::int64_t to, float& farState, float* left,
                float* right) noexcept {
    // Copies in registers: the output stores could otherwise alias the fields.
    const float* const data = run.data;
    const double p0 = run.p0;
    const double rate = run.rate;
    const double itd = run.itd;
    const float gainLeft = run.gainLeft;
    const float gainRight = run.gainRight;
    const float a = run.farLowpass;
    float state = farState;
    // The frame index as a double, counted up exactly, saves a conversion per frame.
    double kd = static_cast<double>(from);
    for (std::int64_t k = from; k < to; ++k, kd += 1.0) {
        const double p = p0 + kd * rate;
        const float s = interpolate(data, p);
        if constexpr (Ear == 0) {
            // Added to what the buffer already holds, so that voices sum; the buffer needs valid
            // contents beforehand.
            left[k] += gainLeft * s;
            right[k] += gainRight * s;
        } else {
            float d = interpolate(data, p - itd);
            if constexpr (Lowpass) {
                // Equals (1 - a) * state + a * d, the recurrence lowpass8() unrolls. With a =
                // 0.25, state 0 and a steady input of 1 it gives 0.25, then 0.4375.
                state += a * (d - state);
                d = state;
            }
            if constexpr (Ear == 1) {
                left[k] += gainLeft * d;
                right[k] += gainRight * s;
            } else {
                left[k] += gainLeft * s;
                right[k] += gainRight * d;
            }
        }
    }
    farState = state;
}

#ifdef TESSUL_KERNEL_V3

// The helpers carry the same target as mixV3(), since a forced inline fails to compile when the
// caller lacks the callee's instruction set.
#define TESSUL_V3 [[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline

// Eight frames' interpolation at the positions pa (frames 0-3) and pb (4-7). Each
// frame's four neighbours are one unaligned load; a transpose turns the eight loads
// into the four neighbour vectors, which is cheaper than four gathers.
TESSUL_V3 __m256 interpolate8(const float* data, __m256d pa, __m256d pb) noexcept {
    // Converts to 32-bit integers; a position beyond that range would become a large negative
    // index and the loads below would miss the sample.
    const __m128i na = _mm256_cvttpd_epi32(pa);
    const __m128i nb = _mm256_cvttpd_epi32(pb);
    const __m128 ta = _mm256_cvtpd_ps(_mm256_sub_pd(pa, _mm256_cvtepi32_pd(na)));
    const __m128 tb = _mm256_cvtpd_ps(_mm256_sub_pd(pb, _mm256_cvtepi32_pd(nb)));
    const __m256 t = _mm256_set_m128(tb, ta);
    alignas(32) std::int32_t n[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(n), _mm256_set_m128i(nb, na));
    const auto at = [data, &n](int k) { return _mm_loadu_ps(data + (n[k] - 1)); };
    // Frame k is paired with frame k + 4 because the unpacks and shuffles work within each 128-bit
    // half; the results then come out in frame order 0 to 7.
    const __m256 a0 = _mm256_set_m128(at(4), at(0));
    const __m256 a1 = _mm256_set_m128(at(5), at(1));
    const __m256 a2 = _mm256_set_m128(at(6), at(2));
    const __m256 a3 = _mm256_set_m128(at(7), at(3));
    const __m256 lo01 = _mm256_unpacklo_ps(a0, a1);
    const __m256 hi01 = _mm256_unpackhi_ps(a0, a1);
    const __m256 lo23 = _mm256_unpacklo_ps(a2, a3);
    const __m256 hi23 = _mm256_unpackhi_ps(a2, a3);
    const __m256 xm1 = _mm256_shuffle_ps(lo01, lo23, 0x44);
    const __m256 x0 = _mm256_shuffle_ps(lo01, lo23, 0xee);
    const __m256 x1 = _mm256_shuffle_ps(hi01, hi23, 0x44);
    const __m256 x2 = _mm256_shuffle_ps(hi01, hi23, 0xee);
    const __m256 half = _mm256_set1_ps(0.5f);
    // The same polynomial as interpolate(), but fused steps round less often, so the last bits can
    // differ from the generic loop.
    const __m256 c1 = _mm256_mul_ps(half, _mm256_sub_ps(x1, xm1));
    const __m256 c2 = _mm256_fnmadd_ps(
        half, x2,
        _mm256_fmadd_ps(_mm256_set1_ps(2.0f), x1, _mm256_fnmadd_ps(_mm256_set1_ps(2.5f), x0, xm1)));
    const __m256 c3 = _mm256_fmadd_ps(half, _mm256_sub_ps(x2, xm1),
                                      _mm256_mul_ps(_mm256_set1_ps(1.5f), _mm256_sub_ps(x0, x1)));
    return _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(c3, t, c2), t, c1), t, x0);
}

// The far ear's one-pole filter y[k] = b y[k-1] + a x[k] over eight frames at once:
// a prefix scan in three steps, then the previous output carried in with b^(k+1).
struct Scan {
    __m256 a;
    __m256 b1;
    __m256 b2;
    __m256 b4;
    __m256 carryPowers; // b^1 ... b^8
};

TESSUL_V3 __m256 lowpass8(const Scan& scan, __m256 x, __m256& carry) noexcept {
    const __m256 zero = _mm256_setzero_ps();
    __m256 y = _mm256_mul_ps(scan.a, x);
    // Shifts y up one frame with zero moved in. Lane 3 then holds a(x3 + b x2), and the two-frame
    // step adds b^2 times lane 1, a(x1 + b x0).
    const __m256 by1 = _mm256_blend_ps(
        _mm256_permutevar8x32_ps(y, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6)), zero, 0x01);
    y = _mm256_fmadd_ps(scan.b1, by1, y);
    const __m256 by2 = _mm256_blend_ps(
        _mm256_permutevar8x32_ps(y, _mm256_setr_epi32(0, 0, 0, 1, 2, 3, 4, 5)), zero, 0x03);
    y = _mm256_fmadd_ps(scan.b2, by2, y);
    // Control 0x08 clears the low half and moves the old low half up, a shift by four frames.
    const __m256 by4 = _mm256_permute2f128_ps(y, y, 0x08);
    y = _mm256_fmadd_ps(scan.b4, by4, y);
    y = _mm256_fmadd_ps(scan.carryPowers, carry, y);
    // The last output fills all lanes, ready to be scaled by carryPowers in the next block.
    carry = _mm256_permutevar8x32_ps(y, _mm256_set1_epi32(7));
    return y;
}

template <int Ear, bool Lowpass>
[[gnu::target("arch=x86-64-v3")]] void mixV3(const Run& run, std::int64_t from, std::int64_t to,
                                             float& farState, float* left, float* right) noexcept {
    const float* const data = run.data;
    const __m256d p0 = _mm256_set1_pd(run.p0);
    const __m256d rate = _mm256_set1_pd(run.rate);
    const __m256d itd = _mm256_set1_pd(run.itd);
    const __m256 gainLeft = _mm256_set1_ps(run.gainLeft);
    const __m256 gainRight = _mm256_set1_ps(run.gainRight);
    const __m256d lanes = _mm256_setr_pd(0, 1, 2, 3);
    const __m256d four = _mm256_set1_pd(4);

    // Stays zero and unread without a filter; carry then brings farState through unchanged.
    Scan scan{};
    __m256 carry = _mm256_set1_ps(farState);
    if constexpr (Lowpass) {
        const float a = run.farLowpass;
        const float b = 1.0f - a;
        float powers[8];
        float p = 1.0f;
        for (float& power : powers) {
            p *= b;
            power = p;
        }
        // powers[i] is b^(i+1), so indices 1 and 3 are b^2 and b^4. For a = 0.5 these are 0.25 and
        // 0.0625.
        scan = Scan{_mm256_set1_ps(a), _mm256_set1_ps(b), _mm256_set1_ps(powers[1]),
                    _mm256_set1_ps(powers[3]), _mm256_loadu_ps(powers)};
    }

    std::int64_t k = from;
    // For frames 0 to 20 this mixes 0-7 and 8-15, and mixGeneric() takes 16-19. A range shorter
    // than eight goes there whole.
    for (; k + 8 <= to; k += 8) {
        // Built afresh from k in each block, so no rounding error builds up along the run.
        const __m256d ka = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(k)), lanes);
        // k * rate is exact (a float rate times an index below 2^29), so the fused
        // form rounds as the generic build's p0 + k * rate does.
        const __m256d pa = _mm256_fmadd_pd(ka, rate, p0);
        const __m256d pb = _mm256_fmadd_pd(_mm256_add_pd(ka, four), rate, p0);
        const __m256 s = interpolate8(data, pa, pb);
        __m256 l = _mm256_loadu_ps(left + k);
        __m256 r = _mm256_loadu_ps(right + k);
        if constexpr (Ear == 0) {
            l = _mm256_fmadd_ps(gainLeft, s, l);
            r = _mm256_fmadd_ps(gainRight, s, r);
        } else {
            __m256 d = interpolate8(data, _mm256_sub_pd(pa, itd), _mm256_sub_pd(pb, itd));
            if constexpr (Lowpass) {
                d = lowpass8(scan, d, carry);
            }
            if constexpr (Ear == 1) {
                l = _mm256_fmadd_ps(gainLeft, d, l);
                r = _mm256_fmadd_ps(gainRight, s, r);
            } else {
                l = _mm256_fmadd_ps(gainLeft, s, l);
                r = _mm256_fmadd_ps(gainRight, d, r);
            }
        }
        _mm256_storeu_ps(left + k, l);
        _mm256_storeu_ps(right + k, r);
    }
    // All lanes of carry are equal, so the lowest one is the filter state the remaining frames
    // continue from.
    float state = _mm256_cvtss_f32(carry);
    // The rest runs on the baseline instruction set.
    _mm256_zeroupper();
    mixGeneric<Ear, Lowpass>(run, k, to, state, left, right);
    farState = state;
}

#undef TESSUL_V3

#endif

using Loop = void (*)(const Run&, std::int64_t, std::int64_t, float&, float*, float*) noexcept;

// Plain stereo ignores farLowpass, and a farEar other than 0 or 1 counts as right. farEar 2 with
// farLowpass 0.3 picks <2, true>.
template <template <int, bool> class Pick> Loop pick(const Run& run) noexcept {
    if (run.farEar == 0) {
        return Pick<0, false>::loop;
    }
    const bool lowpass = run.farLowpass > 0.0f;
    if (run.farEar == 1) {
        return lowpass ? Pick<1, true>::loop : Pick<1, false>::loop;
    }
    return lowpass ? Pick<2, true>::loop : Pick<2, false>::loop;
}

// Wraps the function template in a class template, because only the latter can be passed to pick()
// as a template argument.
template <int Ear, bool Lowpass> struct Generic {
    static constexpr Loop loop = &mixGeneric<Ear, Lowpass>;
};
#ifdef TESSUL_KERNEL_V3
template <int Ear, bool Lowpass> struct V3 { static constexpr Loop loop = &mixV3<Ear, Lowpass>; };
#endif

} // namespace

bool supported(Build build) noexcept {
    switch (build) {
    case Build::generic:
        return true;
    case Build::x86_64_v3:
#ifdef TESSUL_KERNEL_V3
        // Fills the processor data the builtin reads, which matters if this runs before static
        // constructors have.
        __builtin_cpu_init();
#ifdef __clang__
        // Clang's builtin knows no level names: the features the loop uses.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
               __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
        return __builtin_cpu_supports("x86-64-v3");
#endif
#else
        return false;
#endif
    }
    // Reached only by a value outside the enum.
    return false;
}

// The processor is checked on the first call only; initialising the static is thread-safe, and
// later calls return the stored answer.
Build fastest() noexcept {
    static const Build best = supported(Build::x86_64_v3) ? Build::x86_64_v3 : Build::generic;
    return best;
}

// Does not test the processor itself: the caller must pass a build that supported() accepts, or
// the wide loop stops on an illegal instruction. An empty range changes neither the outputs nor
// farState.
void mix(Build build, const Run& run, std::int64_t from, std::int64_t to, float& farState,
         float* left, float* right) noexcept {
#ifdef TESSUL_KERNEL_V3
    if (build == Build::x86_64_v3) {
        pick<V3>(run)(run, from, to, farState, left, right);
        return;
    }
#else
    (void)build;
#endif
    pick<Generic>(run)(run, from, to, farState, left, right);
}

} // namespace tessul::SamplerKernel
