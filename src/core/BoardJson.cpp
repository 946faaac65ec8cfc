#include "core/BoardJson.h"

#include "core/Limits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tessul::BoardJson {

namespace {

// Being noreturn, it can end a branch or a whole function that must return a value, as in
// readInteger().
[[noreturn]] void fail(const std::string& what) {
    throw JsonError(what);
}

// --- writing ---

json number(double v) {
    // The JSON library would write such a number as null without complaint, and member() would
    // then refuse the document when it is read back.
    if (!std::isfinite(v)) {
        fail("a number that is not finite cannot be written");
    }
    return v;
}

// A 32-bit value in its shortest decimal form, so that 0.15f is written as 0.15.
json number(float v) {
    if (!std::isfinite(v)) {
        fail("a number that is not finite cannot be written");
    }
    // Widening 0.15f directly would give 0.15000000596..., and the file would show all those
    // digits. Printing the float in its shortest form and parsing that text as a double gives the
    // double nearest to 0.15. The 32 characters are more than the shortest form of any float
    // needs, so the result codes are not looked at.
    std::array<char, 32> buf{};
    auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
    double d = 0;
    std::from_chars(buf.data(), end, d);
    return d;
}

template <typename E> json name(E e) {
    return std::string(caseName(e));
}

template <typename T> json array(const std::vector<T>& items) {
    // Made an array explicitly, because a default json value is null: an empty vector must be
    // written as [], which readArray() accepts.
    json out = json::array();
    for (const auto& item : items) {
        out.push_back(write(item));
    }
    return out;
}

// --- reading ---

const json& object(const json& j, const char* what) {
    // Checked first in the readers of structured values, so that a wrong type is reported by what
    // was expected there and not as a missing key. The argument is returned so that a check can
    // wrap the expression that fetches the value.
    if (!j.is_object()) {
        fail(std::string(what) + " is not an object");
    }
    return j;
}

// Null or missing: absent.
const json* optionalMember(const json& j, const char* key) {
    // The counterpart of member() for keys that the writers leave out when a value is absent: a
    // sound's release stroke, and an assignment's sound and pan. The pointer leads into `j` and
    // lives no longer than it.
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

double toDouble(const json& v, const char* key) {
    // Integers count as numbers too, so a hand-written 3 reads as 3.0; a quoted "3" is refused.
    if (!v.is_number()) {
        fail(std::string("\"") + key + "\" is not a number");
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
        fail(std::string("\"") + key + "\" is not a finite number");
    }
    return d;
}

double readDouble(const json& j, const char* key) {
    return toDouble(member(j, key), key);
}

float toFloat(const json& v, const char* key) {
    auto f = static_cast<float>(toDouble(v, key));
    // A second check is needed after narrowing: 1e39 is finite as a double but lies beyond the
    // largest float, about 3.4e38.
    if (!std::isfinite(f)) {
        fail(std::string("\"") + key + "\" is too large");
    }
    return f;
}

bool readBool(const json& j, const char* key) {
    const json& v = member(j, key);
    if (!v.is_boolean()) {
        fail(std::string("\"") + key + "\" is not a boolean");
    }
    return v.get<bool>();
}

std::string toString(const json& v, const char* key) {
    if (!v.is_string()) {
        fail(std::string("\"") + key + "\" is not a string");
    }
    const auto& text = v.get_ref<const std::string&>();
    if (text.size() > Limits::textBytes) {
        fail(std::string("\"") + key + "\" is longer than " + std::to_string(Limits::textBytes) +
             " bytes");
    }
    return text;
}

std::string readString(const json& j, const char* key) {
    return toString(member(j, key), key);
}

template <typename E> E toEnum(const json& v, const char* key) {
    // The qualification is needed: inside this namespace a plain `parse` finds the function that
    // parses JSON text. A name that is no case of the enum is an error and is never replaced by a
    // default.
    auto parsed = tessul::parse<E>(toString(v, key));
    if (!parsed) {
        fail(std::string("\"") + key + "\" is not a case name");
    }
    return *parsed;
}

template <typename E> E readEnum(const json& j, const char* key) {
    return toEnum<E>(member(j, key), key);
}

const json& readArray(const json& j, const char* key) {
    const json& v = member(j, key);
    if (!v.is_array()) {
        fail(std::string("\"") + key + "\" is not an array");
    }
    return v;
}

// The list under `key`, refused before any item is read when it holds more than
// `most` items: `what` names one item in the message.
template <typename T>
std::vector<T> readList(const json& j, const char* key, std::size_t most, const char* what) {
    const json& items = readArray(j, key);
    // A list of exactly `most` items passes. The check stands before the reserve, so the memory
    // set aside here is bounded by the limit and not by the document.
    if (items.size() > most) {
        fail(std::string("\"") + key + "\" holds more than " + std::to_string(most) + " " + what);
    }
    std::vector<T> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        out.push_back(read<T>(item));
    }
    return out;
}

std::vector<std::string> readStrings(const json& j, const char* key, std::size_t most) {
    const json& items = readArray(j, key);
    if (items.size() > most) {
        fail(std::string("\"") + key + "\" holds more than " + std::to_string(most) + " texts");
    }
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        out.push_back(toString(item, key));
    }
    return out;
}

} // namespace

