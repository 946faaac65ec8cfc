// What the Keys page's inspectors write and show for their values: the rounding of
// the key sliders, the value texts and the selection's title. Pure functions, so that
// each text is pinned without a widget.
#pragma once

#include "app/KeySelection.h"

#include <QString>

#include <cstddef>

namespace tessul {

struct Board;
struct KeyboardLayout;

// The nearest whole dB, halves away from zero (-2.5 gives -3).
double roundedGain(double gainDb);
// The nearest half semitone, halves away from zero (0.25 gives 0.5, -0.75 gives -1).
double roundedPitch(double semitones);

QString gainText(double gainDb);       // "+0 dB", "-6 dB"
QString pitchText(double semitones);   // "+0.0 semitones"
QString rattleText(double rattle);     // "none", "a little", "noticeable", "loud"
QString percentText(double fraction);  // 0.29 gives "28 %": truncated, not rounded
QString distanceText(double distance); // 25 cm at 0 to 85 cm at 1, truncated
QString characterText(double value);   // value × 100 as "%+.0f": "+35", "-0"

QString keyCountText(std::size_t keys);      // "1 key", "0 keys", "12 keys"
QString mixedSoundsText(std::size_t sounds); // "Mixed · 2 sounds"

// "Alphas", "Key A", "Key space bar", "3 keys", "Keys using Deep", "All keys",
// "Stabilisers". A single key that `layout` lacks reads "Key not on this layout".
QString selectionTitle(const KeySelection& selection, const Board& board,
                       const KeyboardLayout& layout);

} // namespace tessul
