// How each keyboard part changes the sound: the effect of a whole switch or a whole
// build, the body resonances of a build, and the level of the stabiliser rattle.
// The tables are fixed in code; every function is pure.
#pragma once

#include "core/DSPMode.h"
#include "core/PartEffect.h"
#include "core/PartsVocabulary.h"

#include <optional>
#include <vector>

namespace tessul::Parts {

PartEffect effect(const SwitchParts& parts);
PartEffect effect(const BuildParts& parts);

// The case material's modes, then the plate's.
std::vector<DSP::Mode> modes(const BuildParts& parts);

// The level in dB of the rattle layer; none for a rattle of 0.01 or less.
std::optional<double> rattleDb(const StabParts& stabs);

} // namespace tessul::Parts