const json& member(const json& j, const char* key) {
    // For required keys: a missing key and an explicit null both throw, with different messages.
    // The reference returned points into `j`, so `j` must outlive its use.
    auto it = j.find(key);
    if (it == j.end()) {
        fail(std::string("missing key \"") + key + "\"");
    }
    if (it->is_null()) {
        fail(std::string("\"") + key + "\" is null");
    }
    return *it;
}

std::int64_t readInteger(const json& j, const char* key) {
    const json& v = member(j, key);
    // The library calls unsigned values integers as well, and its parser stores numbers without a
    // minus sign as unsigned. Without the second condition those would skip the range check below.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        return v.get<std::int64_t>();
    }
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        // 9223372036854775807 still fits; one more would turn negative in the cast, so it is
        // refused.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail(std::string("\"") + key + "\" is out of range");
        }
        return static_cast<std::int64_t>(u);
    }
    // A whole number written with a fraction or exponent is accepted: 12.0 and 1.2e1 both read as
    // 12, while 12.5 falls through to the error. Integers too long for 64 bits are also parsed as
    // floating point and fail the range test here.
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 2^63 is the first double past the range.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
    }
    fail(std::string("\"") + key + "\" is not an integer");
}

json write(const DSP::Mode& mode) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object; the
    // other writers rely on this too. The keys must stay the same as those the matching read()
    // asks for.
    return {{"frequency", number(mode.frequency)},
            {"decayMs", number(mode.decayMs)},
            {"gainDb", number(mode.gainDb)}};
}

json write(const Equalizer& eq) {
    // The bands form one flat list in which each name is followed by its gain, not an object: two
    // bands give four items. read<Equalizer>() takes them in the same pairs.
    json gains = json::array();
    for (const auto& [band, db] : eq.gains) {
        gains.push_back(name(band));
        gains.push_back(number(db));
    }
    return {{"gains", gains}};
}

json write(const ChainParams& c) {
    return {{"eq", write(c.eq)},
            {"highPassHz", number(c.highPassHz)},
            {"lowPassHz", number(c.lowPassHz)},
            {"attackDb", number(c.attackDb)},
            {"sustainDb", number(c.sustainDb)},
            {"bodyModes", array(c.bodyModes)},
            {"bodyMix", number(c.bodyMix)},
            {"damping", number(c.damping)},
            {"dampingStartMs", number(c.dampingStartMs)},
            {"drive", number(c.drive)},
            {"pitch", number(c.pitch)}};
}

json write(const LayerSpec& l) {
    return {{"id", l.id.text()},
            {"part", name(l.part)},
            {"samples", l.samples},
            {"offsetMs", number(l.offsetMs)},
            {"gainDb", number(l.gainDb)},
            {"pitch", number(l.pitch)},
            {"invert", l.invert},
            {"muted", l.muted},
            {"solo", l.solo}};
}

json write(const StrokeSpec& s) {
    return {
        {"layers", array(s.layers)}, {"alignAttacks", s.alignAttacks}, {"chain", write(s.chain)}};
}

json write(const Character& c) {
    return {{"depth", number(c.depth)},
            {"snap", number(c.snap)},
            {"ring", number(c.ring)},
            {"size", number(c.size)}};
}

json write(const SwitchParts& p) {
    return {{"type", name(p.type)},
            {"housing", name(p.housing)},
            {"lube", name(p.lube)},
            {"spring", name(p.spring)},
            {"films", p.films}};
}

