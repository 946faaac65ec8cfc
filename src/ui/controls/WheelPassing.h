// Sliders and pop-up menus never take the mouse wheel: it scrolls the page they sit
// on. The turn is handed straight to the nearest scroll area, so that it scrolls the
// same way on every platform whatever the event's origin.
#pragma once

class QWheelEvent;
class QWidget;

namespace tessul {

// Scrolls the scroll area around `widget` by `event` (accepting it), or leaves the
// event ignored when there is none.
void passWheelToScrollArea(QWidget* widget, QWheelEvent* event);

} // namespace tessul
