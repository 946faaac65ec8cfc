/*
 * Makes a new sheet on each call from the caller's model and parent; opening it is the caller's
 * task.
 */
#include "ui/studio/ImportSheet.h"
#include "ui/studio/RecordSheet.h"
#include "ui/studio/StudioPages.h"

namespace tessul {

QDialog* makeImportSheet(AppModel& model, QWidget* parent) {
    return new ImportSheet(model, parent);
}

QDialog* makeRecordSheet(AppModel& model, QWidget* parent) {
    return new RecordSheet(model, parent);
}

} // namespace tessul
