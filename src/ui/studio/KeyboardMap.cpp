/*
 * Builds a cap for each key of a layout, lays the caps out in proportion and passes state to them
 * by key code. Colours, selection and the lit code are kept here as well as in the caps, so that
 * caps made for a new layout can be brought to the same state. Clicks and drops go the other way,
 * as signals that carry codes. A click changes nothing shown here: the new selection appears once
 * the owner calls setSelection().
 */
#include "ui/studio/KeyboardMap.h"

#include "ui/controls/HexColor.h"
#include "ui/studio/KeyCap.h"
#include "ui/studio/KeyCapRects.h"

#include "core/Board.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace tessul {

namespace {
constexpr int preferredWidth = 720;
constexpr int smallestWidth = 240;
} // namespace

KeyboardMap::KeyboardMap(QWidget* parent) : QWidget(parent), layout_{} {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::NoFocus);
}

void KeyboardMap::setKeyboard(const KeyboardLayout& layout) {
    // The id takes no part in the comparison, so two layouts that differ only in it share the same
    // caps and just the id is updated.
    if (layout.keys == layout_.keys && layout.width == layout_.width &&
        layout.height == layout_.height) {
        layout_.id = layout.id;
        return;
    }
    layout_ = layout;
    makeCaps();
    updateGeometry();
}

void KeyboardMap::makeCaps() {
    for (KeyCap* cap : caps_) {
        delete cap;
    }
    caps_.clear();
    capsByCode_.clear();
    caps_.reserve(layout_.keys.size());
    // Made in layout order, so that a later key lies over an earlier one.
    for (const LayoutKey& key : layout_.keys) {
        auto* cap = new KeyCap(key, this);
        caps_.push_back(cap);
        // Keys without a code stay out of the index, so they get no colour, selection or light.
        // Several caps may share one code, hence the multimap.
        if (key.code) {
            capsByCode_.emplace(*key.code, cap);
        }
        connect(cap, &KeyCap::tapped, this,
                [this, cap](Qt::KeyboardModifiers modifiers) { tap(*cap, modifiers); });
        connect(cap, &KeyCap::textDropped, this, [this, cap](const QString& text) {
            if (cap->key().code) {
                emit soundDropped(text, *cap->key().code);
            }
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        cap->show();
    }
    placeCaps();
    applyColors();
    applySelection();
    // New caps start unlit, and setTyping() would not light them because it returns early while
    // the code is unchanged.
    lightCode(litCode_, true);
}

void KeyboardMap::placeCaps() {
    if (caps_.empty()) {
        return;
    }
    // The largest frame of the layout's proportions that fits, centred.
    const double ratio = layout_.height > 0 ? layout_.width / layout_.height : 1;
    // A layout of 15 by 5 units in a widget of 900 by 200 has a ratio of 3: the height allows a
    // width of 600, which is centred 150 from the left.
    const double frameWidth = std::min<double>(width(), height() * ratio);
    const QPointF origin((width() - frameWidth) / 2,
                         (height() - keyMapHeight(layout_, frameWidth)) / 2);
    const double unit = keyUnit(layout_, frameWidth);
    const std::vector<QRectF> rects = keyCapRects(layout_, frameWidth);
    for (std::size_t i = 0; i < caps_.size(); ++i) {
        // Rectangles and caps are both in layout order, so one index serves for both.
        caps_[i]->place(rects[i].translated(origin), unit);
    }
}

void KeyboardMap::setColors(const std::map<std::int64_t, QColor>& colors) {
    colors_ = colors;
    applyColors();
}

void KeyboardMap::setColors(const Board& board) {
    std::map<std::int64_t, QColor> colors;
    for (const auto& [code, cap] : capsByCode_) {
        // The index lists a code once per cap; skipping the repeats saves resolving it again.
        if (colors.contains(code)) {
            continue;
        }
        if (const auto resolved = board.resolve(code)) {
            colors.emplace(code, colorFromHex(resolved->sound.colorHex));
        }
    }
    setColors(colors);
}

void KeyboardMap::applyColors() {
    for (const auto& [code, cap] : capsByCode_) {
        const auto found = colors_.find(code);
        // A code without a colour is set to none, which also removes the bar left from an earlier
        // call.
        cap->setColor(found == colors_.end() ? std::nullopt : std::optional<QColor>(found->second));
    }
}

void KeyboardMap::setSelection(const KeyCodes& selected, std::optional<KeyCodes> keySet) {
    selected_ = selected;
    keySet_ = std::move(keySet);
    applySelection();
}

void KeyboardMap::applySelection() {
    for (const auto& [code, cap] : capsByCode_) {
        cap->setSelected(selected_.contains(code));
    }
}

void KeyboardMap::setTyping(std::optional<std::int64_t> lastCode, bool typing) {
    // Not typing counts as no lit code, so stopping takes the ring off through the same steps as a
    // change of key.
    const std::optional<std::int64_t> lit = typing ? lastCode : std::nullopt;
    if (lit == litCode_) {
        return;
    }
    lightCode(litCode_, false);
    litCode_ = lit;
    lightCode(litCode_, true);
}

void KeyboardMap::lightCode(std::optional<std::int64_t> code, bool lit) {
    if (!code) {
        return;
    }
    const auto [first, last] = capsByCode_.equal_range(*code);
    for (auto it = first; it != last; ++it) {
        it->second->setLit(lit);
    }
}

KeyboardMap::KeyCodes KeyboardMap::tapResult(std::int64_t code, bool shift,
                                             const std::optional<KeyCodes>& keySet) {
    if (!shift || !keySet) {
        return {code};
    }
    // Works on a copy, so the caller's set is untouched. Toggling 5 in {3, 5} gives {3}; toggling
    // 7 gives {3, 5, 7}.
    KeyCodes toggled = *keySet;
    if (!toggled.erase(code)) {
        toggled.insert(code);
    }
    return toggled;
}

void KeyboardMap::tap(const KeyCap& cap, Qt::KeyboardModifiers modifiers) {
    if (!cap.key().code) {
        return;
    }
    emit keysPicked(tapResult(*cap.key().code, modifiers.testFlag(Qt::ShiftModifier), keySet_));
}

int KeyboardMap::heightForWidth(int width) const {
    // A layout of 15 by 5 units gives 240 for a width of 720. The empty layout held before
    // setKeyboard() gives 0.
    return static_cast<int>(std::lround(keyMapHeight(layout_, width)));
}

QSize KeyboardMap::sizeHint() const {
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize KeyboardMap::minimumSizeHint() const {
    return {smallestWidth, heightForWidth(smallestWidth)};
}

void KeyboardMap::resizeEvent(QResizeEvent*) {
    placeCaps();
}

} // namespace tessul
