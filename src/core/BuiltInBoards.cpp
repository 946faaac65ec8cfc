/*
 * Turns recorded sample packs into ready-made boards by joining each pack's sample lists with a
 * fixed recipe of name, colour, switch and build parts. A pack is matched to its recipe by id, its
 * key classes become five sounds, and the key groups are then pointed at those sounds by their
 * string ids, so both sets of ids have to agree. The recipe table and the display order are
 * separate constants built on first use, and the finished boards are sorted by that order rather
 * than by the order of the packs.
 */
#include "core/BuiltInBoards.h"

#include <algorithm>
#include <set>

namespace tessul::BuiltInBoards {

namespace {

// An empty list counts as absent, so callers have one null check for both cases. The pointer
// refers into `pack` and holds only while its `files` stay unchanged.
const std::vector<std::string>* listOf(const PackDescription& pack, KeyClass cls) {
    auto it = pack.files.find(cls);
    if (it == pack.files.end() || it->second.empty()) {
        return nullptr;
    }
    return &it->second;
}

// Builds a press stroke from a single bottom-out layer over a neutral chain; `pitch` goes into
// that layer, not into the key assignment.
SoundSpec makeSound(std::string id, std::string name, std::string color,
                    const std::vector<std::string>& samples, double pitch, Character character,
                    const SwitchParts& switchParts) {
    StrokeSpec press({LayerSpec(LayerPart::bottomOut, samples, 0, 0, pitch)},
                     ChainParams::neutral());
    SoundSpec sound(std::move(id), std::move(name), std::move(color), std::move(press),
                    std::nullopt, switchParts, character);
    // One variation per sample, held between 4 and 12: 2 samples give 4, 7 give 7 and 30 give 12.
    // The lower bound is applied first, so an empty list would also give 4.
    sound.variations = std::min<std::int64_t>(
        std::max<std::int64_t>(static_cast<std::int64_t>(samples.size()), 4), 12);
    return sound;
}

} // namespace

// The keys are the pack ids that `make` accepts. An id added here also belongs in `order`, or its
// board sorts after all the listed ones.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = [] {
        auto sw = [](SwitchType type, Housing housing, Lube lube) {
            return SwitchParts{type, housing, lube, Spring::standard, false};
        };
        auto build = [](CaseMaterial c, Plate p, Mount m, std::set<Foam> foams, KeycapMaterial k,
                        KeycapProfile profile) { return BuildParts{c, p, m, foams, k, profile}; };
        using CM = CaseMaterial;
        using KM = KeycapMaterial;
        using KP = KeycapProfile;
        std::map<std::string, Recipe> t;
        t["deep"] = {"Deep", "Rounded and low, like a heavy custom board", "#5E5CE6",
                     sw(SwitchType::linear, Housing::nylon, Lube::light),
                     build(CM::plastic, Plate::none, Mount::tray, {}, KM::pbt, KP::oem)};
        t["soft"] = {"Soft", "Quiet and gentle, good for long sessions", "#30D158",
                     sw(SwitchType::tactile, Housing::nylon, Lube::light),
                     build(CM::plastic, Plate::polycarbonate, Mount::gasket, {Foam::caseFoam},
                           KM::pbt, KP::cherry)};
        t["plastic"] = {"Plasticky", "A classic office keyboard", "#63E6E2",
                        sw(SwitchType::linear, Housing::polycarbonate, Lube::none),
                        build(CM::plastic, Plate::none, Mount::tray, {}, KM::abs, KP::lowProfile)};
        t["metal"] = {"Metallic", "An electric typewriter", "#FFD60A",
                      sw(SwitchType::clicky, Housing::pom, Lube::none),
                      build(CM::aluminium, Plate::brass, Mount::top, {}, KM::abs, KP::sa)};
        t["clicky"] = {"Clicky", "A sharp click on every key", "#FF375F",
                       sw(SwitchType::clicky, Housing::nylon, Lube::none),
                       build(CM::plastic, Plate::aluminium, Mount::top, {}, KM::pbt, KP::cherry)};
        t["spring"] = {"Buckling Spring", "A loud spring under every key", "#BF5AF2",
                       sw(SwitchType::clicky, Housing::nylon, Lube::none),
                       build(CM::plastic, Plate::aluminium, Mount::top, {}, KM::pbt, KP::oem)};
        return t;
    }();
    return table;
}

