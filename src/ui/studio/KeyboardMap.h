// The Studio's key map: one cap per key of a keyboard layout, placed from
// keyCapRects at the proportions of the layout (height for width). It shows what it is
// given (the caps' sound colours, the selected codes, the key being typed) and reports
// what the user does: the key set a click or Shift-click makes, and a sound id dropped
// on a key. It keeps no selection of its own; the view that owns it writes the result
// back into the model and the map is told the new state.
#pragma once

#include "core/KeyboardLayout.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessul {

struct Board;
class KeyCap;

class KeyboardMap : public QWidget {
    Q_OBJECT
public:
    using KeyCodes = std::set<std::int64_t>;

    explicit KeyboardMap(QWidget* parent = nullptr);

    // Shows this layout. The caps are made anew only when the layout's keys differ
    // from the ones shown; colours, selection and light are then reapplied.
    void setKeyboard(const KeyboardLayout& layout);
    const KeyboardLayout& keyboard() const { return layout_; }

    // The colour of each code's sound; codes without one show no bar.
    void setColors(const std::map<std::int64_t, QColor>& colors);
    // The same from a board: each code of the layout resolved once to its sound.
    void setColors(const Board& board);

    // `selected`: the codes drawn as selected. `keySet`: the selection's own set when it
    // is a set of keys, else none; a Shift-click toggles a code in it.
    void setSelection(const KeyCodes& selected, std::optional<KeyCodes> keySet);

    // The ring is on the caps of `lastCode` while `typing`. Only the caps whose light
    // changes repaint.
    void setTyping(std::optional<std::int64_t> lastCode, bool typing);

    // The key set a click on `code` makes: with Shift held and a set of keys selected,
    // that set with the code toggled (possibly empty); otherwise the code alone.
    static KeyCodes tapResult(std::int64_t code, bool shift, const std::optional<KeyCodes>& keySet);

    const std::vector<KeyCap*>& caps() const { return caps_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on a key with a code: the key set that should become the selection.
    void keysPicked(const tessul::KeyboardMap::KeyCodes& codes);
    // Plain text (a sound id) dropped on a key with a code.
    void soundDropped(const QString& soundID, std::int64_t code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeCaps();
    void placeCaps();
    void applyColors();
    void applySelection();
    void lightCode(std::optional<std::int64_t> code, bool lit);
    void tap(const KeyCap& cap, Qt::KeyboardModifiers modifiers);

    KeyboardLayout layout_;
    std::vector<KeyCap*> caps_;
    std::multimap<std::int64_t, KeyCap*> capsByCode_;
    std::map<std::int64_t, QColor> colors_;
    KeyCodes selected_;
    std::optional<KeyCodes> keySet_;
    std::optional<std::int64_t> litCode_;
};

} // namespace tessul
