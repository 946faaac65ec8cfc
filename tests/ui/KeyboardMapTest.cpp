#include "ui/studio/KeyboardMap.h"
#include "support/WidgetApp.h"
#include "ui/studio/KeyCap.h"
#include "ui/studio/KeyCapRects.h"

#include "core/Board.h"

#include <QAccessible>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tessul {
namespace {

using Codes = KeyboardMap::KeyCodes;

// Zero is the code of a real key, so a missing code has to be told by an empty optional and not by
// a zero.
constexpr std::int64_t kA = 0;
constexpr std::int64_t kS = 1;
constexpr std::int64_t kSpace = 49;
constexpr std::int64_t kRightShift = 60;

// Returns a position in layout.keys, which also fits the list from keyCapRects. An unknown code
// marks the test as failed but lets it run on with the first key. Keys without a code never match.
std::size_t indexOf(const KeyboardLayout& layout, std::int64_t code) {
    for (std::size_t i = 0; i < layout.keys.size(); ++i) {
        if (layout.keys[i].code == code) {
            return i;
        }
    }
    ADD_FAILURE() << "no key " << code;
    return 0;
}

TEST(KeyCapRectsTest, CellsLessAGapOfATenthOfAUnitButAtLeastTwoPoints) {
    // The 60 % board is 15 units wide and 5 high.
    const KeyboardLayout sixty = layout(LayoutID::sixty);
    ASSERT_DOUBLE_EQ(sixty.width, 15);
    ASSERT_DOUBLE_EQ(sixty.height, 5);
    struct Case {
        double width;
        QRectF grave;      // the first key, 1 × 1 at the origin
        QRectF space;      // 6.25 wide at (3.75, 4)
        QRectF rightShift; // 2.75 wide at (12.25, 3)
    };
    const Case cases[] = {
        {600, {0, 0, 36, 36}, {150, 160, 246, 36}, {490, 120, 106, 36}}, // unit 40, gap 4
        {150, {0, 0, 8, 8}, {37.5, 40, 60.5, 8}, {122.5, 30, 25.5, 8}},  // unit 10, gap 2
        {15, {0, 0, 0, 0}, {3.75, 4, 4.25, 0}, {12.25, 3, 0.75, 0}},     // narrower than a gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::vector<QRectF> rects = keyCapRects(sixty, c.width);
        ASSERT_EQ(rects.size(), sixty.keys.size());
        EXPECT_EQ(rects.front(), c.grave);
        EXPECT_EQ(rects[indexOf(sixty, kSpace)], c.space);
        EXPECT_EQ(rects[indexOf(sixty, kRightShift)], c.rightShift);
    }
    // A tall key keeps its own height: the ISO return is 2.1 units high.
    const KeyboardLayout iso = layout(LayoutID::macISO);
    // A width of 40 points for each unit makes the gap 4 again, so the return key is 84 - 4 = 80
    // high.
    const QRectF isoReturn = keyCapRects(iso, iso.width * 40)[indexOf(iso, 36)];
    EXPECT_DOUBLE_EQ(isoReturn.height(), 2.1 * 40 - 4);
}

TEST(KeyCapRectsTest, EveryLabelFitsItsCapOnEveryLayout) {
    QApplication& app = test::widgetApp(); // the fixed font the labels are measured in
    (void)app;
    // Key maps narrower than the Studio's narrowest, as wide as its default, and wider.
    for (LayoutID id : allCases<LayoutID>()) {
        const KeyboardLayout board = layout(id);
        for (double width : {420.0, 668.0, 1100.0}) {
            SCOPED_TRACE(testing::Message() << caseName(id) << " at " << width);
            const double unit = keyUnit(board, width);
            const double full = std::min(12.0, 0.26 * unit);
            const std::vector<QRectF> caps = keyCapRects(board, width);
            for (std::size_t i = 0; i < board.keys.size(); ++i) {
                const QString label = QString::fromStdString(board.keys[i].label);
                if (label.isEmpty()) {
                    continue;
                }
                SCOPED_TRACE(board.keys[i].label);
                const KeyLabelPlace place = keyLabelPlace(label, caps[i], unit);
                EXPECT_EQ(place.box, caps[i].adjusted(2, 0, -2, -0.08 * unit));
                EXPECT_TRUE(caps[i].contains(place.line))
                    << "line " << place.line.top() << ".." << place.line.bottom() << " in cap "
                    << caps[i].top() << ".." << caps[i].bottom();
                EXPECT_LE(place.font.pixelSize(), std::lround(full));
                EXPECT_GE(place.font.pixelSize(), std::ceil(0.55 * full));
                // Centred in its room.
                EXPECT_NEAR(place.line.center().x(), place.box.center().x(), 1e-9);
                EXPECT_NEAR(place.line.center().y(), place.box.center().y(), 1e-9);
            }
        }
    }
}

TEST(KeyCapRectsTest, ALabelShrinksToFitButNoFurtherThanAboutHalfItsSize) {
    QApplication& app = test::widgetApp();
    (void)app;
    const double unit = 46; // 12 px labels
    // A half-height arrow cap keeps the full size; a long word on a small cap shrinks.
    const QRectF arrow(0, 0, unit - 4.6, 0.5 * unit - 4.6);
    EXPECT_EQ(keyLabelPlace(QStringLiteral("↑"), arrow, unit).font.pixelSize(), 12);
    const QRectF cap(0, 0, 1.25 * unit - 4.6, unit - 4.6);
    const KeyLabelPlace command = keyLabelPlace(QStringLiteral("command"), cap, unit);
    EXPECT_LT(command.font.pixelSize(), 12);
    EXPECT_LE(command.line.width(), command.box.width());
    EXPECT_EQ(command.shown.toStdString(), "command");
    // Too long even at the least size: elided to the room.
    const KeyLabelPlace longer = keyLabelPlace(QStringLiteral("command command"), cap, unit);
    EXPECT_EQ(longer.font.pixelSize(), 7);
    EXPECT_TRUE(longer.shown.endsWith(QChar(0x2026)));
    EXPECT_LE(longer.line.width(), longer.box.width());
}

class KeyboardMapTest : public ::testing::Test {
protected:
    // The layout goes in first because the height depends on its proportions: 600 wide gives 200
    // high and a unit of 40. The window has to be exposed for the paint test to receive paint
    // events. The signals are connected last, so the records start empty.
    void SetUp() override {
        map_.setKeyboard(layout(LayoutID::sixty));
        map_.resize(600, map_.heightForWidth(600));
        map_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map_));
        QObject::connect(&map_, &KeyboardMap::keysPicked,
                         [this](const Codes& codes) { picked_.push_back(codes); });
        QObject::connect(
            &map_, &KeyboardMap::soundDropped,
            [this](const QString& id, std::int64_t code) { dropped_.emplace_back(id, code); });
    }

    // Throws on an unknown code, because ASSERT macros cannot be used in a function that returns a
    // value; GoogleTest reports the exception as a failure. The pointer is good until a different
    // layout is set, as that replaces the caps.
    KeyCap* cap(std::int64_t code) const {
        for (KeyCap* c : map_.caps()) {
            if (c->key().code == code) {
                return c;
            }
        }
        throw std::logic_error("no cap for that code");
    }

    // Lists the codes of the caps for which the given getter is true, in the map's order, with -1
    // for a key without a code.
    std::vector<std::int64_t> codesWhere(bool (KeyCap::*state)() const) const {
        std::vector<std::int64_t> codes;
        for (KeyCap* c : map_.caps()) {
            if ((c->*state)()) {
                codes.push_back(c->key().code.value_or(-1));
            }
        }
        return codes;
    }

    // Members are constructed in the order they are declared, and Qt aborts if a widget is made
    // before the application object, so this has to stay above map_.
    QApplication& app_ = test::widgetApp(); // before any widget
    KeyboardMap map_;
    // One entry for each signal, so a click that reported twice would show up as an extra element.
    std::vector<Codes> picked_;
    std::vector<std::pair<QString, std::int64_t>> dropped_;
};