const std::vector<std::string>& order() {
    static const std::vector<std::string> ids = {"deep",  "soft",   "plastic",
                                                 "metal", "clicky", "spring"};
    return ids;
}

// An id that is not listed gets the length of the list, 6, and so ranks behind every listed one,
// whose ranks run from 0 to 5.
std::size_t rank(std::string_view id) {
    const auto& ids = order();
    return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

std::vector<Board> make(const std::vector<PackDescription>& packs) {
    std::vector<Board> boards;
    // A second pack of an id that already made a board would give a second board with
    // that id; a pack that made none blocks nothing.
    std::set<std::string> made;
    for (const auto& pack : packs) {
        auto recipe = recipes().find(pack.id);
        const auto* regular = listOf(pack, KeyClass::regular);
        // The insert stands last because it has a side effect: it runs only once the recipe and
        // the regular samples are known to exist, so a skipped pack does not claim its id.
        if (recipe == recipes().end() || !regular || !made.insert(pack.id).second) {
            continue;
        }
        const Recipe& r = recipe->second;
        // Classes without samples of their own borrow the regular ones. The explicit reference
        // return type avoids copying the list on each call.
        auto pool = [&](KeyClass cls) -> const std::vector<std::string>& {
            const auto* list = listOf(pack, cls);
            return list ? *list : *regular;
        };
        Character space;
        // The changed size applies only when the space bar has to borrow the regular samples; a
        // pack with its own space samples keeps the default character.
        if (!listOf(pack, KeyClass::space)) {
            space.size = 0.6;
        }
        std::vector<SoundSpec> sounds;
        sounds.push_back(
            makeSound("keys", r.name + " keys", "#0A84FF", *regular, 0, {}, r.switchParts));
        sounds.push_back(makeSound("mods", "Modifiers", "#BF5AF2", pool(KeyClass::modifier), -1, {},
                                   r.switchParts));
        sounds.push_back(makeSound("space", "Space bar", "#FFD60A", pool(KeyClass::space), 0, space,
                                   r.switchParts));
        sounds.push_back(
            makeSound("enter", "Enter", "#63E6E2", pool(KeyClass::enter), 0, {}, r.switchParts));
        sounds.push_back(makeSound("back", "Backspace", "#30D158", pool(KeyClass::backspace), 0, {},
                                   r.switchParts));

        std::map<KeyGroup, Assignment> groups;
        // Every group starts on the general sound, so a group not named below still has an
        // assignment. The lines that follow overwrite whole entries.
        for (KeyGroup g : allCases<KeyGroup>()) {
            groups[g] = Assignment{.sound = "keys"};
        }
        groups[KeyGroup::modifiers] = Assignment{.sound = "mods", .gainDb = -2};
        groups[KeyGroup::space] = Assignment{.sound = "space"};
        groups[KeyGroup::enter] = Assignment{.sound = "enter"};
        groups[KeyGroup::backspace] = Assignment{.sound = "back"};
        groups[KeyGroup::arrows] = Assignment{.sound = "keys", .gainDb = -2};
        // Arrows and function keys reuse the general sound and differ only by gain and pitch in
        // the assignment, which needs no further sound.
        groups[KeyGroup::function] = Assignment{.sound = "keys", .gainDb = -3, .pitch = 0.5};

        // `sounds` and `groups` are given up here, while the recipe's fields are copied, since the
        // table is shared by all calls.
        Board board(pack.id, r.name, r.detail, r.color, r.build, std::move(sounds),
                    std::move(groups));
        board.builtIn = true;
        board.credits = {pack.credit};
        boards.push_back(std::move(board));
    }
    // Packs given as "spring", "deep" come out as "deep" (rank 0), then "spring" (rank 5).
    std::stable_sort(boards.begin(), boards.end(),
                     [](const Board& a, const Board& b) { return rank(a.id) < rank(b.id); });
    return boards;
}

} // namespace tessul::BuiltInBoards