json write(const BuildParts& p) {
    // An explicit array again, so that a build without foams is written as [] and not as null,
    // which member() would refuse.
    json foams = json::array();
    for (Foam f : p.foams) {
        foams.push_back(name(f));
    }
    return {{"caseMaterial", name(p.caseMaterial)},
            {"plate", name(p.plate)},
            {"mount", name(p.mount)},
            {"foams", foams},
            {"keycapMaterial", name(p.keycapMaterial)},
            {"keycapProfile", name(p.keycapProfile)}};
}

json write(const StabParts& p) {
    return {{"tuning", name(p.tuning)}, {"rattle", number(p.rattle)}};
}

json write(const SoundSpec& s) {
    json out = {{"id", s.id},
                {"name", s.name},
                {"colorHex", s.colorHex},
                {"press", write(s.press)},
                {"switchParts", write(s.switchParts)},
                {"recordedAs", write(s.recordedAs)},
                {"character", write(s.character)},
                {"variations", s.variations}};
    // Without a release stroke the key is left out altogether, and the reader takes its absence to
    // mean the same.
    if (s.release) {
        out["release"] = write(*s.release);
    }
    return out;
}

json write(const Assignment& a) {
    json out = {
        {"gainDb", number(a.gainDb)}, {"pitch", number(a.pitch)}, {"release", name(a.release)}};
    // Absent values are left out, not written as a default. A missing pan means that the key's
    // place decides, whereas a written 0 is a fixed pan.
    if (a.sound) {
        out["sound"] = *a.sound;
    }
    if (a.pan) {
        out["pan"] = number(*a.pan);
    }
    return out;
}

json write(const TypingFeel& f) {
    return {{"speedSensitivity", number(f.speedSensitivity)}, {"variation", number(f.variation)}};
}

json write(const Board& b) {
    // Started as objects so that a board with no group or key entries writes {}; a null would be
    // refused on reading.
    json groups = json::object();
    for (const auto& [group, assignment] : b.groups) {
        groups[std::string(caseName(group))] = write(assignment);
    }
    json keys = json::object();
    for (const auto& [key, assignment] : b.keys) {
        keys[key] = write(assignment);
    }
    return {{"schema", b.schema},
            {"id", b.id},
            {"name", b.name},
            {"detail", b.detail},
            {"colorHex", b.colorHex},
            {"layout", name(b.layout)},
            {"build", write(b.build)},
            {"recordedBuild", write(b.recordedBuild)},
            {"stabs", write(b.stabs)},
            {"character", write(b.character)},
            {"sounds", array(b.sounds)},
            {"groups", groups},
            {"keys", keys},
            {"feel", write(b.feel)},
            {"releaseByDefault", b.releaseByDefault},
            {"builtIn", b.builtIn},
            {"credits", b.credits}};
}

json write(const StageSpec& s) {
    return {{"placement", name(s.placement)},
            {"distance", number(s.distance)},
            {"width", number(s.width)},
            {"room", name(s.room)},
            {"deskMat", s.deskMat}};
}

template <> DSP::Mode read<DSP::Mode>(const json& j) {
    object(j, "a body mode");
    // The order of evaluation of constructor arguments in parentheses is not fixed, so with
    // several bad keys any of them may be the one reported.
    return DSP::Mode(readDouble(j, "frequency"), readDouble(j, "decayMs"), readDouble(j, "gainDb"));
}

template <> Equalizer read<Equalizer>(const json& j) {
    object(j, "an equaliser");
    const json& gains = readArray(j, "gains");
    // With an even length each name has a gain after it, which keeps gains[i + 1] below within the
    // list.
    if (gains.size() % 2 != 0) {
        fail("\"gains\" has an odd length");
    }
    Equalizer eq;
    // Starts from no bands, whatever a new Equalizer holds, so that the result has just the bands
    // in the file. A band listed twice keeps its last gain.
    eq.gains.clear();
    for (std::size_t i = 0; i < gains.size(); i += 2) {
        auto band = toEnum<Equalizer::Band>(gains[i], "gains");
        eq.gains[band] = toFloat(gains[i + 1], "gains");
    }
    return eq;
}

template <> ChainParams read<ChainParams>(const json& j) {
    // Every key read here is required, so a chain lacking one is refused and not filled up with
    // neutral values. Keys that are not asked for go unnoticed, here as in the other readers.
    object(j, "a chain");
    ChainParams c;
    c.eq = read<Equalizer>(member(j, "eq"));
    c.highPassHz = readDouble(j, "highPassHz");
    c.lowPassHz = readDouble(j, "lowPassHz");
    c.attackDb = readDouble(j, "attackDb");
    c.sustainDb = readDouble(j, "sustainDb");
    c.bodyModes = readList<DSP::Mode>(j, "bodyModes", Limits::bodyModesPerChain, "body modes");
    c.bodyMix = readDouble(j, "bodyMix");
    c.damping = readDouble(j, "damping");
    c.dampingStartMs = readDouble(j, "dampingStartMs");
    c.drive = readDouble(j, "drive");
    c.pitch = readDouble(j, "pitch");
    return c;
}

