// Stateless signal operations on mono 48 kHz sample buffers: the biquad, the stages
// of a stroke's processing chain, and the trimming, onset and resampling steps that
// the renderer, the recorder and the import flow share. Each reads 32-bit samples
// into 64-bit floats, computes in 64-bit floats and stores 32-bit samples, except
// where a step says otherwise; any thread may call any of them at the same time.
#pragma once

#include "core/DSPMode.h"
#include "core/EnumTraits.h"
#include "core/Equalizer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace tessul::DSP {

inline constexpr double sampleRate = 48000;

// A time in milliseconds as a sample count at 48 kHz, truncated toward zero. Not a
// number counts as 0; counts beyond ±2^62 saturate, so the conversion is always
// defined.
std::int64_t samplesFromMs(double ms) noexcept;

// The largest magnitude in the buffer; 0 for an empty one.
float peakOf(std::span<const float> buffer) noexcept;

// One second-order section in transposed direct form II. The defaults pass the
// input through unchanged.
struct Biquad {
    enum class Kind { lowShelf, highShelf, peak, highPass, lowPass, bandPass };

    double b0 = 1;
    double b1 = 0;
    double b2 = 0;
    double a1 = 0; // normalised, a0 = 1
    double a2 = 0;
    double z1 = 0;
    double z2 = 0;

    Biquad() = default;
    // The cookbook coefficients; the frequency is held to 10 ... 0.49 x rate.
    // gainDb matters for the shelves and the peak only.
    Biquad(Kind kind, double frequency, double q, double gainDb, double rate);

    double process(double x) noexcept {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Filters the buffer in place; the state carries over to the next run.
    void run(std::vector<float>& buffer) noexcept;

    bool operator==(const Biquad&) const = default;
};

// High-pass (above 15 Hz), the five equaliser bands that are present and not 0 dB,
// low-pass (below 19 kHz); each stage runs over the whole buffer in turn.
void tone(std::vector<float>& buffer, const Equalizer& eq, double highPassHz, double lowPassHz);

// Raises or lowers the attack (fast envelope above slow) by attackDb and the decay
// (slow above fast) by sustainDb.
void transient(std::vector<float>& buffer, double attackDb, double sustainDb);

// Adds the ring-out of the resonances: the buffer grows by three times the longest
// decay, and the resonances peak at mix times the input's peak.
void body(std::vector<float>& buffer, const std::vector<Mode>& modes, double mix);

// From startMs on, crossfades over 2 ms into a low-passed copy that decays away.
void damping(std::vector<float>& buffer, double amount, double startMs);

// Saturation that maps full scale to full scale.
void drive(std::vector<float>& buffer, double amount);

// Sets the rms of the first 40 ms to targetDb, lowered so that the peak stays at or
// below ceilingDb.
void level(std::vector<float>& buffer, double targetDb, double ceilingDb);
// The factor that level multiplies every sample by, for a buffer whose peak is known;
// 1 when level leaves the buffer as it is.
double levelGain(std::span<const float> buffer, double targetDb, double ceilingDb, float peak);

// Cuts everything 4 ms after the last sample above floorDb (relative to the peak)
// and fades the end to 0; a buffer with nothing above the floor becomes empty.
void trimTail(std::vector<float>& buffer, double floorDb);
// The same on a buffer whose peak is known: fades the kept end in place and gives the
// length to keep.
std::size_t trimTail(std::span<float> buffer, double floorDb, float peak);

// The index of the attack: the first sample at 0.3 of the peak or more; 0 for an
// empty or silent buffer.
std::int64_t onset(const std::vector<float>& buffer);
// The same for a buffer whose peak is known.
std::int64_t onset(std::span<const float> buffer, float peak);

// A pitch-shifted copy by Catmull-Rom resampling: up shortens, down lengthens. Only
// the first `most` samples of the result are made.
std::vector<float> resample(const std::vector<float>& buffer, double semitones,
                            std::int64_t most = std::numeric_limits<std::int64_t>::max());
// How many samples resample makes of `count` samples, and the first out.size() of
// them (out.size() at most that many) written into `out`.
std::int64_t resampledLength(std::int64_t count, double semitones);
// Whether resampling `count` samples by this shift gives them back as they are: no
// shift, too few samples to interpolate, or a shift that is not a number.
inline bool keepsPitch(double semitones, std::int64_t count) noexcept {
    return semitones == 0 || count < 2 || !std::isfinite(semitones);
}
void resample(std::span<const float> buffer, double semitones, std::span<float> out);

} // namespace tessul::DSP

namespace tessul {

template <> struct EnumTraits<DSP::Biquad::Kind> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<DSP::Biquad::Kind>, 6> cases = {{
        {DSP::Biquad::Kind::lowShelf, "lowShelf", ""},
        {DSP::Biquad::Kind::highShelf, "highShelf", ""},
        {DSP::Biquad::Kind::peak, "peak", ""},
        {DSP::Biquad::Kind::highPass, "highPass", ""},
        {DSP::Biquad::Kind::lowPass, "lowPass", ""},
        {DSP::Biquad::Kind::bandPass, "bandPass", ""},
    }};
};

} // namespace tessul
