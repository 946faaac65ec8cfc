// The Studio's key selection and the sound and assignment operations on the current
// board. Every change is one board edit.
#include "app/AppModel.h"

#include "core/KeySet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace tessul {

namespace {

// The colours new sounds take in turn.
constexpr std::array<const char*, 8> palette = {"#0A84FF", "#BF5AF2", "#FFD60A", "#63E6E2",
                                                "#30D158", "#FF375F", "#5E5CE6", "#64D2FF"};

// The number of sounds picks the colour and wraps after eight: a board with 3 sounds gives
// "#63E6E2", one with 8 starts again at "#0A84FF". Callers ask before they add the new sound, so
// the count is the new sound's own index.
std::string colourFor(const Board& board) {
    return palette[board.sounds.size() % palette.size()];
}

bool hasSound(const Board& board, const std::string& id) {
    return std::any_of(board.sounds.begin(), board.sounds.end(),
                       [&](const SoundSpec& s) { return s.id == id; });
}

// The sound a key plays on the board; empty when the board has none.
std::string soundOf(const Board& board, std::int64_t code) {
    const auto r = board.resolveKey(code);
    return r ? r->sound->id : std::string();
}

} // namespace

std::string AppModel::newSoundID() const {
    // A board read from a file may already hold any id: draw again while it is taken.
    for (;;) {
        std::string id = "sound-" + UUID::random().text().substr(0, 6);
        std::transform(id.begin(), id.end(), id.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!hasSound(board_, id)) {
            return id;
        }
    }
}

// Codes come out in layout order, and layout keys without a code are skipped, so the result may be
// empty. When a sound is selected, a key belongs by what it resolves to on the current board, not
// by an entry of its own, so the answer can change after an edit.
std::vector<std::int64_t> AppModel::selectedKeys() const {
    std::vector<std::int64_t> out;
    for (const LayoutKey& key : layoutOf(board_.layout).keys) {
        if (!key.code) {
            continue;
        }
        const std::int64_t code = *key.code;
        const bool covered = std::visit(
            [&](const auto& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, KeyGroup>) {
                    return keyGroupOf(code) == s;
                } else if constexpr (std::is_same_v<S, KeySelection::Keys>) {
                    return s.contains(code);
                } else if constexpr (std::is_same_v<S, KeySelection::Sound>) {
                    const auto r = board_.resolveKey(code);
                    return r && r->sound->id == s.id;
                } else if constexpr (std::is_same_v<S, KeySelection::All>) {
                    return true;
                } else {
                    // Whatever alternative is left stands for the keys of the stabilised set.
                    return KeySet::stabilised().contains(code);
                }
            },
            selection_.value);
        if (covered) {
            out.push_back(code);
        }
    }
    return out;
}

// A group selection shows the group's own entry. Any other selection shows the entry of its first
// key in layout order, even if the other keys differ. A missing entry reads as a default
// Assignment; nothing is resolved or inherited here.
Assignment AppModel::currentAssignment() const {
    if (const KeyGroup* g = selection_.asGroup()) {
        const auto it = board_.groups.find(*g);
        return it == board_.groups.end() ? Assignment() : it->second;
    }
    const std::vector<std::int64_t> codes = selectedKeys();
    if (codes.empty()) {
        return Assignment();
    }
    const auto it = board_.keys.find(std::to_string(codes.front()));
    return it == board_.keys.end() ? Assignment() : it->second;
}

std::vector<SoundSpec> AppModel::selectedSounds() const {
    std::set<std::string> ids;
    for (const std::int64_t code : selectedKeys()) {
        if (std::string id = soundOf(board_, code); !id.empty()) {
            ids.insert(std::move(id));
        }
    }
    // Walking the board's list gives board order instead of the set's id order, and `taken` lets
    // only the first of several sounds with the same id through.
    std::vector<SoundSpec> out;
    std::set<std::string> taken;
    for (const SoundSpec& s : board_.sounds) {
        if (ids.contains(s.id) && taken.insert(s.id).second) {
            out.push_back(s);
        }
    }
    return out;
}

// Counts keys of the board's layout by the sound they resolve to, so a key that gets the sound
// through its group counts as well, while an entry for a code outside the layout does not.
std::int64_t AppModel::usage(const std::string& soundID) const {
    std::int64_t count = 0;
    for (const LayoutKey& key : layoutOf(board_.layout).keys) {
        if (key.code && soundOf(board_, *key.code) == soundID) {
            ++count;
        }
    }
    return count;
}

// A group selection changes the one group entry and leaves the keys' own entries alone; other
// selections change an entry for each selected key. The change is applied to a copy of the
// existing entry, or to a default one, so fields it does not touch survive.
void AppModel::assign(const AssignmentChange& change) {
    if (const KeyGroup* g = selection_.asGroup()) {
        const KeyGroup group = *g;
        edit([&](Board& b) {
            const auto it = b.groups.find(group);
            Assignment e = it == b.groups.end() ? Assignment() : it->second;
            change(e);
            b.groups[group] = e;
        });
        return;
    }
    // Resolved before the edit starts: with a sound selected, changing the first key's sound could
    // otherwise alter which keys are still covered.
    const std::vector<std::int64_t> codes = selectedKeys();
    edit([&](Board& b) {
        for (const std::int64_t code : codes) {
            const std::string k = std::to_string(code);
            const auto it = b.keys.find(k);
            Assignment e = it == b.keys.end() ? Assignment() : it->second;
            change(e);
            b.keys[k] = e;
        }
    });
}