template <> LayerSpec read<LayerSpec>(const json& j) {
    object(j, "a layer");
    LayerSpec l;
    auto id = UUID::parse(readString(j, "id"));
    if (!id) {
        fail("\"id\" is not a UUID");
    }
    l.id = *id;
    l.part = readEnum<LayerPart>(j, "part");
    l.samples = readStrings(j, "samples", Limits::layerSamplesPerBoard);
    l.offsetMs = readDouble(j, "offsetMs");
    l.gainDb = readDouble(j, "gainDb");
    l.pitch = readDouble(j, "pitch");
    l.invert = readBool(j, "invert");
    l.muted = readBool(j, "muted");
    l.solo = readBool(j, "solo");
    return l;
}

template <> StrokeSpec read<StrokeSpec>(const json& j) {
    object(j, "a stroke");
    StrokeSpec s;
    s.layers = readList<LayerSpec>(j, "layers", Limits::layersPerStroke, "layers");
    s.alignAttacks = readBool(j, "alignAttacks");
    s.chain = read<ChainParams>(member(j, "chain"));
    return s;
}

template <> Character read<Character>(const json& j) {
    object(j, "a character");
    // The values are matched to the members by position, so this order must follow the declaration
    // of Character. Braces evaluate from left to right, so the first bad key in this order is the
    // one reported. The same holds for the other braced results below.
    return Character{readDouble(j, "depth"), readDouble(j, "snap"), readDouble(j, "ring"),
                     readDouble(j, "size")};
}

template <> SwitchParts read<SwitchParts>(const json& j) {
    object(j, "a switch");
    return SwitchParts{readEnum<SwitchType>(j, "type"), readEnum<Housing>(j, "housing"),
                       readEnum<Lube>(j, "lube"), readEnum<Spring>(j, "spring"),
                       readBool(j, "films")};
}

template <> BuildParts read<BuildParts>(const json& j) {
    object(j, "a build");
    BuildParts p;
    p.caseMaterial = readEnum<CaseMaterial>(j, "caseMaterial");
    p.plate = readEnum<Plate>(j, "plate");
    p.mount = readEnum<Mount>(j, "mount");
    for (const auto& f : readArray(j, "foams")) {
        p.foams.insert(toEnum<Foam>(f, "foams"));
    }
    p.keycapMaterial = readEnum<KeycapMaterial>(j, "keycapMaterial");
    p.keycapProfile = readEnum<KeycapProfile>(j, "keycapProfile");
    return p;
}

template <> StabParts read<StabParts>(const json& j) {
    object(j, "the stabilisers");
    return StabParts{readEnum<StabTuning>(j, "tuning"), readDouble(j, "rattle")};
}

template <> SoundSpec read<SoundSpec>(const json& j) {
    object(j, "a sound");
    SoundSpec s;
    s.id = readString(j, "id");
    s.name = readString(j, "name");
    s.colorHex = readString(j, "colorHex");
    s.press = read<StrokeSpec>(member(j, "press"));
    // The stroke may be missing or null, but when there is one it must be complete: an error
    // inside it fails the whole sound.
    if (const json* release = optionalMember(j, "release")) {
        s.release = read<StrokeSpec>(*release);
    }
    s.switchParts = read<SwitchParts>(member(j, "switchParts"));
    s.recordedAs = read<SwitchParts>(member(j, "recordedAs"));
    s.character = read<Character>(member(j, "character"));
    s.variations = readInteger(j, "variations");
    // The count decides how many variants are rendered for each velocity, so a document must not
    // set it freely. The limit itself is allowed.
    if (s.variations > Limits::variationsPerSound) {
        fail("\"variations\" is more than " + std::to_string(Limits::variationsPerSound));
    }
    return s;
}

