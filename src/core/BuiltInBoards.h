// The factory boards: one board per sound pack that has a recipe, all of the same
// shape (five sounds by key class, fixed group assignments, the pack's credit).
// Rebuilt at every start, so their layer ids change from run to run.
#pragma once

#include "core/Board.h"
#include "core/KeyClass.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessul::BuiltInBoards {

struct Recipe {
    std::string name;
    std::string detail;
    std::string color; // the board's colorHex
    SwitchParts switchParts;
    BuildParts build;

    bool operator==(const Recipe&) const = default;
};

// Pack id -> recipe.
const std::map<std::string, Recipe>& recipes();

// The display order of the factory boards.
const std::vector<std::string>& order();

// The place of an id in that order; order().size() for an id not in it. Sound packs
// are listed in the same order.
std::size_t rank(std::string_view id);

// What a board needs of a pack: its id, its credit line and the library names of its
// recordings by class (a class may be missing).
struct PackDescription {
    std::string id;
    std::string credit;
    std::map<KeyClass, std::vector<std::string>> files;

    bool operator==(const PackDescription&) const = default;
};

// One board for the first pack of each id that has a recipe and regular recordings,
// in the order above.
std::vector<Board> make(const std::vector<PackDescription>& packs);

} // namespace tessul::BuiltInBoards