TEST_F(KeyboardMapTest, CapsSitWhereTheRectanglesPutThemAtTheLayoutsProportions) {
    EXPECT_EQ(map_.heightForWidth(600), 200);
    EXPECT_EQ(map_.heightForWidth(300), 100);
    const std::vector<QRectF> rects = keyCapRects(map_.keyboard(), 600);
    ASSERT_EQ(map_.caps().size(), rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // The cap remembers its exact, possibly fractional rectangle, while the widget takes the
        // smallest whole-number rectangle that contains it.
        EXPECT_EQ(map_.caps()[i]->capRect(), rects[i]);
        EXPECT_EQ(map_.caps()[i]->geometry(), rects[i].toAlignedRect());
    }
    // Offered more height than the proportions need, the frame is centred.
    map_.resize(600, 300);
    // The keys need 200 of the 300 points, so 50 are left above and below.
    EXPECT_EQ(map_.caps().front()->capRect(), QRectF(0, 50, 36, 36));
    // The same layout again keeps its caps; another one makes new ones.
    const KeyCap* first = map_.caps().front();
    map_.setKeyboard(layout(LayoutID::sixty));
    // Compares pointers: the cap must be the same object, not an equal new one.
    EXPECT_EQ(map_.caps().front(), first);
    map_.setKeyboard(layout(LayoutID::full));
    EXPECT_EQ(map_.caps().size(), layout(LayoutID::full).keys.size());
}