template <> Assignment read<Assignment>(const json& j) {
    object(j, "an assignment");
    Assignment a;
    if (const json* sound = optionalMember(j, "sound")) {
        a.sound = toString(*sound, "sound");
    }
    a.gainDb = readDouble(j, "gainDb");
    a.pitch = readDouble(j, "pitch");
    if (const json* pan = optionalMember(j, "pan")) {
        a.pan = toDouble(*pan, "pan");
    }
    // Unlike the sound and the pan, the release mode must be present: deferring to the group or
    // board is spelled out as "inherit".
    a.release = readEnum<ReleaseMode>(j, "release");
    return a;
}

template <> TypingFeel read<TypingFeel>(const json& j) {
    object(j, "a typing feel");
    return TypingFeel{readDouble(j, "speedSensitivity"), readDouble(j, "variation")};
}

template <> Board read<Board>(const json& j) {
    object(j, "a board");
    Board b;
    b.schema = readInteger(j, "schema");
    b.id = readString(j, "id");
    b.name = readString(j, "name");
    b.detail = readString(j, "detail");
    b.colorHex = readString(j, "colorHex");
    b.layout = readEnum<LayoutID>(j, "layout");
    b.build = read<BuildParts>(member(j, "build"));
    b.recordedBuild = read<BuildParts>(member(j, "recordedBuild"));
    b.stabs = read<StabParts>(member(j, "stabs"));
    b.character = read<Character>(member(j, "character"));
    b.sounds = readList<SoundSpec>(j, "sounds", Limits::soundsPerBoard, "sounds");
    const json& groups = object(member(j, "groups"), "\"groups\"");
    for (const auto& [key, value] : groups.items()) {
        auto group = tessul::parse<KeyGroup>(key);
        if (!group) {
            fail("\"" + key + "\" is not a key group");
        }
        b.groups[*group] = read<Assignment>(value);
    }
    const json& keys = object(member(j, "keys"), "\"keys\"");
    if (keys.size() > Limits::keysPerBoard) {
        fail("\"keys\" holds more than " + std::to_string(Limits::keysPerBoard) + " keys");
    }
    for (const auto& [key, value] : keys.items()) {
        if (key.size() > Limits::textBytes) {
            fail("a key of \"keys\" is longer than " + std::to_string(Limits::textBytes) +
                 " bytes");
        }
        b.keys[key] = read<Assignment>(value);
    }
    b.feel = read<TypingFeel>(member(j, "feel"));
    b.releaseByDefault = readBool(j, "releaseByDefault");
    b.builtIn = readBool(j, "builtIn");
    b.credits = readStrings(j, "credits", Limits::creditsPerBoard);
    // What no single field shows: the sample names and strokes of the whole board.
    if (!Limits::fits(b)) {
        fail("the board names more than " + std::to_string(Limits::layerSamplesPerBoard) +
             " samples or renders more than " + std::to_string(Limits::strokesPerBoard) +
             " strokes");
    }
    return b;
}

template <> StageSpec read<StageSpec>(const json& j) {
    object(j, "a stage");
    return StageSpec{readEnum<Placement>(j, "placement"), readDouble(j, "distance"),
                     readDouble(j, "width"), readEnum<Room>(j, "room"), readBool(j, "deskMat")};
}

json parse(std::string_view text, std::size_t most) {
    if (text.size() > most) {
        fail("the text is longer than " + std::to_string(most) + " bytes");
    }
    // Counted as they are parsed: a text of many tiny values would cost far more in
    // memory than its length.
    std::size_t values = 0;
    const json::parser_callback_t count = [&values](int, json::parse_event_t event, json&) {
        if (event != json::parse_event_t::key && event != json::parse_event_t::object_end &&
            event != json::parse_event_t::array_end && ++values > Limits::jsonValues) {
            fail("the text holds more than " + std::to_string(Limits::jsonValues) + " values");
        }
        return true;
    };
    try {
        return json::parse(text, count);
    } catch (const json::exception& e) {
        throw JsonError(e.what());
    }
}

std::string dump(const json& j, int indent) {
    // The library throws when a string is not valid UTF-8, which can happen with names that did
    // not come from a JSON file.
    try {
        return j.dump(indent);
    } catch (const json::exception& e) {
        throw JsonError(e.what());
    }
}

std::string encodeBoard(const Board& board) {
    return dump(write(board), 2);
}
Board decodeBoard(std::string_view text) {
    return read<Board>(parse(text, Limits::boardBytes));
}
std::string encodeStage(const StageSpec& stage) {
    return dump(write(stage), -1);
}
StageSpec decodeStage(std::string_view text) {
    return read<StageSpec>(parse(text));
}

} // namespace tessul::BoardJson
