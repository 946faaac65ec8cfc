// A board: the whole description of one keyboard sound (layout, build, stabilisers,
// character, feel, sounds, and which sound each key group and single key plays),
// with the sounds, strokes and layers it is made of. Plain values throughout.
#pragma once

#include "core/Assignment.h"
#include "core/ChainParams.h"
#include "core/Character.h"
#include "core/KeyGroup.h"
#include "core/LayerPart.h"
#include "core/LayoutID.h"
#include "core/PartsVocabulary.h"
#include "core/TypingFeel.h"
#include "core/UUID.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessul {

struct LayerSpec {
    UUID id = UUID::random();
    LayerPart part = LayerPart::bottomOut;
    // Library sample names; variant v plays samples[v mod count].
    std::vector<std::string> samples;
    double offsetMs = 0;
    double gainDb = 0;
    double pitch = 0; // semitones
    bool invert = false;
    bool muted = false;
    bool solo = false; // when any layer is solo, only solo layers render

    LayerSpec() = default;
    LayerSpec(LayerPart part_, std::vector<std::string> samples_, double offsetMs_ = 0,
              double gainDb_ = 0, double pitch_ = 0)
        : part(part_), samples(std::move(samples_)), offsetMs(offsetMs_), gainDb(gainDb_),
          pitch(pitch_) {}

    bool operator==(const LayerSpec&) const = default;
};

struct StrokeSpec {
    std::vector<LayerSpec> layers;
    bool alignAttacks = true; // shift layers so that their detected attacks coincide
    ChainParams chain;        // neutral

    StrokeSpec() = default;
    explicit StrokeSpec(std::vector<LayerSpec> layers_, ChainParams chain_ = ChainParams::neutral())
        : layers(std::move(layers_)), chain(std::move(chain_)) {}

    bool operator==(const StrokeSpec&) const = default;
};

struct SoundSpec {
    std::string id;
    std::string name;
    std::string colorHex;
    StrokeSpec press;
    std::optional<StrokeSpec> release; // absent: the sound has no release stroke
    SwitchParts switchParts;
    SwitchParts recordedAs; // the switch the recordings were made with
    Character character;
    std::int64_t variations = 12; // rendered variants per velocity

    SoundSpec() = default;
    SoundSpec(std::string id_, std::string name_, std::string colorHex_, StrokeSpec press_,
              std::optional<StrokeSpec> release_, SwitchParts switchParts_,
              Character character_ = {})
        : id(std::move(id_)), name(std::move(name_)), colorHex(std::move(colorHex_)),
          press(std::move(press_)), release(std::move(release_)), switchParts(switchParts_),
          recordedAs(switchParts_), character(character_) {}

    bool operator==(const SoundSpec&) const = default;
};

// The sound a key plays and the key and group entries combined, pointing into the
// board it was resolved on, so that the key path copies nothing. Valid while that
// board is neither changed nor destroyed.
struct ResolvedKey {
    const SoundSpec* sound = nullptr; // never null in a result of Board::resolveKey
    double gainDb = 0;
    double pitch = 0;
    std::optional<double> pan{};
    ReleaseMode release = ReleaseMode::inherit;
};

// The same as a value: the sound a key plays and the key and group entries combined.
struct KeyResolution {
    SoundSpec sound{};
    Assignment assignment{};

    bool operator==(const KeyResolution&) const = default;
};

struct Board {
    static constexpr std::int64_t schemaVersion = 1;

    std::int64_t schema = schemaVersion;
    std::string id;
    std::string name;
    std::string detail;
    std::string colorHex; // "#8E8E93"
    LayoutID layout = LayoutID::macANSI;
    BuildParts build;
    BuildParts recordedBuild; // the build the recordings were made with
    StabParts stabs;
    Character character;
    std::vector<SoundSpec> sounds; // the first is the fallback of key resolution
    std::map<KeyGroup, Assignment> groups;
    std::map<std::string, Assignment> keys; // keyed by the key code in decimal
    TypingFeel feel;
    bool releaseByDefault = false;
    bool builtIn = false;
    std::vector<std::string> credits;

    Board() = default;
    Board(std::string id_, std::string name_, std::string detail_, std::string colorHex_,
          BuildParts build_, std::vector<SoundSpec> sounds_, std::map<KeyGroup, Assignment> groups_)
        : id(std::move(id_)), name(std::move(name_)), detail(std::move(detail_)),
          colorHex(std::move(colorHex_)), build(build_), recordedBuild(build_),
          sounds(std::move(sounds_)), groups(std::move(groups_)) {}

    // The first sound with this id; absent for an absent id.
    std::optional<SoundSpec> sound(const std::optional<std::string>& id) const;

    // The sound and combined assignment of a key; absent only when there are no sounds.
    std::optional<KeyResolution> resolve(std::int64_t keyCode) const;
    // The same without copying the sound or its id.
    std::optional<ResolvedKey> resolveKey(std::int64_t keyCode) const;

    // Whether a key with this resolved assignment plays its sound's release stroke.
    bool releaseOn(const Assignment& assignment) const { return releaseOn(assignment.release); }
    bool releaseOn(ReleaseMode release) const;

    bool operator==(const Board&) const = default;
};

} // namespace tessul
