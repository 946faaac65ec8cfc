// The Studio, the advanced editor: the board sidebar beside the current tab's page,
// the board's name as the window title with a subtitle at the toolbar's leading
// edge, and a toolbar of the Keys/Sounds switch, A / B, Undo and Share…. It opens the
// import sheet for each new import session and the record sheet when asked, and shows
// the model's errors in an alert. It keeps one flag of its own: whether the record
// sheet is shown.
#pragma once

#include "app/StudioTab.h"
#include "core/UUID.h"
#include "ui/studio/StudioPages.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <optional>
#include <string>

class QAction;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace tessul {

class AppModel;
class Chip;
class ElidedLabel;
class Pill;
class StudioSidebar;

class StudioWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StudioWindow(AppModel& model, QWidget* parent = nullptr, StudioParts parts = {});

    // The name Share… proposes: the board's name and ".tessul", with every "/" made a
    // "-" so that the name stays one file name.
    static QString proposedFileName(const std::string& boardName);

    // Runs the save panel and exports the board to the file chosen.
    void share();

    bool showRecorder() const { return showRecorder_; }
    void setShowRecorder(bool shown);

    StudioSidebar* sidebar() const { return sidebar_; }
    QWidget* page() const { return page_; }
    ElidedLabel* subtitle() const { return subtitle_; }
    Pill* sections() const { return sections_; }
    Chip* compareButton() const { return compare_; }
    QToolButton* undoButton() const { return undoButton_; }
    QAction* undoAction() const { return undo_; }
    QToolButton* shareButton() const { return share_; }
    QDialog* importSheet() const { return importSheet_; }
    QDialog* recordSheet() const { return recordSheet_; }
    bool alertShown() const { return alertShown_; }

private:
    QWidget* makeToolbarRow();
    QWidget* topmostSheet();
    void syncBoard();
    void syncTab();
    void syncComparing();
    void syncUndo();
    void syncImport();
    void syncError();
    void alertClosed(const QString& shown);
    void closeImportSheet();

    AppModel& model_;
    StudioParts parts_;
    StudioSidebar* sidebar_ = nullptr;
    QWidget* pageHost_ = nullptr;
    QVBoxLayout* pageBox_ = nullptr;
    QWidget* page_ = nullptr;
    std::optional<StudioTab> pageTab_;
    ElidedLabel* subtitle_ = nullptr;
    Pill* sections_ = nullptr;
    Chip* compare_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    QAction* undo_ = nullptr;
    QToolButton* share_ = nullptr;
    bool showRecorder_ = false;
    QPointer<QDialog> recordSheet_;
    QPointer<QDialog> importSheet_;
    std::optional<UUID> importShown_; // the session the import sheet was opened for
    bool alertShown_ = false;
};

} // namespace tessul
