// The short part samples that the extra click, spring and rattle layers play, made
// from pack recordings by filtering and gating them. The sample library stores them
// under the three names below.
#pragma once

#include <string_view>
#include <vector>

namespace tessul::PartSamples {

inline constexpr std::string_view clickName = "part/click";
inline constexpr std::string_view springName = "part/spring";
inline constexpr std::string_view rattleName = "part/rattle";

// The first `ms` of the buffer, faded out over at most 6 ms and scaled to a peak of
// 0.5.
std::vector<float> gate(const std::vector<float>& buffer, double ms);

std::vector<float> click(const std::vector<float>& recording);
std::vector<float> spring(const std::vector<float>& recording);
std::vector<float> rattle(const std::vector<float>& recording);

} // namespace tessul::PartSamples
