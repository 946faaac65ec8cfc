/*
 * Turns the values of a board and its selection into what the inspector shows. The two rounding
 * functions give numbers fit to be stored; the text functions only format and leave their argument
 * as it is. The title is chosen by visiting the selection's variant, with the board supplying
 * sound names and the layout supplying key labels. Nothing here keeps state, so the calls may come
 * in any order.
 */
#include "ui/studio/InspectorTexts.h"

#include "ui/theme/NumberText.h"

#include "core/Board.h"
#include "core/KeyboardLayout.h"

#include <cmath>

namespace tessul {

double roundedGain(double gainDb) {
    return std::round(gainDb);
}

// Doubling makes half steps whole before rounding: 0.3 becomes 0.6, rounds to 1 and returns as
// 0.5.
double roundedPitch(double semitones) {
    return std::round(semitones * 2) / 2;
}

QString gainText(double gainDb) {
    return cText("%+.0f dB", gainDb);
}

QString pitchText(double semitones) {
    return cText("%+.1f semitones", semitones);
}

QString rattleText(double rattle) {
    // Each limit belongs to the word above it: 0.05 is already "a little", 0.4 "noticeable" and
    // 0.75 "loud".
    if (rattle < 0.05) {
        return QStringLiteral("none");
    }
    if (rattle < 0.4) {
        return QStringLiteral("a little");
    }
    if (rattle < 0.75) {
        return QStringLiteral("noticeable");
    }
    return QStringLiteral("loud");
}

QString percentText(double fraction) {
    return wholeText(fraction * 100, QStringLiteral(" %"));
}

QString distanceText(double distance) {
    // A distance of 0.5 gives 0.5 × 60 + 25, so "55 cm".
    return wholeText(distance * 60 + 25, QStringLiteral(" cm"));
}

QString characterText(double value) {
    return cText("%+.0f", value * 100);
}

QString keyCountText(std::size_t keys) {
    if (keys == 1) {
        return QStringLiteral("1 key");
    }
    return cText("%lld", static_cast<long long>(keys)) + QStringLiteral(" keys");
}

QString mixedSoundsText(std::size_t sounds) {
    return QStringLiteral("Mixed · ") + cText("%lld", static_cast<long long>(sounds)) +
           QStringLiteral(" sounds");
}

QString selectionTitle(const KeySelection& selection, const Board& board,
                       const KeyboardLayout& layout) {
    struct Title {
        const Board& board;
        const KeyboardLayout& layout;

        QString operator()(KeyGroup group) const {
            return QString::fromUtf8(label(group).data(),
                                     static_cast<qsizetype>(label(group).size()));
        }
        QString operator()(const KeySelection::Keys& keys) const {
            if (keys.size() != 1) {
                return cText("%lld", static_cast<long long>(keys.size())) + QStringLiteral(" keys");
            }
            // The first key with the code wins. A key without a code compares unequal to every
            // number and is passed over.
            for (const LayoutKey& key : layout.keys) {
                if (key.code == *keys.begin()) {
                    return QStringLiteral("Key ") + (key.label.empty()
                                                         ? QStringLiteral("space bar")
                                                         : QString::fromStdString(key.label));
                }
            }
            return QStringLiteral("Key not on this layout");
        }
        QString operator()(const KeySelection::Sound& sound) const {
            const auto found = board.sound(sound.id);
            // The id may name no sound of this board, so the title has a wording that needs no
            // name.
            return QStringLiteral("Keys using ") +
                   (found ? QString::fromStdString(found->name) : QStringLiteral("this sound"));
        }
        QString operator()(const KeySelection::All&) const { return QStringLiteral("All keys"); }
        QString operator()(const KeySelection::Stabilisers&) const {
            return QStringLiteral("Stabilisers");
        }
    };
    // Every alternative of the selection needs its own overload in Title.
    return std::visit(Title{board, layout}, selection.value);
}

} // namespace tessul
