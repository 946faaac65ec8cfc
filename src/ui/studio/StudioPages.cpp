/*
 * Makes a new page widget on each call and hands it the caller's model and parent.
 */
#include "ui/studio/StudioPages.h"

#include "ui/studio/KeysView.h"
#include "ui/studio/sounds/SoundsView.h"

namespace tessul {

QWidget* makeKeysPage(AppModel& model, QWidget* parent) {
    return new KeysView(model, parent);
}

QWidget* makeSoundsPage(AppModel& model, QWidget* parent) {
    return new SoundsView(model, parent);
}

} // namespace tessul
