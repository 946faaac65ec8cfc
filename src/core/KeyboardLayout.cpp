/*
 * Builds the key geometry of each layout from shared legend tables and row helpers, then answers
 * where a key sits across the width. A Row appends keys to the layout's list while its cursor
 * moves right; the helpers fill the parts that layouts have in common and take the widths of the
 * end keys as arguments. construct() picks the rows for an id and measures the result, and build()
 * keeps one finished copy of each layout. Cursor positions follow from the widths before them, so
 * changing one width shifts the rest of its row.
 */
#include "core/KeyboardLayout.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tessul {

namespace {

constexpr std::array<KeyLegend, 12> kFKeys = {{{122, "F1"},
                                               {120, "F2"},
                                               {99, "F3"},
                                               {118, "F4"},
                                               {96, "F5"},
                                               {97, "F6"},
                                               {98, "F7"},
                                               {100, "F8"},
                                               {101, "F9"},
                                               {109, "F10"},
                                               {103, "F11"},
                                               {111, "F12"}}};
// Listed from left to right, not by code: 23 precedes 22 because 5 sits left of 6. Row::legends()
// places entries in this order, so sorting the table would move keys.
constexpr std::array<KeyLegend, 10> kDigits = {{{18, "1"},
                                                {19, "2"},
                                                {20, "3"},
                                                {21, "4"},
                                                {23, "5"},
                                                {22, "6"},
                                                {26, "7"},
                                                {28, "8"},
                                                {25, "9"},
                                                {29, "0"}}};
constexpr std::array<KeyLegend, 10> kQwerty = {{{12, "Q"},
                                                {13, "W"},
                                                {14, "E"},
                                                {15, "R"},
                                                {17, "T"},
                                                {16, "Y"},
                                                {32, "U"},
                                                {34, "I"},
                                                {31, "O"},
                                                {35, "P"}}};
constexpr std::array<KeyLegend, 9> kHome = {
    {{0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {5, "G"}, {4, "H"}, {38, "J"}, {40, "K"}, {37, "L"}}};
constexpr std::array<KeyLegend, 7> kBottom = {
    {{6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"}, {11, "B"}, {45, "N"}, {46, "M"}}};

constexpr std::string_view kGrave = "`";
constexpr std::string_view kBackslash = "\\";

// Places keys left to right from a cursor; a gap moves the cursor only.
class Row {
public:
    // Holds a reference to the caller's vector, so several rows can fill one list and the vector
    // must outlive them.
    Row(std::vector<LayoutKey>& out, double y, double height, double x = 0)
        : out_(out), y_(y), height_(height), cursor_(x) {}

    Row& key(std::int64_t code, std::string_view label, double w = 1) {
        return place(code, label, w, height_, y_).advance(w);
    }
    Row& uncoded(std::string_view label, double w = 1) {
        // Without a code, position() can never match this key, but it still takes up width in the
        // row.
        out_.push_back(LayoutKey{std::nullopt, std::string(label), cursor_, y_, w, height_});
        return advance(w);
    }
    // A key at the cursor with its own height and top, leaving the cursor where it is.
    Row& place(std::int64_t code, std::string_view label, double w, double h, double y) {
        out_.push_back(LayoutKey{code, std::string(label), cursor_, y, w, h});
        return *this;
    }
    Row& advance(double w) {
        cursor_ += w;
        return *this;
    }
    Row& gap(double g) { return advance(g); }
    Row& legends(std::span<const KeyLegend> row) {
        for (const auto& k : row) {
            key(k.code, k.label);
        }
        return *this;
    }
    Row& legends(std::span<const KeyLegend> row, std::size_t from, std::size_t count) {
        // subspan() does not check its bounds, so from + count must not exceed the length of the
        // row.
        return legends(row.subspan(from, count));
    }

private:
    std::vector<LayoutKey>& out_;
    double y_;
    double height_;
    double cursor_;
};

void num(Row& r, double d) {
    // Comes to 13 + d units: thirteen keys of 1, then delete. With d = 2 the row is 15 wide, with
    // 1.5 it is the MacBook's 14.5.
    r.key(50, kGrave).legends(kDigits).key(27, "-").key(24, "=").key(51, "delete", d);
}
void tab(Row& r, double b) {
    // Comes to 13.5 + b units, so b must be 0.5 less than the delete width of the row above for
    // the right edges to line up.
    r.key(48, "tab", 1.5).legends(kQwerty).key(33, "[").key(30, "]").key(42, kBackslash, b);
}
void caps(Row& r, double ret) {
    // Comes to 12.75 + ret units: 2.25 fills a row of 15, 1.75 one of 14.5.
    r.key(57, "caps", 1.75).legends(kHome).key(41, ";").key(39, "'").key(36, "return", ret);
}
void shift(Row& r, double l, double rt) {
    // Ten keys of 1 between the two shifts make 10 + l + rt units; 2.25 and 2.75 fill a row of 15.
    r.key(56, "shift", l)
        .legends(kBottom)
        .key(43, ",")
        .key(47, ".")
        .key(44, "/")
        .key(60, "shift", rt);
}
void mods8(Row& r) {
    // Seven keys of 1.25 and a space bar of 6.25 make exactly 15 units.
    r.key(59, "control", 1.25)
        .key(58, "option", 1.25)
        .key(55, "command", 1.25)
        .key(49, "", 6.25)
        .key(54, "command", 1.25)
        .key(61, "option", 1.25)
        .key(63, "fn", 1.25)
        .key(62, "control", 1.25);
}
void mods65(Row& r) {
    // The right-hand modifiers shrink to 1 unit so that three arrows fit: the left arrow starts at
    // 13, down at 14, right at 15, and the row ends at 16.
    r.key(59, "control", 1.25)
        .key(58, "option", 1.25)
        .key(55, "command", 1.25)
        .key(49, "", 6.25)
        .key(54, "command")
        .key(63, "fn")
        .key(62, "control")
        .key(123, "←")
        .key(125, "↓")
        .key(124, "→");
}

// The MacBook layouts: a short function row, rows 0.1 apart, stacked up/down arrows.
void macBook(std::vector<LayoutKey>& k, bool iso) {
    Row(k, 0, 0.55).key(53, "esc", 1.5).legends(kFKeys).uncoded("⏻");
    // Each top is the previous top plus its height plus 0.1: 0 + 0.55 + 0.1 = 0.65, then 1.75,
    // 2.85, 3.95 and 5.05.
    Row n(k, 0.65, 1);
    if (iso) {
        n.key(10, "§").legends(kDigits).key(27, "-").key(24, "=").key(51, "delete", 1.5);
    } else {
        num(n, 1.5);
    }
    Row t(k, 1.75, 1);
    if (iso) {
        t.key(48, "tab", 1.5).legends(kQwerty).key(33, "[").key(30, "]");
        // Return starts in this row and covers the next one too: 1.75 + 2.1 = 3.85, the bottom of
        // the home row.
        t.place(36, "return", 1, 2.1, 1.75);
    } else {
        tab(t, 1);
    }
    Row c(k, 2.85, 1);
    if (iso) {
        c.key(57, "caps", 1.75).legends(kHome).key(41, ";").key(39, "'").key(42, kBackslash);
    } else {
        caps(c, 1.75);
    }
    Row s(k, 3.95, 1);
    if (iso) {
        // The grave key moves down beside a short left shift here, and code 10 takes its usual
        // place in the digit row.
        s.key(56, "shift", 1.25).key(50, kGrave).legends(kBottom);
        s.key(43, ",").key(47, ".").key(44, "/").key(60, "shift", 2.25);
    } else {
        shift(s, 2.25, 2.25);
    }
    // place() leaves the cursor at 12.5, so both half-height arrows share that column; advance(1)
    // then steps past them, or the right arrow would land on top of them.
    Row(k, 5.05, 1)
        .key(63, "fn")
        .key(59, "control")
        .key(58, "option")
        .key(55, "command", 1.25)
        .key(49, "", 5)
        .key(54, "command", 1.25)
        .key(61, "option")
        .key(123, "←")
        .place(126, "↑", 1, 0.5, 5.05)
        .place(125, "↓", 1, 0.5, 5.55)
        .advance(1)
        .key(124, "→");
}

// The five rows of the 65% layout, from the top y given.
void sixtyFiveRows(std::vector<LayoutKey>& k, double top) {
    // Each of the five rows ends at 16 units, with the navigation keys in the last column.
    Row a(k, top, 1);
    num(a, 2);
    a.key(115, "home");
    Row b(k, top + 1, 1);
    tab(b, 1.5);
    b.key(116, "pg up");
    Row c(k, top + 2, 1);
    caps(c, 2.25);
    c.key(121, "pg dn");
    Row d(k, top + 3, 1);
    shift(d, 2.25, 1.75);
    // The shift row is 14 wide, which puts the up arrow at 14, straight above the down arrow from
    // mods65().
    d.key(126, "↑").key(119, "end");
    Row e(k, top + 4, 1);
    mods65(e);
}

void tklRows(std::vector<LayoutKey>& k, bool keypad) {
    Row(k, 0, 1)
        .key(53, "esc")
        .gap(1)
        .legends(kFKeys, 0, 4)
        .gap(0.5)
        .legends(kFKeys, 4, 4)
        .gap(0.5)
        .legends(kFKeys, 8, 4)
        .gap(0.25)
        .key(105, "F13")
        .key(107, "F14")
        .key(113, "F15");
    // The keypad starts at 18.5, a gap of 0.25 after the navigation keys, which end at 18.25.
    // Enter is 2 high and reaches down beside the last keypad row, to 6.25.
    if (keypad) {
        Row(k, 1.25, 1, 18.5).key(71, "clear").key(81, "=").key(75, "/").key(67, "*");
        Row(k, 2.25, 1, 18.5).key(89, "7").key(91, "8").key(92, "9").key(78, "-");
        Row(k, 3.25, 1, 18.5).key(86, "4").key(87, "5").key(88, "6").key(69, "+");
        Row(k, 4.25, 1, 18.5).key(83, "1").key(84, "2").key(85, "3").place(76, "enter", 1, 2, 4.25);
        Row(k, 5.25, 1, 18.5).key(82, "0", 2).key(65, ".");
    }
    Row a(k, 1.25, 1);
    num(a, 2);
    a.gap(0.25).key(114, "help").key(115, "home").key(116, "pg up");
    Row b(k, 2.25, 1);
    tab(b, 1.5);
    b.gap(0.25).key(117, "del").key(119, "end").key(121, "pg dn");
    Row c(k, 3.25, 1);
    caps(c, 2.25);
    Row d(k, 4.25, 1);
    shift(d, 2.25, 2.75);
    // 15 + 1.25 puts the up arrow at 16.25, above the down arrow, which follows a gap of 0.25 and
    // the left arrow.
    d.gap(1.25).key(126, "↑");
    Row e(k, 5.25, 1);
    mods8(e);
    e.gap(0.25).key(123, "←").key(125, "↓").key(124, "→");
}

void appendNumber(std::string& out, double v, bool forcePoint) {
    std::array<char, 32> buf{};
    // Shortest round-trip text of a double needs at most 24 characters, so the buffer cannot run
    // out and the error code can be ignored.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    (void)ec;
    std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
    out += text;
    // Whole numbers gain ".0", so 1 becomes "1.0" while 0.65 stays as it is; exponent forms and
    // text without digits, such as "inf", are left alone.
    if (forcePoint && text.find_first_of(".eE") == std::string_view::npos &&
        text.find_first_of("0123456789") != std::string_view::npos) {
        out += ".0";
    }
}

} // namespace

std::string LayoutKey::id() const {
    // The MacBook key without a code becomes "-1-13.5-0.0".
    std::string out = std::to_string(code.value_or(-1));
    out += '-';
    appendNumber(out, x, true);
    out += '-';
    appendNumber(out, y, true);
    return out;
}

std::span<const KeyLegend> KeyboardLayout::fKeys() {
    return kFKeys;
}
std::span<const KeyLegend> KeyboardLayout::digits() {
    return kDigits;
}
std::span<const KeyLegend> KeyboardLayout::qwerty() {
    return kQwerty;
}
std::span<const KeyLegend> KeyboardLayout::home() {
    return kHome;
}
std::span<const KeyLegend> KeyboardLayout::bottom() {
    return kBottom;
}

namespace {

KeyboardLayout construct(LayoutID id) {
    KeyboardLayout out;
    out.id = id;
    auto& k = out.keys;
    // The full layout has 105 keys, the most of the seven, so the list does not reallocate while
    // it fills.
    k.reserve(105);
    switch (id) {
    case LayoutID::macANSI:
        macBook(k, false);
        break;
    case LayoutID::macISO:
        macBook(k, true);
        break;
    case LayoutID::sixty: {
        Row a(k, 0, 1);
        num(a, 2);
        Row b(k, 1, 1);
        tab(b, 1.5);
        Row c(k, 2, 1);
        caps(c, 2.25);
        Row d(k, 3, 1);
        shift(d, 2.25, 2.75);
        Row e(k, 4, 1);
        mods8(e);
        break;
    }
    case LayoutID::sixtyFive:
        sixtyFiveRows(k, 0);
        break;
    case LayoutID::seventyFive:
        Row(k, 0, 1)
            .key(53, "esc")
            .gap(0.25)
            .legends(kFKeys, 0, 4)
            .gap(0.25)
            .legends(kFKeys, 4, 4)
            .gap(0.25)
            .legends(kFKeys, 8, 4)
            .gap(0.25)
            .key(117, "del");
        sixtyFiveRows(k, 1.25);
        break;
    case LayoutID::tkl:
        tklRows(k, false);
        break;
    case LayoutID::full:
        tklRows(k, true);
        break;
    }
    // An id without a case leaves no keys, and width and height then keep their default of 1, so
    // position() never divides by 0.
    if (!k.empty()) {
        out.width = 0;
        out.height = 0;
        // Rows can differ in length, so the size comes from all keys, not just the last row.
        for (const auto& key : k) {
            out.width = std::max(out.width, key.x + key.w);
            out.height = std::max(out.height, key.y + key.h);
        }
    }
    return out;
}

} // namespace

// The rows are laid out once per layout; every request gets its own copy.
KeyboardLayout KeyboardLayout::build(LayoutID id) {
    // The first call builds all seven layouts, and the language makes this initialisation
    // thread-safe. Each is stored under its enumerator's value, so the values must run from 0
    // without gaps and each must appear in EnumTraits.
    static const auto built = [] {
        std::array<KeyboardLayout, EnumTraits<LayoutID>::cases.size()> all;
        for (LayoutID each : allCases<LayoutID>()) {
            all[static_cast<std::size_t>(each)] = construct(each);
        }
        return all;
    }();
    return built[static_cast<std::size_t>(id)];
}

std::optional<double> KeyboardLayout::position(std::int64_t keyCode) const {
    for (const auto& key : keys) {
        if (key.code == keyCode) {
            // The space bar of the US MacBook has its centre at 4.25 + 2.5 = 6.75; 6.75 / 14.5
            // gives about -0.07, just left of the middle.
            return ((key.x + key.w / 2) / width - 0.5) * 2;
        }
    }
    return std::nullopt;
}

KeyboardLayout layout(LayoutID id) {
    return KeyboardLayout::build(id);
}

} // namespace tessul