// Works on the given key whatever is selected, and replaces only the sound; the rest of the key's
// entry is kept.
void AppModel::assignSound(const std::string& soundID, std::int64_t keyCode) {
    edit([&](Board& b) {
        const std::string k = std::to_string(keyCode);
        const auto it = b.keys.find(k);
        Assignment e = it == b.keys.end() ? Assignment() : it->second;
        e.sound = soundID;
        b.keys[k] = e;
    });
}

void AppModel::resetSelection() {
    // Both the keys and the group are taken as values before the edit, since the erasures below
    // can change what the selection covers.
    const std::vector<std::int64_t> codes = selectedKeys();
    const KeyGroup* g = selection_.asGroup();
    const std::optional<KeyGroup> group = g ? std::optional(*g) : std::nullopt;
    edit([&](Board& b) {
        if (group) {
            const auto it = b.groups.find(*group);
            Assignment fresh;
            // A group keeps its sound through a reset; only its other settings return to their
            // defaults. The keys below lose their whole entry, sound included.
            fresh.sound = it == b.groups.end() ? std::nullopt : it->second.sound;
            b.groups[*group] = fresh;
        }
        for (const std::int64_t code : codes) {
            b.keys.erase(std::to_string(code));
        }
    });
}

void AppModel::addSound(const std::string& name, const std::vector<std::string>& samples) {
    const std::string id = newSoundID();
    const SwitchParts linear{SwitchType::linear, Housing::nylon, Lube::none, Spring::standard,
                             false};
    SoundSpec sound(id, name, colourFor(board_),
                    StrokeSpec({LayerSpec(LayerPart::bottomOut, samples)}, ChainParams::neutral()),
                    std::nullopt, linear);
    if (!edit([&](Board& b) { b.sounds.push_back(sound); })) {
        return;
    }
    setEditingSoundID(id);
    setEditingRelease(false);
    setStudioTab(StudioTab::sounds);
    refreshEditorWave();
}

void AppModel::duplicateSoundFromSelection() {
    const std::vector<SoundSpec> chosen = selectedSounds();
    if (chosen.empty() && board_.sounds.empty()) {
        return;
    }
    SoundSpec copy = chosen.empty() ? board_.sounds.front() : chosen.front();
    copy.id = newSoundID();
    copy.name += " variant";
    copy.colorHex = colourFor(board_);
    if (!edit([&](Board& b) { b.sounds.push_back(copy); })) {
        return;
    }
    // Right after the edit above, so both are one undo step.
    assign([&](Assignment& a) { a.sound = copy.id; });
    setEditingSoundID(copy.id);
    setEditingRelease(false);
    setStudioTab(StudioTab::sounds);
    refreshEditorWave();
}

void AppModel::duplicateSound() {
    const auto open = board_.sound(editingSoundID_);
    if (!open) {
        return;
    }
    SoundSpec copy = *open;
    copy.id = newSoundID();
    copy.name += " copy";
    if (!edit([&](Board& b) { b.sounds.push_back(copy); })) {
        return;
    }
    setEditingSoundID(copy.id);
    refreshEditorWave();
}

void AppModel::deleteSound(const std::string& soundID) {
    // Counting sounds would not do: a board from a file may hold two with this id,
    // and deleting both would leave none to fall back to.
    const bool another = std::any_of(board_.sounds.begin(), board_.sounds.end(),
                                     [&](const SoundSpec& s) { return s.id != soundID; });
    if (!another || !hasSound(board_, soundID)) {
        return;
    }
    edit([&](Board& b) {
        std::erase_if(b.sounds, [&](const SoundSpec& s) { return s.id == soundID; });
        // The check above leaves at least one sound here, so front() is valid. With sounds A and
        // B, deleting A moves A's groups to B.
        const std::string fallback = b.sounds.front().id;
        for (auto& [group, a] : b.groups) {
            if (a.sound == soundID) {
                a.sound = fallback;
            }
        }
        // A key loses only its own choice of sound and keeps its other settings; it is not pinned
        // to the fallback as a group is.
        for (auto& [code, a] : b.keys) {
            if (a.sound == soundID) {
                a.sound.reset();
            }
        }
    });
    if (editingSoundID_ == soundID) {
        setEditingSoundID(board_.sounds.empty() ? std::string() : board_.sounds.front().id);
    }
    refreshEditorWave();
}

// The sound is looked up by id inside the edit, so the change lands on the board being edited. If
// no sound has the id, `change` is not called.
void AppModel::editSound(const SoundChange& change) {
    const std::string id = editingSoundID_;
    edit([&](Board& b) {
        const auto it = std::find_if(b.sounds.begin(), b.sounds.end(),
                                     [&](const SoundSpec& s) { return s.id == id; });
        if (it != b.sounds.end()) {
            change(*it);
        }
    });
}

void AppModel::editStroke(const StrokeChange& change) {
    const bool release = editingRelease_;
    editSound([&](SoundSpec& s) {
        if (!release) {
            change(s.press);
            return;
        }
        // The first change to a missing release starts from a stroke without layers and a neutral
        // chain, and storing it afterwards is what gives the sound a release.
        StrokeSpec stroke = s.release.value_or(StrokeSpec({}, ChainParams::neutral()));
        change(stroke);
        s.release = std::move(stroke);
    });
}

} // namespace tessul
