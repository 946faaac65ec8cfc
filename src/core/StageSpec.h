// How the listener hears the keyboard, independent of any board: where it sits,
// how wide the keys spread, the room and the desk mat; and the listener's choice of
// output treatment. Application-wide settings.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class Placement { desk, close };
enum class Room { dry, desk, studio, wood };
// `auto_`: the stored text is "auto".
enum class OutputKind { auto_, headphones, speakers };

template <> struct EnumTraits<Placement> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<Placement>, 2> cases = {{
        {Placement::desk, "desk", "On the desk"},
        {Placement::close, "close", "Close"},
    }};
};

template <> struct EnumTraits<Room> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<Room>, 4> cases = {{
        {Room::dry, "dry", "Dry"},
        {Room::desk, "desk", "Desk"},
        {Room::studio, "studio", "Small studio"},
        {Room::wood, "wood", "Wood room"},
    }};
};

template <> struct EnumTraits<OutputKind> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<OutputKind>, 3> cases = {{
        {OutputKind::auto_, "auto", "Automatic"},
        {OutputKind::headphones, "headphones", "Headphones"},
        {OutputKind::speakers, "speakers", "Speakers"},
    }};
};

struct StageSpec {
    Placement placement = Placement::desk;
    double distance = 0.4; // shown and edited by the Studio only; nothing audible reads it
    double width = 0.6;    // scales the layout pan, clamped to 0 ... 1 where used
    Room room = Room::dry;
    bool deskMat = true; // quieter, duller desk reflections

    bool operator==(const StageSpec&) const = default;
};

} // namespace tessul
