// What the Studio window shows beside its sidebar and over itself, each made by one
// function, so that a page or a sheet plugs in by its own issue's change of that
// function alone. The window makes the current tab's page anew on every tab change.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace tessul {

class AppModel;

QWidget* makeKeysPage(AppModel& model, QWidget* parent);
QWidget* makeSoundsPage(AppModel& model, QWidget* parent);

// The sheets, window-modal dialogs the window opens with open(); null while the sheet
// does not exist yet, and then nothing opens. The import sheet shows the model's
// import session; the record sheet records the keyboard and closes itself when done.
QDialog* makeImportSheet(AppModel& model, QWidget* parent);
QDialog* makeRecordSheet(AppModel& model, QWidget* parent);

// The four, as the window makes them: the functions above unless a test gives its own.
struct StudioParts {
    using MakePage = std::function<QWidget*(AppModel&, QWidget*)>;
    using MakeSheet = std::function<QDialog*(AppModel&, QWidget*)>;
    MakePage keysPage = makeKeysPage;
    MakePage soundsPage = makeSoundsPage;
    MakeSheet importSheet = makeImportSheet;
    MakeSheet recordSheet = makeRecordSheet;
};

} // namespace tessul