// The map works out the new set from the one it was last given and reports it in full, not as a
// difference. Without a key set there is nothing to toggle, so Shift-click then acts like a plain
// click.
TEST_F(KeyboardMapTest, ClickPicksTheKeyAndShiftClickTogglesItInASetOfKeys) {
    struct Case {
        const char* what;
        std::optional<Codes> keySet; // none: a group, a sound, all or the stabilisers
        std::int64_t code;
        bool shift;
        Codes picked;
    };
    const Case cases[] = {
        {"a click on a group selection", std::nullopt, kA, false, {kA}},
        {"Shift-click on a group replaces it", std::nullopt, kA, true, {kA}},
        {"Shift-click adds", Codes{kA}, kS, true, {kA, kS}},
        {"Shift-click removes", Codes{kA, kS}, kA, true, {kS}},
        {"down to an empty set", Codes{kS}, kS, true, {}},
        {"Shift-click on an empty set adds", Codes{}, kS, true, {kS}},
        {"a plain click replaces the set", Codes{kA, kS}, kSpace, false, {kSpace}},
        {"a plain click on the only key keeps it", Codes{kA}, kA, false, {kA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picked_.clear();
        // The first argument is what the caps show as selected; the second is the set that
        // Shift-click works on. An empty optional means that the selection is not a set of keys,
        // which differs from a set that happens to be empty.
        map_.setSelection(c.keySet.value_or(Codes{}), c.keySet);
        QTest::mouseClick(cap(c.code), Qt::LeftButton,
                          c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        // Exactly one report is expected, including the case where the new set is empty.
        EXPECT_EQ(picked_, std::vector<Codes>{c.picked});
    }
    // The map selects nothing by itself: the caps show what it was last told.
    EXPECT_EQ(codesWhere(&KeyCap::isSelected), (std::vector<std::int64_t>{kA}));
}

// The map is given -1 as a code for both colour and typing, so a key without a code would be
// caught if it were treated as having the code -1.
TEST_F(KeyboardMapTest, AKeyWithoutACodeTakesPartInNothing) {
    map_.setKeyboard(layout(LayoutID::macANSI));
    KeyCap* power = nullptr;
    // cap() looks keys up by code, so the one without a code has to be found by hand, and after
    // the new layout has made its caps.
    for (KeyCap* c : map_.caps()) {
        if (!c->key().code) {
            power = c;
        }
    }
    ASSERT_NE(power, nullptr);
    map_.setSelection({}, Codes{kA});
    map_.setColors(std::map<std::int64_t, QColor>{{-1, Qt::red}});
    map_.setTyping(-1, true);
    QTest::mouseClick(power, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(picked_.empty());
    EXPECT_FALSE(power->color() || power->isSelected() || power->isLit());
}

// Sends a drag of `mime` over `cap` and drops it there; whether the drop was taken.
bool dragAndDrop(KeyCap* cap, QMimeData* mime, bool drop = true) {
    const QPointF at = QRectF(cap->rect()).center();
    // The events are made here and sent straight to the cap. sendEvent delivers them before it
    // returns, so no real drag is needed and they can live on the stack.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cap, &enter);
    // Qt offers a drop only where the enter was accepted, so a refusal ends the sequence here.
    if (!enter.isAccepted()) {
        return false;
    }
    EXPECT_TRUE(cap->isTargeted());
    // With drop false the drag leaves again. The result is false as nothing was dropped; the
    // caller checks that the highlight has gone.
    if (!drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(cap, &leave);
        return false;
    }
    QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cap, &dropped);
    return dropped.isAccepted();
}

TEST_F(KeyboardMapTest, PlainTextDroppedOnAKeyIsReportedAsItsSound) {
    QMimeData text;
    text.setText(QStringLiteral("sound-1"));
    EXPECT_TRUE(dragAndDrop(cap(kSpace), &text));
    EXPECT_FALSE(cap(kSpace)->isTargeted());
    // Not checked against the board: any text is the key's sound id.
    QMimeData other;
    other.setText(QStringLiteral("no such sound"));
    EXPECT_TRUE(dragAndDrop(cap(kA), &other));
    EXPECT_EQ(dropped_,
              (std::vector<std::pair<QString, std::int64_t>>{
                  {QStringLiteral("sound-1"), kSpace}, {QStringLiteral("no such sound"), kA}}));

    // A drag without text is refused; one that leaves drops nothing.
    dropped_.clear();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.wav"))});
    EXPECT_FALSE(dragAndDrop(cap(kA), &files));
    EXPECT_FALSE(cap(kA)->isTargeted());
    // The cap would take this text, so the missing report comes from the leave alone.
    EXPECT_FALSE(dragAndDrop(cap(kS), &text, false));
    EXPECT_FALSE(cap(kS)->isTargeted());
    EXPECT_TRUE(dropped_.empty());
}

// The ring sits on one cap at a time. Moving it from A to S must repaint those two, the same call
// again must repaint none, and turning it off must repaint the cap that had it.
TEST_F(KeyboardMapTest, TheRingFollowsTheTypedKeyAndRepaintsOnlyTheCapsThatChange) {
    std::map<const QObject*, int> paints;
    struct Counter : QObject {
        std::map<const QObject*, int>* paints;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                ++(*paints)[watched];
            }
            // Returning false lets the event go on to the cap, which is still painted as usual.
            return false;
        }
    } counter;
    counter.paints = &paints;
    for (KeyCap* c : map_.caps()) {
        c->installEventFilter(&counter);
    }
    auto repainted = [&] {
        // Qt delivers requested repaints from the event loop, so they have to be processed before
        // they can be counted.
        QApplication::processEvents();
        std::vector<std::int64_t> codes;
        for (KeyCap* c : map_.caps()) {
            if (paints[c] > 0) {
                codes.push_back(c->key().code.value_or(-1));
            }
        }
        // Emptied after each reading, so the next one covers just the step in between.
        paints.clear();
        return codes;
    };
    // Throws away the paints still due from showing the window.
    repainted();

    map_.setTyping(kA, true);
    EXPECT_EQ(codesWhere(&KeyCap::isLit), std::vector<std::int64_t>{kA});
    EXPECT_EQ(repainted(), std::vector<std::int64_t>{kA});
    map_.setTyping(kS, true);
    EXPECT_EQ(codesWhere(&KeyCap::isLit), std::vector<std::int64_t>{kS});
    EXPECT_EQ(repainted(), (std::vector<std::int64_t>{kA, kS})); // in layout order
    map_.setTyping(kS, true);
    EXPECT_TRUE(repainted().empty());
    map_.setTyping(kS, false); // the last key-down was a while ago
    EXPECT_TRUE(codesWhere(&KeyCap::isLit).empty());
    EXPECT_EQ(repainted(), std::vector<std::int64_t>{kS});
    map_.setTyping(std::nullopt, true);
    EXPECT_TRUE(codesWhere(&KeyCap::isLit).empty());
}

// A key's sound comes from its own entry, then from its group, then from the board's first sound;
// A, the space bar and S take one of these paths each. The two colour strings show that the
// leading # may be left out.
TEST_F(KeyboardMapTest, CapsShowTheirSoundsColourAndAreAnnouncedWithTheirSelection) {
    Board board;
    board.sounds = {SoundSpec("deep", "Deep", "#FF3B30", {}, {}, {}),
                    SoundSpec("tick", "Tick", "34C759", {}, {}, {})};
    board.groups[KeyGroup::space].sound = "tick";
    board.keys["0"].sound = "tick";
    map_.setColors(board);
    EXPECT_EQ(cap(kA)->color(), QColor(0x34C759));
    EXPECT_EQ(cap(kSpace)->color(), QColor(0x34C759));
    EXPECT_EQ(cap(kS)->color(), QColor(0xFF3B30)); // the board's first sound
    map_.setColors(Board{});                       // no sounds: no bars
    for (KeyCap* c : map_.caps()) {
        EXPECT_FALSE(c->color()) << c->key().label;
    }

    map_.setSelection({kSpace}, std::nullopt);
    QAccessibleInterface* space = QAccessible::queryAccessibleInterface(cap(kSpace));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->role(), QAccessible::Button);
    EXPECT_EQ(space->text(QAccessible::Name), QStringLiteral("space bar"));
    EXPECT_TRUE(space->state().selected);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(cap(kA));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("A"));
    EXPECT_FALSE(a->state().selected);
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press action offered to assistive software must report the key just as a mouse click
    // does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picked_, std::vector<Codes>{{kA}});
}

