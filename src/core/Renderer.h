// The offline stroke renderer: works out the processing chain a stroke really gets
// from its parts and character, then mixes its layers from a sample source, runs the
// chain with seeded variation and the velocity's colour, and trims and levels the
// result. Pure functions of their arguments; any number may run at once.
#pragma once

#include "core/ChainParams.h"
#include "core/RenderJob.h"
#include "core/SampleSource.h"
#include "core/Velocity.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace tessul::Renderer {

// What bounds a rendered stroke, whatever numbers a board holds: a stroke is never
// longer than 1.5 s, and no resampling shifts by more than two octaves. A layer's
// take is made only as far as a stroke can hold it (1.5 s), and its attack is looked
// for there, so that neither a long sample nor a shift far down costs more. A
// factory stroke lasts under a second and the Studio shifts by a few semitones; a
// bank of strokes at these bounds stays within Limits::strokesPerBoard's budget.
inline constexpr std::int64_t maxStrokeSamples = 72000;
inline constexpr double maxPitchShift = 24;

struct Effective {
    ChainParams chain;
    std::vector<LayerSpec> extra; // the click, spring and rattle layers the parts call for
    bool operator==(const Effective&) const = default;
};

// The stroke's chain changed by the configured parts against the recorded parts and
// by the sound's and the board's character, clamped, with the extra part layers.
Effective effective(const RenderJob& job);

// One variant (0 or more) of the job's stroke at one velocity; empty when no layer
// can play, and when the board's numbers would make any sample infinite or not a
// number.
// The same job, velocity, variant and seed always give the same buffer.
std::vector<float> render(const RenderJob& job, Velocity velocity, std::int64_t variant,
                          const SampleSource& library, std::uint64_t seed);
// The same with the job's effective chain already worked out, for the many strokes of
// one job.
std::vector<float> render(const RenderJob& job, const Effective& effective, Velocity velocity,
                          std::int64_t variant, const SampleSource& library, std::uint64_t seed);

// Every variant (the sound's variations, 1 ... 16) at each velocity; all three
// velocities are present, empty renders left out.
std::map<Velocity, std::vector<std::vector<float>>>
renderAll(const RenderJob& job, const SampleSource& library, std::uint64_t seed);

} // namespace tessul::Renderer
