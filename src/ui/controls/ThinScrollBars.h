// The application's one scroll bar: a thin rounded handle in a tint of the text
// colour, on no track and without arrow buttons, following the theme, so that a column
// scrolls without a heavy bar beside it.
#pragma once

class QAbstractScrollArea;

namespace tessul {

// The bar's width, and so the room it takes beside the content.
constexpr int thinBarWidth = 10;

enum class BarRoom {
    asNeeded, // the bar comes and goes with the need to scroll
    reserved, // its room is always kept, so that the content never moves sideways;
              // the handle shows only while there is something to scroll
};

void useThinScrollBars(QAbstractScrollArea* area, BarRoom room = BarRoom::asNeeded);

} // namespace tessul