// The steps build on one another, and each picture is compared with all the earlier ones, not just
// the last. A kept picture that was wrongly used again would equal one of those.
TEST_F(KeyboardMapTest, ACapsKeptPictureIsDrawnAgainForEveryChangeOfHowItLooks) {
    // A cap keeps its pictures between paints; a stale one would show an old state.
    KeyCap* a = cap(kA);
    // grab() draws the widget at once, so no events need to be processed between a change and its
    // picture.
    auto picture = [a] { return a->grab().toImage(); };
    const QImage plain = picture();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"lit", [this] { map_.setTyping(kA, true); }},
        {"selected and lit", [this] { map_.setSelection({kA}, std::nullopt); }},
        {"selected", [this] { map_.setTyping(std::nullopt, false); }},
        {"coloured",
         [this] {
             map_.setColors(std::map<std::int64_t, QColor>{{kA, Qt::red}});
         }},
        {"dark", [] { Theme::use(Appearance::dark); }},
    };
    std::vector<QImage> seen{plain};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const QImage now = picture();
        for (const QImage& before : seen) {
            EXPECT_NE(now, before);
        }
        seen.push_back(now);
    }
    // The appearance is set through a static call and not on this map, so leaving it dark could
    // affect the tests that follow. The typing ring was already cleared in the third step, so it
    // needs no reset here.
    Theme::use(Appearance::light);
    map_.setColors(std::map<std::int64_t, QColor>{});
    map_.setSelection({}, std::nullopt);
    EXPECT_EQ(picture(), plain) << "back as it was";
}

} // namespace
} // namespace tessul
