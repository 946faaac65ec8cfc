#include "ui/studio/StudioPages.h"

namespace tessul {

// The record and import sheets come with the recording flow's views.
QDialog* makeImportSheet(AppModel&, QWidget*) {
    return nullptr;
}

QDialog* makeRecordSheet(AppModel&, QWidget*) {
    return nullptr;
}

} // namespace tessul
