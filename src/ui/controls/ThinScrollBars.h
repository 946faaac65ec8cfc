// The Studio's scroll bars: a thin rounded handle in a tint of the text colour, on no
// track and without arrow buttons, following the theme, so that a column scrolls
// without a heavy bar beside it.
#pragma once

class QAbstractScrollArea;

namespace tessul {

void useThinScrollBars(QAbstractScrollArea* area);

} // namespace tessul
